// Bitmaps: device-dependent bitmaps over 32-bit QImages; monochrome ones
// keep only black and white pixels.
#include <cstring>

#include "gdi/DeviceContext.h"
#include "gdi/ResourceBridge.h"

using namespace platform::gdi;

namespace {

// Creates bitmaps and copies raw pixel bits in and out of them. The creating functions build a
// Bitmap object, fill its QImage and pass it to Register, which gives the handle; the other
// functions turn a handle back into the object with FindBitmap and fail when there is none.
// Whatever depth the caller names, the pixels are held as 32-bit values, and the mono flag decides
// whether bits are read back as 1 or 32 bits per pixel.
constexpr int kMaxSide = 16384;

// Returns null for a negative side, a side above kMaxSide or a failed allocation. The limits are
// tested before the zero case, so 0 x 20000 is refused while 0 x 100 gives the 1x1 bitmap.
Bitmap *NewBitmap(int width, int height, bool mono)
{
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide)
        return nullptr;
    // A zero size gives a 1x1 monochrome bitmap, as on Windows.
    if (width == 0 || height == 0) {
        width = height = 1;
        mono = true;
    }
    auto *b = new Bitmap;
    b->image = QImage(width, height, QImage::Format_RGB32);
    if (b->image.isNull()) {
        delete b;
        return nullptr;
    }
    // A new QImage holds uninitialised memory, so it is set to opaque black.
    b->image.fill(0xFF000000u);
    b->mono = mono;
    return b;
}

// Row bytes of a device-dependent bitmap (rows are word aligned).
int RowBytes(int width, int bpp) { return ((width * bpp + 15) / 16) * 2; }

// Reads rows from the top down and overwrites the whole image. The caller must supply a full
// stride for each row, since no buffer length is passed in.
void LoadBits(Bitmap &b, const void *bits, int bpp)
{
    const auto *src = static_cast<const BYTE *>(bits);
    const int w = b.image.width();
    // Padding to two bytes matters for odd sizes: 3 pixels of 24 bits are 9 bytes but take 10 in
    // the buffer.
    const int stride = RowBytes(w, bpp);
    for (int y = 0; y < b.image.height(); ++y) {
        const BYTE *row = src + static_cast<std::ptrdiff_t>(y) * stride;
        auto *out = reinterpret_cast<QRgb *>(b.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            switch (bpp) {
            // The leftmost pixel is the highest bit: x = 10 is tested in row[1] with mask 0x20.
            case 1: out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u; break;
            case 16: {
                const unsigned v = row[x * 2] | (row[x * 2 + 1] << 8);
                // 16-bit pixels are 5-6-5 here, and each field is stretched to 0..255, so 0xF800
                // becomes pure red.
                out[x] = qRgb(((v >> 11) & 31) * 255 / 31, ((v >> 5) & 63) * 255 / 63, (v & 31) * 255 / 31);
                break;
            }
            case 24: out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]); break;
            case 32: out[x] = qRgb(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]); break;
            default: break;
            }
        }
    }
}

}  // namespace

namespace platform {

QImage *ImageOf(HBITMAP bitmap)
{
    Bitmap *b = FindBitmap(bitmap);
    if (!b)
        return nullptr;
    // Done before the pointer is handed out, as the caller may go on to change the pixels. The
    // image stays part of the Bitmap and must not be deleted.
    gdi::EndExternalPainter(&b->image);
    return &b->image;
}

HBITMAP CreateBitmapFromImage(const QImage &image)
{
    if (image.isNull())
        return nullptr;
    auto *b = new Bitmap;
    b->image = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (b->image.isNull()) {
        delete b;
        return nullptr;
    }
    return static_cast<HBITMAP>(Register(b));
}

}  // namespace platform

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void *bits)
{
    if (planes != 1 || bitsPerPixel == 0 || bitsPerPixel > 32)
        return nullptr;
    const bool mono = bitsPerPixel == 1;
    Bitmap *b = NewBitmap(width, height, mono);
    if (!b)
        return nullptr;
    // A zero size was replaced by a 1x1 bitmap, which the caller's bits do not describe, so they
    // are not read.
    if (bits && (bitsPerPixel == 1 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32) && width > 0 &&
        height > 0)
        LoadBits(*b, bits, static_cast<int>(bitsPerPixel));
    return static_cast<HBITMAP>(Register(b));
}

HBITMAP CreateBitmapIndirect(const BITMAP *bitmap)
{
    if (!bitmap)
        return nullptr;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height)
{
    DeviceContext *dc = FindDC(hdc);
    if (!dc)
        return nullptr;
    // The new bitmap is monochrome exactly when the DC is.
    Bitmap *b = NewBitmap(width, height, IsMono(*dc));
    return b ? static_cast<HBITMAP>(Register(b)) : nullptr;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits)
{
    Bitmap *b = FindBitmap(bitmap);
    if (!b || !bits || size <= 0)
        return 0;
    const int w = b->image.width();
    const int bpp = b->mono ? 1 : 32;
    const int stride = RowBytes(w, bpp);
    auto *out = static_cast<BYTE *>(bits);
    LONG written = 0;
    // Only whole rows are copied. For a colour bitmap 10 pixels wide the stride is 40, so a size
    // of 100 yields two rows and a result of 80.
    for (int y = 0; y < b->image.height() && written + stride <= size; ++y) {
        BYTE *row = out + written;
        // The monochrome branch only sets bits, so the row must start out as zeros; this also
        // clears the padding.
        std::memset(row, 0, static_cast<std::size_t>(stride));
        const auto *in = reinterpret_cast<const QRgb *>(b->image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (b->mono) {
                if (in[x] & 0xFFFFFFu)
                    row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            } else {
                row[x * 4] = static_cast<BYTE>(qBlue(in[x]));
                row[x * 4 + 1] = static_cast<BYTE>(qGreen(in[x]));
                row[x * 4 + 2] = static_cast<BYTE>(qRed(in[x]));
                row[x * 4 + 3] = static_cast<BYTE>(qAlpha(in[x]));
            }
        }
        written += stride;
    }
    return written;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void *bits)
{
    Bitmap *b = FindBitmap(bitmap);
    if (!b || !bits)
        return 0;
    const int bpp = b->mono ? 1 : 32;
    // All or nothing: a buffer shorter than the whole bitmap changes no pixel and returns 0.
    const LONG need = static_cast<LONG>(RowBytes(b->image.width(), bpp)) * b->image.height();
    if (static_cast<LONG>(size) < need)
        return 0;
    EndExternalPainter(&b->image);
    LoadBits(*b, bits, bpp);
    return need;
}

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name)
{
    // Only integer resource ids are accepted; a name given as a string returns null.
    if (!name || !IS_INTRESOURCE(name))
        return nullptr;
    return platform::LoadResourceBitmap(instance, static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE previous)
{
    Bitmap *b = FindBitmap(bitmap);
    if (!b)
        return FALSE;
    if (previous)
        *previous = b->dimension;
    // This size is just a note kept for the caller. It neither resizes the image nor affects
    // drawing.
    b->dimension = SIZE{width, height};
    return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size)
{
    Bitmap *b = FindBitmap(bitmap);
    if (!b || !size)
        return FALSE;
    *size = b->dimension;
    return TRUE;
}
