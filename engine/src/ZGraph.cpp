/*
 * Owns the 5-6-5 back screen and the sprites made for callers, and shows the back screen in
 * windows. Loading decodes a picture to ARGB, converts it into a sprite and returns a raw pointer
 * that stays valid until ReleaseZSprite or Release. Init must create the back screen before
 * anything can be shown; drawing then changes memory, and Render or RenderTo copies it to a
 * window. m_lock guards the sprite list, not drawing on the back screen.
 */
#include "Ostrel/ZGraph.h"

#include "Ostrel/Debug.h"
#include "Ostrel/ZArea.h"
#include "Ostrel/ZFile.h"
#include "platform/Application.h"
#include "platform/ImageCodec.h"
#include "platform/Present.h"

#include <algorithm>

namespace {

// The alpha byte is dropped here; LoadFromMemory stores it separately or turns it into the colour
// key.
inline WORD To565(std::uint32_t argb)
{
    return rgb(static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF),
               static_cast<int>(argb & 0xFF));
}

}  // namespace

ZGraph::ZGraph() = default;

ZGraph::~ZGraph() { Release(); }

long ZGraph::Init(HWND hWnd, int width, int height, int colorMode)
{
    // Another colour mode is logged and does not fail the call, since the back screen is 5-6-5 in
    // any case.
    if (colorMode != OSTREL_COLOR_565)
        Debug("ZGraph::Init() colour mode %d taken as 5-6-5", colorMode);
    m_hWnd = hWnd;
    // Sizes below 1 are raised to 1 because ZSprite::Create refuses them.
    if (!m_back.Create(width < 1 ? 1 : width, height < 1 ? 1 : height))
        return ZRet(E_FAIL, "ZGraph::Init() back screen %d x %d fail!", width, height);
    return S_OK;
}

void ZGraph::Release()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // This destroys the sprites, so pointers handed out by the load and create calls are dead
    // afterwards. Registered fonts are merely forgotten, as they belong to their callers;
    // m_ownDefault is the one font deleted here.
    m_sprites.clear();
    m_back.Release();
    m_fonts.clear();
    m_default = nullptr;
    m_ownDefault.reset();
}

bool ZGraph::Resize(int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == m_back.GetWidth() && height == m_back.GetHeight())
        return true;
    // The new screen is built beside the old one, so a refused size leaves the current screen
    // untouched.
    ZSprite grown;
    if (!grown.Create(width, height))
        return false;
    // The move below replaces the whole sprite, cut included, so the cut is saved here and put
    // back afterwards. The copy itself is not limited by it, because the cut that counts is the
    // target's and `grown` has none yet. Area beyond the old picture stays zero.
    RECT cut;
    const bool hasCut = m_back.GetCutRect(cut);
    const bool cutOn = m_back.GetCutEnabled();
    if (m_back.IsValid())
        m_back.Draw(&grown, 0, 0);
    m_back = std::move(grown);
    m_back.SetCutRect(hasCut ? &cut : nullptr);
    m_back.SetCutEnabled(cutOn);
    return true;
}

ZSprite *ZGraph::Load(const char *path, DWORD flags, WORD colorKey)
{
    ZFile file;
    if (!path || file.Open(path, ZFile::modeRead) != S_OK) {
        Debug("ZGraph::Load() open %s fail!", path ? path : "(null)");
        return nullptr;
    }
    std::vector<unsigned char> bytes(file.GetSize());
    // An empty file or a short read ends here, so the decoder is not given half a picture.
    if (bytes.empty() || file.Read(bytes.data(), static_cast<DWORD>(bytes.size())) != bytes.size()) {
        Debug("ZGraph::Load() read %s fail!", path);
        return nullptr;
    }
    return LoadFromMemory(bytes.data(), bytes.size(), flags, colorKey, path);
}

ZSprite *ZGraph::LoadFromMemory(const void *data, std::size_t size, DWORD flags, WORD colorKey, const char *name)
{
    platform::ArgbPicture picture;
    if (!platform::DecodePicture(data, size, picture)) {
        Debug("ZGraph::Load() %s is not a picture", name ? name : "");
        return nullptr;
    }
    auto sprite = std::make_unique<ZSprite>();
    // A picture with partial transparency keeps it as an alpha channel;
    // fully transparent pixels of a colour-keyed load become the key.
    const bool keyed = (flags & ZLOAD_COLORKEY) != 0;
    bool partial = false;
    if (picture.hasAlpha)
        for (const std::uint32_t p : picture.pixels) {
            const std::uint32_t a = p >> 24;
            if (a != 0 && a != 255) {
                partial = true;
                break;
            }
        }
    // Examples: alpha values of just 0 and 255 with ZLOAD_COLORKEY need no channel, since the key
    // expresses them; the same picture without the flag gets one. A single value such as 128
    // forces a channel in both cases.
    const bool alpha = picture.hasAlpha && (partial || !keyed);
    if (!sprite->Create(picture.width, picture.height, alpha)) {
        Debug("ZGraph::Load() %s: size %d x %d refused", name ? name : "", picture.width, picture.height);
        return nullptr;
    }
    WORD *bits = sprite->GetBits();
    BYTE *alphaBits = sprite->GetAlphaBits();
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint32_t p = picture.pixels[i];
        const std::uint32_t a = p >> 24;
        bits[i] = keyed && a == 0 ? colorKey : To565(p);
        // GetAlphaBits is tested because a sprite created without a channel has nowhere to store
        // these values.
        if (alphaBits)
            alphaBits[i] = static_cast<BYTE>(a);
    }
    if (keyed)
        sprite->SetColorKey(colorKey);
    // The lock covers just the insertion; decoding and conversion run before it, so a slow load
    // does not hold up other threads.
    std::lock_guard<std::mutex> guard(m_lock);
    m_sprites.push_back(std::move(sprite));
    // The list holds owning pointers, so the sprite keeps its address when the list grows or other
    // entries are erased.
    return m_sprites.back().get();
}

ZSprite *ZGraph::CreateSprite(int width, int height, bool alpha)
{
    auto sprite = std::make_unique<ZSprite>();
    if (!sprite->Create(width, height, alpha))
        return nullptr;
    std::lock_guard<std::mutex> guard(m_lock);
    m_sprites.push_back(std::move(sprite));
    return m_sprites.back().get();
}

void ZGraph::ReleaseZSprite(ZSprite *sprite)
{
    if (!sprite)
        return;
    std::lock_guard<std::mutex> guard(m_lock);
    // The pointer is compared and not dereferenced, so one from elsewhere, or one already
    // released, is logged instead of deleted.
    auto it = std::find_if(m_sprites.begin(), m_sprites.end(), [&](const auto &p) { return p.get() == sprite; });
    if (it != m_sprites.end())
        m_sprites.erase(it);
    else
        Debug("ZGraph::ReleaseZSprite() %p is not a picture of this graph", static_cast<void *>(sprite));
}

int ZGraph::GetSpriteCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return static_cast<int>(m_sprites.size());
}

void ZGraph::Clear(DWORD color) { m_back.Clear(color); }

void ZGraph::SetCutMode(bool on) { m_back.SetCutEnabled(on); }

void ZGraph::SetCutRect(const RECT *rect) { m_back.SetCutRect(rect); }

ZFont *ZGraph::GetDefaultFont()
{
    // A font given to SetDefaultFont wins. Otherwise a built-in one is made on first use and kept,
    // and SetDefaultFont(nullptr) returns to it.
    if (m_default)
        return m_default;
    if (!m_ownDefault)
        m_ownDefault = std::make_unique<ZFont>();
    return m_ownDefault.get();
}

void ZGraph::SetDefaultFont(ZFont *font) { m_default = font; }

int ZGraph::RegisterFont(ZFont *font)
{
    if (!font)
        return -1;
    // The font's number is its index here, so the list must not be reordered or compacted while
    // numbers are in use.
    m_fonts.push_back(font);
    return static_cast<int>(m_fonts.size()) - 1;
}

void ZGraph::UnregisterFont(ZFont *font)
{
    if (!font)
        return;
    // Slots are emptied, not erased, to keep the other numbers valid: after fonts 0, 1 and 2 are
    // registered and 1 is removed, number 2 still finds its font and number 1 answers null. A font
    // registered twice loses both slots.
    for (ZFont *&registered : m_fonts)
        if (registered == font)
            registered = nullptr;
    if (m_default == font)
        SetDefaultFont(nullptr);
}

ZFont *ZGraph::GetFont(int number) const
{
    if (number < 0 || number >= static_cast<int>(m_fonts.size()))
        return nullptr;
    return m_fonts[static_cast<std::size_t>(number)];
}

long ZGraph::Render(const RECT *rect, const ZArea *area)
{
    if (!m_hWnd || !m_back.IsValid())
        return E_FAIL;
    // Windows belong to the UI thread; a worker that wants a frame shown
    // posts to the window instead.
    if (!platform::IsUiThread())
        return ZRet(E_FAIL, "ZGraph::Render() called off the UI thread");
    const RECT all{0, 0, m_back.GetWidth(), m_back.GetHeight()};
    // A null rectangle means the whole back screen; with an area, just the pieces of it inside the
    // rectangle are presented.
    const RECT r = rect ? *rect : all;
    const auto *bits = reinterpret_cast<const std::uint16_t *>(m_back.GetBits());
    if (!area) {
        platform::PresentRgb565(m_hWnd, bits, m_back.GetWidth(), m_back.GetHeight(), m_back.GetPitch(), r);
        return S_OK;
    }
    for (const RECT &piece : area->Clip(r))
        platform::PresentRgb565(m_hWnd, bits, m_back.GetWidth(), m_back.GetHeight(), m_back.GetPitch(), piece);
    return S_OK;
}

long ZGraph::RenderTo(HWND hWnd, const RECT &rect, int dstX, int dstY, const ZArea *area)
{
    if (!hWnd || !m_back.IsValid())
        return E_FAIL;
    if (!platform::IsUiThread())
        return ZRet(E_FAIL, "ZGraph::RenderTo() called off the UI thread");
    const auto *bits = reinterpret_cast<const std::uint16_t *>(m_back.GetBits());
    const int w = m_back.GetWidth(), h = m_back.GetHeight(), pitch = m_back.GetPitch();
    if (!area) {
        platform::PresentRgb565(hWnd, bits, w, h, pitch, rect, dstX, dstY);
        return S_OK;
    }
    // Each piece keeps its offset within `rect`: with rect.left 100, piece.left 130 and dstX 10,
    // it lands at 40. Without the offset, the pieces would pile up at one spot.
    for (const RECT &piece : area->Clip(rect))
        platform::PresentRgb565(hWnd, bits, w, h, pitch, piece, dstX + (piece.left - rect.left),
                                dstY + (piece.top - rect.top));
    return S_OK;
}

void ZPrint(ZGraph *graph, int size, int x, int y, DWORD color, const char *text, int width)
{
    if (graph)
        graph->GetBackScreen()->Print(size, x, y, color, text, width);
}
