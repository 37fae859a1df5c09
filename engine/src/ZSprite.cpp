/*
 * Stores a 5-6-5 picture with an optional alpha channel and colour key, and draws it onto other
 * sprites. The unscaled draws hand their source rectangle to Blit, which clips once and then picks
 * a row loop; DrawStretch clips and samples for itself when the size changes. Fills, lines and
 * frames all end in Clear_alpha. The source rectangle limits what is read from a sprite, while the
 * cut limits what is drawn onto it. Create must succeed before there is anything to draw.
 */
#include "Ostrel/ZSprite.h"

#include "Ostrel/Debug.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZFont.h"
#include "PictureFile.h"
#include "platform/ImageCodec.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The largest picture the engine makes (a 8192 x 8192 back screen).
constexpr long long kMaxPixels = 8192LL * 8192LL;

// Mixes a fill colour into one pixel for Clear_alpha. Adding 127 rounds to nearest: green 63 over
// 0 at 64 gives (4032 + 127) / 255 = 16.
inline WORD Blend(WORD s, WORD d, unsigned a)
{
    if (a >= 255)
        return s;
    if (a == 0)
        return d;
    const unsigned na = 255 - a;
    const unsigned r = (((s >> 11) & 0x1F) * a + ((d >> 11) & 0x1F) * na + 127) / 255;
    const unsigned g = (((s >> 5) & 0x3F) * a + ((d >> 5) & 0x3F) * na + 127) / 255;
    const unsigned b = ((s & 0x1F) * a + (d & 0x1F) * na + 127) / 255;
    return static_cast<WORD>((r << 11) | (g << 5) | b);
}

// The row loops of the blits, built for vector units whatever the build type.
__attribute__((optimize("O3"))) void CopyRowKey(const WORD *s, WORD *d, int w, WORD key)
{
    // The key chooses which value is stored, and d[i] is written either way; the uniform step is
    // what lets the loop run in vector lanes.
    for (int i = 0; i < w; ++i)
        d[i] = s[i] == key ? d[i] : s[i];
}

// x / 255 for 0 <= x < 65535, in 16-bit lanes.
inline std::uint16_t Div255(std::uint16_t x) { return static_cast<std::uint16_t>((x + 1 + (x >> 8)) >> 8); }

// One pixel blended with a in 0..255: each channel (s * a + d * (255 - a) + 127) / 255.
inline WORD BlendPixel(std::uint16_t sp, std::uint16_t dp, std::uint16_t a)
{
    // The sums fit 16 bits and the range of Div255: the largest, for green, is 63 * 255 + 127 =
    // 16192, which comes back as 63.
    const std::uint16_t na = static_cast<std::uint16_t>(255 - a);
    const std::uint16_t r = Div255(static_cast<std::uint16_t>((sp >> 11) * a + (dp >> 11) * na + 127));
    const std::uint16_t g = Div255(static_cast<std::uint16_t>(((sp >> 5) & 0x3F) * a + ((dp >> 5) & 0x3F) * na + 127));
    const std::uint16_t b = Div255(static_cast<std::uint16_t>((sp & 0x1F) * a + (dp & 0x1F) * na + 127));
    return static_cast<WORD>((r << 11) | (g << 5) | b);
}

__attribute__((optimize("O3"))) void BlendRowConst(const WORD *s, WORD *d, int w, unsigned alpha, bool useKey, WORD key)
{
    const auto a = static_cast<std::uint16_t>(alpha);
    for (int i = 0; i < w; ++i) {
        const WORD out = BlendPixel(s[i], d[i], a);
        // The blend is worked out even for key pixels and then dropped, which keeps the loop free
        // of branches. The key is compared with the source, not the target.
        d[i] = useKey && s[i] == key ? d[i] : out;
    }
}

__attribute__((optimize("O3"))) void BlendRowAlpha(const WORD *s, const BYTE *sa, WORD *d, int w, unsigned alpha,
                                                   bool useKey, WORD key)
{
    const auto k = static_cast<std::uint16_t>(alpha);
    for (int i = 0; i < w; ++i) {
        // Pixel alpha and overall alpha multiply: 128 and 128 give (16384 + 127) / 255 = 64. The
        // largest sum, 255 * 255 + 127 = 65152, still suits Div255.
        const std::uint16_t a = Div255(static_cast<std::uint16_t>(sa[i] * k + 127));
        const WORD out = BlendPixel(s[i], d[i], a);
        d[i] = useKey && s[i] == key ? d[i] : out;
    }
}

RECT Intersect(const RECT &a, const RECT &b)
{
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet become all zero, so loops over the result do not run and its
    // width is not negative.
    if (r.left >= r.right || r.top >= r.bottom)
        r = RECT{0, 0, 0, 0};
    return r;
}

bool IsEmpty(const RECT &r) { return r.left >= r.right || r.top >= r.bottom; }

bool SaveAs(const ZSprite &sprite, const char *path, platform::PictureFormat format, int quality)
{
    if (!sprite.IsValid() || !path || !*path)
        return false;
    const int w = sprite.GetWidth(), h = sprite.GetHeight();
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const WORD c = sprite.GetPixel(x, y);
            // A sprite without an alpha channel is saved fully opaque. The colour key plays no
            // part here, so key pixels are saved in their own colour.
            const std::uint32_t a = sprite.HasAlpha() ? sprite.GetAlpha(x, y) : 255;
            argb[static_cast<std::size_t>(y) * w + x] = (a << 24) | (std::uint32_t(ZColorR(c)) << 16) |
                                                        (std::uint32_t(ZColorG(c)) << 8) | ZColorB(c);
        }
    return ostrel::WritePictureFile(argb.data(), w, h, w, format, quality, path, "ZSprite::Save()");
}

}  // namespace

bool ZSprite::Create(int width, int height, bool alpha)
{
    Release();
    // The product is taken in long long because large sizes, such as 65536 x 65536, would not fit
    // an int.
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > kMaxPixels)
        return false;
    m_width = width;
    m_height = height;
    // Pixels start at 0 and a requested alpha channel starts opaque, so later fills and drawing
    // are visible without touching the alpha.
    m_pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    if (alpha)
        m_alpha.assign(m_pixels.size(), 255);
    return true;
}

void ZSprite::Release()
{
    m_width = m_height = 0;
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_alpha.clear();
    m_alpha.shrink_to_fit();
    // Both rectangles are dropped because they were set for the old size. The colour key and the
    // cut switch are not touched, so they carry over when Create reuses the sprite.
    m_hasSrc = false;
    m_hasCut = false;
}

void ZSprite::EnableAlpha(bool on)
{
    // Switching on an existing channel keeps its values. Switching off discards them, and the next
    // switch on starts from opaque.
    if (!on)
        m_alpha.clear();
    else if (m_alpha.empty())
        m_alpha.assign(m_pixels.size(), 255);
}

WORD ZSprite::GetPixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return m_pixels[static_cast<std::size_t>(y) * m_width + x];
}

void ZSprite::SetPixel(int x, int y, WORD color)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    m_pixels[static_cast<std::size_t>(y) * m_width + x] = color;
}

BYTE ZSprite::GetAlpha(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    // Inside the picture a missing channel reads as 255; outside, the answer is 0.
    return m_alpha.empty() ? 255 : m_alpha[static_cast<std::size_t>(y) * m_width + x];
}

void ZSprite::SetColorKey(WORD key)
{
    m_key = key;
    m_hasKey = true;
}

bool ZSprite::SetColorKeyFromPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    SetColorKey(GetPixel(x, y));
    return true;
}

void ZSprite::SetSrcRect(const RECT *rect)
{
    if (!rect) {
        m_hasSrc = false;
        return;
    }
    // Clipped here because Blit and DrawStretch trust the rectangle to lie inside the picture when
    // they compute source addresses. One wholly outside becomes empty and draws nothing.
    m_src = Intersect(*rect, RECT{0, 0, m_width, m_height});
    m_hasSrc = true;
}

void ZSprite::SetSrcRect(int left, int top, int right, int bottom)
{
    const RECT r{left, top, right, bottom};
    SetSrcRect(&r);
}

RECT ZSprite::GetSrcRect() const { return m_hasSrc ? m_src : RECT{0, 0, m_width, m_height}; }

int ZSprite::GetSrcWidth() const
{
    const RECT r = GetSrcRect();
    return r.right - r.left;
}

int ZSprite::GetSrcHeight() const
{
    const RECT r = GetSrcRect();
    return r.bottom - r.top;
}

void ZSprite::SetFrame(int index, int count)
{
    if (count < 1 || index < 0 || index >= count) {
        SetSrcRect(nullptr);
        return;
    }
    // Columns left over by the division belong to no frame: a picture 100 wide in 3 frames has
    // frames 33 wide, and frame 2 spans 66 to 99. An index out of range selects the whole picture
    // instead.
    const int w = m_width / count;
    SetSrcRect(index * w, 0, (index + 1) * w, m_height);
}

void ZSprite::SetCutRect(const RECT *rect)
{
    m_hasCut = rect != nullptr;
    // Kept as given, even beyond the picture; the drawing methods intersect it with the sprite's
    // bounds each time.
    if (rect)
        m_cut = *rect;
}

bool ZSprite::GetCutRect(RECT &rect) const
{
    // `rect` is filled in both cases: without a cut it gets the whole sprite and the answer is
    // false.
    rect = m_hasCut ? m_cut : RECT{0, 0, m_width, m_height};
    return m_hasCut;
}

// Common path of the unscaled draws. Copy ignores the colour key, Key skips pixels equal to it,
// and Alpha skips them too and blends the rest. `src` must lie inside this picture, as clipping is
// done against the target alone.
void ZSprite::Blit(ZSprite *target, int x, int y, RECT src, Mode mode, int alpha) const
{
    if (!target || !target->IsValid() || !IsValid() || IsEmpty(src))
        return;
    RECT clip{0, 0, target->m_width, target->m_height};
    if (target->m_hasCut && target->m_cutEnabled)
        clip = Intersect(clip, target->m_cut);
    // Target rectangle, cut, and the source moved along with the cut.
    const RECT want{x, y, x + (src.right - src.left), y + (src.bottom - src.top)};
    // Example: a source 32 wide drawn at x = -10 wants -10 to 22 and gets 0 to 22, so sx0 becomes
    // 10 and w becomes 22.
    const RECT dst = Intersect(want, clip);
    if (IsEmpty(dst))
        return;
    const int sx0 = src.left + (dst.left - want.left);
    const int sy0 = src.top + (dst.top - want.top);
    const int w = dst.right - dst.left;
    const int h = dst.bottom - dst.top;
    alpha = std::clamp(alpha, 0, 255);
    const bool useKey = mode != Mode::Copy && m_hasKey;
    const bool useAlpha = mode == Mode::Alpha && alpha < 255;
    const bool pixelAlpha = mode == Mode::Alpha && !m_alpha.empty();
    if (mode == Mode::Alpha && alpha == 0)
        return;
    for (int row = 0; row < h; ++row) {
        const std::size_t so = static_cast<std::size_t>(sy0 + row) * m_width + sx0;
        const WORD *s = m_pixels.data() + so;
        WORD *d = target->m_pixels.data() + static_cast<std::size_t>(dst.top + row) * target->m_width + dst.left;
        // The order matters: the per-pixel loop also applies the overall alpha, so it comes first.
        // An Alpha draw at 255 without a channel needs no blending and falls through to the key or
        // plain copy.
        if (pixelAlpha)
            BlendRowAlpha(s, m_alpha.data() + so, d, w, static_cast<unsigned>(alpha), useKey, m_key);
        else if (useAlpha)
            BlendRowConst(s, d, w, static_cast<unsigned>(alpha), useKey, m_key);
        else if (useKey)
            CopyRowKey(s, d, w, m_key);
        else
            std::copy_n(s, w, d);
    }
}

void ZSprite::Draw(ZSprite *target, int x, int y) const { Blit(target, x, y, GetSrcRect(), Mode::Copy, 255); }

void ZSprite::Draw_ck(ZSprite *target, int x, int y) const { Blit(target, x, y, GetSrcRect(), Mode::Key, 255); }

void ZSprite::Draw_alpha(ZSprite *target, int x, int y, int alpha) const
{
    Blit(target, x, y, GetSrcRect(), Mode::Alpha, alpha);
}

void ZSprite::Draw_cut(ZSprite *target, int x, int y, int width, bool colorKey) const
{
    RECT src = GetSrcRect();
    // `width` can narrow the source but not widen it. A negative value becomes 0, which leaves an
    // empty rectangle that Blit ignores.
    if (width < src.right - src.left)
        src.right = src.left + std::max(0, width);
    Blit(target, x, y, src, colorKey ? Mode::Key : Mode::Copy, 255);
}

void ZSprite::DrawStretch(ZSprite *target, int x, int y, int w, int h, bool colorKey) const
{
    const RECT src = GetSrcRect();
    const int sw = src.right - src.left, sh = src.bottom - src.top;
    if (!target || !target->IsValid() || !IsValid() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    // Equal sizes need no sampling, so the faster row loops of Blit take over.
    if (w == sw && h == sh) {
        Blit(target, x, y, src, colorKey ? Mode::Key : Mode::Copy, 255);
        return;
    }
    RECT clip{0, 0, target->m_width, target->m_height};
    if (target->m_hasCut && target->m_cutEnabled)
        clip = Intersect(clip, target->m_cut);
    const RECT dst = Intersect(RECT{x, y, x + w, y + h}, clip);
    const bool useKey = colorKey && m_hasKey;
    for (int ty = dst.top; ty < dst.bottom; ++ty) {
        // Nearest sampling, measured from the unclipped y so that clipping does not shift the
        // picture. With 10 source rows stretched to 20, target row 7 reads row 3 and the last, 19,
        // reads row 9, so the result stays below sh. The product is taken in long long to keep it
        // from overflowing.
        const int sy = src.top + static_cast<int>(static_cast<long long>(ty - y) * sh / h);
        const WORD *s = m_pixels.data() + static_cast<std::size_t>(sy) * m_width;
        WORD *d = target->m_pixels.data() + static_cast<std::size_t>(ty) * target->m_width;
        for (int tx = dst.left; tx < dst.right; ++tx) {
            const WORD c = s[src.left + static_cast<int>(static_cast<long long>(tx - x) * sw / w)];
            if (!useKey || c != m_key)
                d[tx] = c;
        }
    }
}

void ZSprite::Clear(DWORD color) { Clear(0, 0, m_width, m_height, color); }

void ZSprite::Clear(int x, int y, int w, int h, DWORD color) { Clear_alpha(x, y, w, h, color, 255); }

void ZSprite::Clear_alpha(int x, int y, int w, int h, DWORD color, int alpha)
{
    if (!IsValid() || w <= 0 || h <= 0)
        return;
    // Fills obey the cut just as blits do, and since lines are drawn through here, so do they.
    RECT clip{0, 0, m_width, m_height};
    if (m_hasCut && m_cutEnabled)
        clip = Intersect(clip, m_cut);
    const RECT r = Intersect(RECT{x, y, x + w, y + h}, clip);
    const WORD c = ZColor16(color);
    const unsigned a = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    for (int ty = r.top; ty < r.bottom; ++ty) {
        WORD *d = m_pixels.data() + static_cast<std::size_t>(ty) * m_width;
        // Full strength stores the colour directly; otherwise each pixel is mixed with what is
        // there, and 0 leaves it unchanged. The alpha channel is not written in either case.
        if (a == 255)
            std::fill(d + r.left, d + r.right, c);
        else
            for (int tx = r.left; tx < r.right; ++tx)
                d[tx] = Blend(c, d[tx], a);
    }
}

void ZSprite::DrawLine(int x1, int y1, int x2, int y2, DWORD color)
{
    // Bresenham, both ends included.
    const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    // dy is held negative, so err balances steps in x against steps in y. From (0,0) to (2,1) err
    // starts at 2 - 1 = 1, and the line visits (0,0), (1,1) and (2,1).
    int err = dx + dy;
    // The bound of 1048576 steps ends the loop for endpoints absurdly far away.
    for (int guard = 0; guard < 1 << 20; ++guard) {
        // Drawing each point as a 1 x 1 fill gives clipping for free, so endpoints may lie outside
        // the sprite.
        Clear(x1, y1, 1, 1, color);
        if (x1 == x2 && y1 == y2)
            break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void ZSprite::DrawRect(int left, int top, int right, int bottom, DWORD color)
{
    // Unlike a RECT elsewhere in this class, right and bottom are drawn too: 0, 0, 9, 9 frames 10
    // x 10 pixels. Corners are drawn twice, which does not show because the lines are opaque.
    DrawLine(left, top, right, top, color);
    DrawLine(left, bottom, right, bottom, color);
    DrawLine(left, top, left, bottom, color);
    DrawLine(right, top, right, bottom, color);
}

void ZSprite::Print(ZFont *font, int x, int y, DWORD color, const char *text, int width)
{
    if (!text || !*text)
        return;
    if (!font)
        font = ZFont::GetStock(12);
    // The length of -1 prints up to the terminator; a width of 0 or less sets no limit.
    font->Print(this, x, y, ZColor16(color), text, -1, width);
}

void ZSprite::Print(int size, int x, int y, DWORD color, const char *text, int width)
{
    Print(ZFont::GetStock(size), x, y, color, text, width);
}

bool ZSprite::SaveJPG(const char *path, int quality) const
{
    return SaveAs(*this, path, platform::PictureFormat::Jpeg, quality);
}

bool ZSprite::SavePNG(const char *path) const { return SaveAs(*this, path, platform::PictureFormat::Png, 100); }
