// Blits: BitBlt, StretchBlt, TransparentBlt, PatBlt and the DIB copies.
//
// Every blit copies the source pixels out first and then combines them with
// the destination pixel by pixel through the ternary raster operation, so a
// DC can blit onto itself and a bitmap can be both source and destination.
// Colour <-> monochrome conversion follows GDI: a colour source becomes white
// where it equals the source DC's background colour and black elsewhere; a
// monochrome source takes the destination DC's text colour for black and its
// background colour for white.
#include <QGuiApplication>
#include <QScreen>

#include "gdi/DeviceContext.h"
#include "platform/Application.h"

using namespace platform::gdi;

namespace platform::gdi {
namespace {

// Copies, stretches and fills pixels between device contexts, and draws device-independent bitmaps
// into them. The entry points look up the DCs, map logical rectangles to device ones, and prepare
// a 32-bit source piece of exactly the destination's size. RopFill then combines that piece with
// the target inside the visible region, and Changed is told which rectangle was touched.
// TransparentBlt writes its pixels itself, because it has to skip the key colour.
bool Is32Bit(const QImage &img)
{
    const auto f = img.format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

void Ensure32Bit(QImage &img)
{
    if (!Is32Bit(img))
        img = img.convertToFormat(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

}  // namespace

// Combines brush, source and target over rect, given in device coordinates. When src is given it
// must be 32-bit and cover rect, with its top-left pixel belonging to rect's top-left corner. A
// null src counts as black in the general case and makes SRCCOPY do nothing.
void RopFill(DeviceContext &dc, QImage &target, const QRect &rect, const QImage *src, DWORD rop)
{
    if (rect.isEmpty())
        return;
    // The target's pixels are about to be rewritten, and Ensure32Bit may replace the image
    // altogether, so any outside painter has to be finished first.
    EndExternalPainter(&target);
    Ensure32Bit(target);
    // The operation's truth table sits in bits 16 to 23 of the rop: SRCCOPY, 0x00CC0020, gives
    // 0xCC.
    const unsigned code = (rop >> 16) & 0xFFu;
    const bool usesPattern = RopUsesPattern(code);
    const Brush *brush = dc.s.brush;
    const bool solidBrush = !brush || brush->log.lbStyle != BS_PATTERN;
    // A plain brush has one colour everywhere, so it is sampled once here; hatched and pattern
    // brushes are asked again at each pixel below.
    const QRgb solid = usesPattern ? BrushPixel(dc, brush, 0, 0) : 0;
    const bool mono = IsMono(dc);
    // The loops index scan lines straight from this region without testing coordinates again.
    const QRegion visible = VisibleRegion(dc, target) & QRegion(rect);
    for (const QRect &r : visible) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto *d = reinterpret_cast<QRgb *>(target.scanLine(y));
            // Shifting the row pointer by rect.left() lets source and target share the index x.
            // With rect starting at 100, s[100] is the first pixel of the source row, even when
            // clipping makes the loop start further right.
            const QRgb *s = src ? reinterpret_cast<const QRgb *>(src->constScanLine(y - rect.top())) - rect.left()
                                : nullptr;
            // The three commonest operations skip the per-pixel Rop3 call; their continue moves on
            // to the next row, not the next pixel.
            switch (code) {
            case 0xCC:  // SRCCOPY
                if (s) {
                    for (int x = r.left(); x <= r.right(); ++x)
                        d[x] = s[x];
                }
                continue;
            case 0x00:  // BLACKNESS
                for (int x = r.left(); x <= r.right(); ++x)
                    d[x] = 0xFF000000u;
                continue;
            case 0xFF:  // WHITENESS
                for (int x = r.left(); x <= r.right(); ++x)
                    d[x] = 0xFFFFFFFFu;
                continue;
            default: break;
            }
            for (int x = r.left(); x <= r.right(); ++x) {
                const QRgb p = usesPattern ? (solidBrush && brush && brush->log.lbStyle != BS_HATCHED
                                                  ? solid
                                                  : BrushPixel(dc, brush, x, y))
                                           : 0;
                const QRgb sv = s ? s[x] : 0;
                // The operation works on the colour bits only. Alpha is forced to opaque, since an
                // operation such as an inversion would otherwise leave it at zero.
                d[x] = 0xFF000000u | (Rop3(code, p, sv, d[x]) & 0xFFFFFFu);
            }
        }
    }
    if (mono) {
        // Keep a monochrome bitmap two-coloured whatever the operation gave.
        for (const QRect &r : visible)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                auto *d = reinterpret_cast<QRgb *>(target.scanLine(y));
                for (int x = r.left(); x <= r.right(); ++x)
                    d[x] = ToRgb(ToMono(FromRgb(d[x])));
            }
    }
}

}  // namespace platform::gdi

namespace {

// Turns a rectangle with negative sizes into the same area with positive ones: x = 10 with w = -4
// becomes x = 6, w = 4. The direction is lost, so callers that mirror must look at the original
// signs.
QRect Normal(int x, int y, int w, int h)
{
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    return QRect(x, y, w, h);
}

QImage *SourceImage(DeviceContext &src)
{
    if (src.type == DeviceContext::Type::Screen && platform::IsUiThread() && QGuiApplication::instance()) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QImage grab = screen->grabWindow(0).toImage();
            if (!grab.isNull())
                src.screen = grab.convertToFormat(QImage::Format_RGB32);
        }
    }
    QImage *img = Target(src);
    if (img)
        EndExternalPainter(img);
    return img && !img->isNull() ? img : nullptr;
}

// The source pixels as the destination DC sees them: 32-bit, converted
// between colour and monochrome when the two DCs differ.
QImage Convert(QImage piece, const DeviceContext &src, const DeviceContext &dst)
{
    const bool srcMono = IsMono(src);
    const bool dstMono = IsMono(dst);
    if (piece.format() != QImage::Format_ARGB32 && piece.format() != QImage::Format_RGB32)
        piece = piece.convertToFormat(piece.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Two DCs of the same kind need no colour mapping, so the pixels pass through unchanged.
    if (srcMono == dstMono)
        return piece;
    QImage out(piece.size(), QImage::Format_RGB32);
    if (srcMono) {
        const QRgb fg = ToRgb(dst.s.textColor);
        const QRgb bg = ToRgb(dst.s.bkColor);
        for (int y = 0; y < piece.height(); ++y) {
            const auto *s = reinterpret_cast<const QRgb *>(piece.constScanLine(y));
            auto *d = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < piece.width(); ++x)
                d[x] = (s[x] & 0xFFFFFFu) ? bg : fg;
        }
    } else {
        // Both sides of the comparison drop alpha, so a pixel matches the background on its colour
        // alone.
        const QRgb key = ToRgb(src.s.bkColor) & 0xFFFFFFu;
        for (int y = 0; y < piece.height(); ++y) {
            const auto *s = reinterpret_cast<const QRgb *>(piece.constScanLine(y));
            auto *d = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < piece.width(); ++x)
                d[x] = (s[x] & 0xFFFFFFu) == key ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    return out;
}

}  // namespace

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return FALSE;
    // There is no source DC here, so an operation that needs one is refused.
    if (RopUsesSource((rop >> 16) & 0xFFu))
        return FALSE;
    QImage *target = Target(*dc);
    if (!target || target->isNull())
        return FALSE;
    const QRect r = ToDevice(*dc, Normal(x, y, width, height));
    RopFill(*dc, *target, r, nullptr, rop);
    Changed(*dc, r);
    return TRUE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop)
{
    DeviceContext *d = FindDC(dest);
    if (!d)
        return FALSE;
    const unsigned code = (rop >> 16) & 0xFFu;
    // Tested before the source DC is looked up, so fills such as BLACKNESS work with a null src.
    if (!RopUsesSource(code))
        return PatBlt(dest, x, y, width, height, rop);
    DeviceContext *s = FindDC(src);
    // With nothing to copy the call succeeds as long as the source DC exists.
    if (!s || width <= 0 || height <= 0)
        return s != nullptr;
    QImage *sImg = SourceImage(*s);
    QImage *target = Target(*d);
    if (!sImg || !target || target->isNull())
        return FALSE;
    QRect dRect = ToDevice(*d, QRect(x, y, width, height));
    const QRect sRect = ToDevice(*s, QRect(xSrc, ySrc, width, height));
    // Only pixels that have a source pixel are touched.
    const QRect valid = sRect & sImg->rect();
    if (valid.isEmpty())
        return TRUE;
    // Moves the target by as much as was cut off the source. If the source starts at x = -5 and is
    // 20 wide, valid starts at 0 and is 15 wide, and the target starts 5 pixels further right.
    dRect = QRect(dRect.topLeft() + (valid.topLeft() - sRect.topLeft()), valid.size());
    const QImage piece = Convert(sImg->copy(valid), *s, *d);
    RopFill(*d, *target, dRect, &piece, rop);
    Changed(*d, dRect);
    return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth, int srcHeight,
                DWORD rop)
{
    // Equal positive sizes need no scaling. Equal negative ones stay on the path below, because
    // BitBlt draws nothing for them.
    if (width == srcWidth && height == srcHeight && width > 0 && height > 0)
        return BitBlt(dest, x, y, width, height, src, xSrc, ySrc, rop);
    DeviceContext *d = FindDC(dest);
    if (!d)
        return FALSE;
    const unsigned code = (rop >> 16) & 0xFFu;
    if (!RopUsesSource(code))
        return PatBlt(dest, x, y, width, height, rop);
    DeviceContext *s = FindDC(src);
    if (!s)
        return FALSE;
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return TRUE;
    QImage *sImg = SourceImage(*s);
    QImage *target = Target(*d);
    if (!sImg || !target || target->isNull())
        return FALSE;
    const QRect dRect = ToDevice(*d, Normal(x, y, width, height));
    const QRect sRect = ToDevice(*s, Normal(xSrc, ySrc, srcWidth, srcHeight));
    // Opposite signs of the two widths (heights) mirror the picture.
    const bool mirrorX = (width < 0) != (srcWidth < 0);
    const bool mirrorY = (height < 0) != (srcHeight < 0);
    // Colours are converted before scaling, so the comparison with the background colour sees the
    // source's exact pixels and not blended ones. Parts of sRect outside the image come out of
    // copy as zero pixels.
    QImage piece = Convert(sImg->copy(sRect), *s, *d);
    const auto mode = d->s.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation;
    piece = piece.scaled(dRect.size(), Qt::IgnoreAspectRatio, mode);
    if (mirrorX || mirrorY)
        piece = piece.mirrored(mirrorX, mirrorY);
    // Smooth scaling can return another pixel format, and RopFill reads the source as plain 32-bit
    // values.
    if (piece.format() != QImage::Format_ARGB32 && piece.format() != QImage::Format_RGB32)
        piece = piece.convertToFormat(QImage::Format_RGB32);
    RopFill(*d, *target, dRect, &piece, rop);
    Changed(*d, dRect);
    return TRUE;
}

// Copies the source except for pixels of the colour `transparent`. Unlike BitBlt, it fails on any
// size that is zero or negative.
BOOL TransparentBlt(HDC dest, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, UINT transparent)
{
    DeviceContext *d = FindDC(dest);
    DeviceContext *s = FindDC(src);
    if (!d || !s || width <= 0 || height <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return FALSE;
    QImage *sImg = SourceImage(*s);
    QImage *target = Target(*d);
    if (!sImg || !target || target->isNull())
        return FALSE;
    const QRect dRect = ToDevice(*d, QRect(x, y, width, height));
    QImage piece =
        sImg->copy(ToDevice(*s, QRect(xSrc, ySrc, srcWidth, srcHeight))).convertToFormat(QImage::Format_RGB32);
    // Nearest-pixel scaling is used whatever the stretch mode. Smoothing would mix the key colour
    // with its neighbours, and those mixtures would no longer match the key and would be drawn as
    // a fringe.
    if (piece.size() != dRect.size())
        piece = piece.scaled(dRect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    EndExternalPainter(target);
    // The loop below writes 32-bit values through scanLine, so a target of another depth has to be
    // converted first.
    if (!target->isNull() && target->depth() != 32)
        *target = target->convertToFormat(QImage::Format_RGB32);
    const QRgb key = ToRgb(transparent) & 0xFFFFFFu;
    const QRegion visible = VisibleRegion(*d, *target) & QRegion(dRect);
    for (const QRect &r : visible)
        for (int yy = r.top(); yy <= r.bottom(); ++yy) {
            auto *dl = reinterpret_cast<QRgb *>(target->scanLine(yy));
            const auto *sl = reinterpret_cast<const QRgb *>(piece.constScanLine(yy - dRect.top()));
            for (int xx = r.left(); xx <= r.right(); ++xx) {
                // Rows and columns of the piece count from dRect's corner, not from the clipped
                // rectangle's.
                const QRgb v = sl[xx - dRect.left()];
                if ((v & 0xFFFFFFu) != key)
                    dl[xx] = v | 0xFF000000u;
            }
        }
    Changed(*d, dRect);
    return TRUE;
}

// ---- Device-independent pixels ---------------------------------------------

namespace {

// Position of the lowest set bit, the distance a masked value must move right: 0x03E0 gives 5. The
// test for zero keeps an empty mask from looping forever.
int MaskShift(DWORD mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Length of the run of ones that starts at the lowest set bit: 0x03E0 gives 5. A gap in the mask
// ends the count.
int MaskBits(DWORD mask)
{
    mask >>= MaskShift(mask);
    int bits = 0;
    while (mask & 1u) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// Takes one colour field out of a pixel and brings it to 0..255. Short fields are scaled so that
// their maximum reaches 255: 16 in a 5-bit field gives 16 * 255 / 31 = 131. Fields of 8 bits or
// more keep their top 8 bits, and an empty mask gives 0.
BYTE Expand(DWORD value, DWORD mask)
{
    const int bits = MaskBits(mask);
    if (bits <= 0)
        return 0;
    const DWORD v = (value & mask) >> MaskShift(mask);
    return static_cast<BYTE>(bits >= 8 ? v >> (bits - 8) : (v * 255u) / ((1u << bits) - 1u));
}

// The DIB as a top-down 32-bit image; null for a layout this does not read.
QImage DibToImage(const void *bits, const BITMAPINFO *info)
{
    if (!bits || !info)
        return {};
    const BITMAPINFOHEADER &h = info->bmiHeader;
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    const bool topDown = h.biHeight < 0;
    const int bpp = h.biBitCount;
    if (width <= 0 || height <= 0 || width > 32768 || height > 32768)
        return {};
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return {};
    if (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)
        return {};
    // DIB rows are padded to four bytes, not two as in the device-dependent bitmaps: 10 pixels of
    // 24 bits are 30 bytes and take 32.
    const int stride = ((width * bpp + 31) / 32) * 4;
    // The table is found through biSize and not sizeof, since the header's own size field says
    // where it ends.
    const auto *colorTable = reinterpret_cast<const BYTE *>(info) + h.biSize;
    // 16-bit pixels without masks of their own are 5-5-5, with the top bit unused.
    DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
    if (bpp == 32)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    // With BI_BITFIELDS, the three DWORDs read at this position are the red, green and blue masks.
    if (h.biCompression == BI_BITFIELDS)
        for (int i = 0; i < 3; ++i)
            masks[i] = reinterpret_cast<const DWORD *>(colorTable)[i];
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull())
        return {};
    const auto *base = static_cast<const BYTE *>(bits);
    for (int y = 0; y < height; ++y) {
        // A positive height means the bottom row is stored first, so output row 0 reads stored row
        // height - 1.
        const BYTE *row = base + static_cast<std::ptrdiff_t>(topDown ? y : height - 1 - y) * stride;
        auto *out = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < width; ++x) {
            BYTE r = 0, g = 0, b = 0;
            if (bpp <= 8) {
                const int perByte = 8 / bpp;
                // The leftmost pixel lies in the highest bits of its byte. At 4 bits, x = 4 takes
                // the upper half of row[2] and x = 5 the lower half; at 8 bits the shift is always
                // 0.
                const int index = (row[x / perByte] >> ((perByte - 1 - x % perByte) * bpp)) & ((1 << bpp) - 1);
                const BYTE *q = colorTable + index * 4;
                b = q[0], g = q[1], r = q[2];
            } else if (bpp == 16 || (bpp == 32 && h.biCompression == BI_BITFIELDS)) {
                const DWORD v = bpp == 16 ? static_cast<DWORD>(row[x * 2] | (row[x * 2 + 1] << 8))
                                          : *reinterpret_cast<const DWORD *>(row + x * 4);
                r = Expand(v, masks[0]), g = Expand(v, masks[1]), b = Expand(v, masks[2]);
            } else {
                const BYTE *p = row + x * (bpp / 8);
                // Plain 24-bit and 32-bit pixels are stored blue, green, red; a fourth byte is not
                // read.
                b = p[0], g = p[1], r = p[2];
            }
            out[x] = qRgb(r, g, b);
        }
    }
    return img;
}

// Draws `img` (already cut to the source rectangle) into the DC.
int PutImage(HDC hdc, const QRect &logical, QImage img, DWORD rop)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc || img.isNull())
        return 0;
    QImage *target = Target(*dc);
    if (!target || target->isNull())
        return 0;
    const QRect dRect = ToDevice(*dc, Normal(logical.x(), logical.y(), logical.width(), logical.height()));
    if (img.size() != dRect.size())
        img = img.scaled(dRect.size(), Qt::IgnoreAspectRatio,
                         dc->s.stretchMode == HALFTONE ? Qt::SmoothTransformation : Qt::FastTransformation);
    // The signs are read from `logical`, since dRect has already been made positive. The
    // conversion gives RopFill the 32-bit source it needs.
    img = img.mirrored(logical.width() < 0, logical.height() < 0).convertToFormat(QImage::Format_RGB32);
    RopFill(*dc, *target, dRect, &img, rop);
    Changed(*dc, dRect);
    return dRect.height();
}

}  // namespace

int StretchDIBits(HDC hdc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void *bits, const BITMAPINFO *info, UINT, DWORD rop)
{
    const QImage all = DibToImage(bits, info);
    // A null `info` also ends here, because DibToImage returns a null image for it, so `info` can
    // be used below.
    if (all.isNull())
        return 0;
    // Source coordinates count from the DIB's lower-left corner for a
    // bottom-up DIB.
    const int h = all.height();
    const QRect sRect = Normal(xSrc, ySrc, srcWidth, srcHeight);
    // The image is already top-down, so a lower-left origin has to be flipped: with h = 100, ySrc
    // = 0 and srcHeight = 30, the cut starts at row 70.
    const QRect cut = info->bmiHeader.biHeight > 0
                          ? QRect(sRect.x(), h - sRect.y() - sRect.height(), sRect.width(), sRect.height())
                          : sRect;
    QImage piece = all.copy(cut);
    // Mirrors for negative source sizes only. PutImage mirrors for negative destination sizes, so
    // two negatives restore the original direction.
    if ((srcWidth < 0) || (srcHeight < 0))
        piece = piece.mirrored(srcWidth < 0, srcHeight < 0);
    return PutImage(hdc, QRect(xDest, yDest, destWidth, destHeight), piece, rop) ? srcHeight : 0;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT scanLines, const void *bits, const BITMAPINFO *info, UINT)
{
    // Only a DIB passed from its first scan line is drawn; a call that begins at a later one
    // returns 0.
    if (!info || startScan != 0)
        return 0;
    const QImage all = DibToImage(bits, info);
    if (all.isNull())
        return 0;
    const int h = all.height();
    const int w = static_cast<int>(width);
    const int hh = static_cast<int>(height);
    // The cut has the same size as the destination, so the picture is not stretched. With h = 100,
    // ySrc = 10 and hh = 20, a bottom-up DIB is cut from row 70.
    const QRect cut = info->bmiHeader.biHeight > 0 ? QRect(xSrc, h - ySrc - hh, w, hh) : QRect(xSrc, ySrc, w, hh);
    // Success reports the caller's scanLines, not the number of rows drawn.
    return PutImage(hdc, QRect(xDest, yDest, w, hh), all.copy(cut), SRCCOPY) ? static_cast<int>(scanLines) : 0;
}
