/*
 * Draws lines of text into 5-6-5 sprites from coverage masks. Create builds an Impl holding the
 * raster font and an empty cache; Print fetches the mask of its line from that cache, clips it to
 * the target and blends it in. Print holds the Impl's lock until the last pixel, because the mask
 * it reads lives inside the cache. GetStock hands out one shared font per size.
 */
#include "Ostrel/ZFont.h"

#include "Ostrel/ZSprite.h"
#include "platform/TextRaster.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

const char kDefaultFace[] = "宋体";
// Rasterised lines kept per font; the hall draws the same labels every frame.
constexpr std::size_t kCachedLines = 512;

}  // namespace

// A least-recently-used cache in two halves: `order` ranks the texts, `lines` finds a mask and
// remembers its node in `order`. Both must gain and lose entries together. Callers hold `lock`
// around Mask and for as long as they use its result.
struct ZFont::Impl {
    std::unique_ptr<platform::TextFont> font;
    int height = 0;
    std::mutex lock;
    std::list<std::string> order;  // most recent first
    std::unordered_map<std::string, std::pair<platform::TextMask, std::list<std::string>::iterator>> lines;

    const platform::TextMask &Mask(const std::string &text)
    {
        auto it = lines.find(text);
        if (it != lines.end()) {
            // splice relinks the node without invalidating iterators, so the one stored in the map
            // stays correct.
            order.splice(order.begin(), order, it->second.second);
            return it->second.first;
        }
        // Making room before inserting holds the cache to 512 lines: a 513th distinct text drops
        // the one at the back. The map entry goes first because its key is read from that list
        // node.
        if (lines.size() >= kCachedLines) {
            lines.erase(order.back());
            order.pop_back();
        }
        order.push_front(text);
        auto &entry = lines[text];
        entry.second = order.begin();
        font->Raster(text.data(), static_cast<int>(text.size()), entry.first);
        return entry.first;
    }
};

ZFont::ZFont() : ZFont(kDefaultFace, 12, false) {}

ZFont::ZFont(const char *face, int size, bool bold) { Create(face, size, bold); }

ZFont::~ZFont() = default;

bool ZFont::Create(const char *face, int size, bool bold)
{
    m_face = face && *face ? face : kDefaultFace;
    m_size = size > 0 ? size : 12;
    m_bold = bold;
    auto impl = std::make_unique<Impl>();
    impl->font = std::make_unique<platform::TextFont>(m_face.c_str(), m_size, m_bold);
    impl->height = impl->font->Height();
    // The new Impl is swapped in once it is complete. The old cache goes with the old one, so
    // masks of the former face or size are not reused.
    m_impl = std::move(impl);
    return true;
}

int ZFont::GetStringWidth(const char *text, int length) const
{
    if (!text)
        return 0;
    return m_impl->font->Width(text, length);
}

int ZFont::GetHeight() const { return m_impl->height; }

void ZFont::Print(ZSprite *target, int x, int y, WORD color, const char *text, int length, int maxWidth) const
{
    if (!target || !target->IsValid() || !text)
        return;
    // A negative length means up to the terminator; otherwise exactly `length` bytes are taken.
    const std::string line(text, length < 0 ? std::strlen(text) : static_cast<std::size_t>(length));
    if (line.empty())
        return;
    std::lock_guard<std::mutex> guard(m_impl->lock);
    const platform::TextMask &mask = m_impl->Mask(line);
    RECT clip{0, 0, target->GetWidth(), target->GetHeight()};
    RECT cut;
    if (target->GetCutRect(cut) && target->GetCutEnabled())
        clip = RECT{std::max(clip.left, cut.left), std::max(clip.top, cut.top), std::min(clip.right, cut.right),
                    std::min(clip.bottom, cut.bottom)};
    // maxWidth trims the line on the right, and zero or less means no limit. Rows of the mask are
    // still mask.width apart, whatever is drawn of them.
    int w = mask.width;
    if (maxWidth > 0 && maxWidth < w)
        w = maxWidth;
    // Clipping moves the loop bounds but not the origin: with x = -5 the loop starts at tx = 0 and
    // reads cov[5]. A line wholly outside gives left >= right or top >= bottom and draws nothing.
    const int left = std::max<int>(x, clip.left), right = std::min<int>(x + w, clip.right);
    const int top = std::max<int>(y, clip.top), bottom = std::min<int>(y + mask.height, clip.bottom);
    const unsigned sr = (color >> 11) & 0x1F, sg = (color >> 5) & 0x3F, sb = color & 0x1F;
    WORD *bits = target->GetBits();
    const int pitch = target->GetPitch();
    for (int ty = top; ty < bottom; ++ty) {
        const std::uint8_t *cov = mask.coverage.data() + static_cast<std::size_t>(ty - y) * mask.width;
        WORD *d = bits + static_cast<std::size_t>(ty) * pitch;
        for (int tx = left; tx < right; ++tx) {
            const unsigned a = cov[tx - x];
            if (a == 0)
                continue;
            if (a == 255) {
                d[tx] = color;
                continue;
            }
            const WORD o = d[tx];
            const unsigned na = 255 - a;
            // Adding 127 rounds to nearest: red 31 over 0 at coverage 128 gives (3968 + 127) / 255
            // = 16.
            const unsigned r = (sr * a + ((o >> 11) & 0x1F) * na + 127) / 255;
            const unsigned g = (sg * a + ((o >> 5) & 0x3F) * na + 127) / 255;
            const unsigned b = (sb * a + (o & 0x1F) * na + 127) / 255;
            d[tx] = static_cast<WORD>((r << 11) | (g << 5) | b);
        }
    }
}

ZFont *ZFont::GetStock(int size)
{
    static std::mutex lock;
    static std::map<int, ZFont *> fonts;  // kept for the process's life
    // Corrected before the lookup, so sizes 0, -3 and 12 all share one font. The map keeps the
    // pointer, so callers must not delete it.
    if (size < 1)
        size = 12;
    std::lock_guard<std::mutex> guard(lock);
    ZFont *&font = fonts[size];
    if (!font)
        font = new ZFont(kDefaultFace, size, false);
    return font;
}
