#include "platform/Present.h"

#include "window/WindowSurface.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace platform {

// The hot loop of every frame: built for vector units whatever the build type.
__attribute__((optimize("O3"))) void ConvertRgb565(const std::uint16_t *src, int srcPitch, std::uint32_t *dst,
                                                   int dstPitch, int width, int height)
{
    for (int y = 0; y < height; ++y) {
        const std::uint16_t *s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint32_t *d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        // Widening by bit replication: 0x1F becomes 0xFF and 0 stays 0.
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = s[x];
            const std::uint32_t r = (c >> 11) & 0x1F;
            const std::uint32_t g = (c >> 5) & 0x3F;
            const std::uint32_t b = c & 0x1F;
            d[x] = 0xFF000000u | (((r << 3) | (r >> 2)) << 16) | (((g << 2) | (g >> 4)) << 8) | ((b << 3) | (b >> 2));
        }
    }
}

namespace {

// Converts row by row and writes only the rows that differ from what the
// surface already holds, so that presenting an unchanged picture (a timer
// that redraws every tick) asks for no repaint. The first and last row
// written, or -1 for both when none differed.
__attribute__((optimize("O3"))) std::pair<int, int> ConvertChangedRows(const std::uint16_t *src, int srcPitch,
                                                                       std::uint32_t *dst, int dstPitch, int width,
                                                                       int height)
{
    thread_local std::vector<std::uint32_t> row;
    row.resize(static_cast<std::size_t>(width));
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(std::uint32_t);
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
        ConvertRgb565(src + static_cast<std::ptrdiff_t>(y) * srcPitch, srcPitch, row.data(), width, width, 1);
        std::uint32_t *d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (std::memcmp(d, row.data(), bytes) == 0)
            continue;
        std::memcpy(d, row.data(), bytes);
        if (first < 0)
            first = y;
        last = y;
    }
    return {first, last};
}

// The same for a surface held in 5-6-5: rows are compared and copied as
// they are.
std::pair<int, int> CopyChangedRows(const std::uint16_t *src, int srcPitch, std::uint16_t *dst, int dstPitch, int width,
                                    int height)
{
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(std::uint16_t);
    int first = -1, last = -1;
    for (int y = 0; y < height; ++y) {
        const std::uint16_t *s = src + static_cast<std::ptrdiff_t>(y) * srcPitch;
        std::uint16_t *d = dst + static_cast<std::ptrdiff_t>(y) * dstPitch;
        if (std::memcmp(d, s, bytes) == 0)
            continue;
        std::memcpy(d, s, bytes);
        if (first < 0)
            first = y;
        last = y;
    }
    return {first, last};
}

// A 5-6-5 copy of the whole surface just written from `src`.
QImage Rgb565Copy(const std::uint16_t *src, int srcPitch, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB16);
    const std::size_t bytes = static_cast<std::size_t>(width) * sizeof(std::uint16_t);
    for (int y = 0; y < height; ++y)
        std::memcpy(picture.scanLine(y), src + static_cast<std::ptrdiff_t>(y) * srcPitch, bytes);
    return picture;
}

}  // namespace

bool PresentRgb565(HWND hWnd, const std::uint16_t *pixels, int width, int height, int pitch, const RECT &rect, int dstX,
                   int dstY)
{
    if (!pixels || width <= 0 || height <= 0 || pitch < width)
        return false;
    const QImage *held = ShownSurfaceOf(hWnd);
    if (!held || held->isNull())
        return false;
    // Source rectangle cut to the picture, then to the surface at its target.
    int left = std::max<int>(0, rect.left), top = std::max<int>(0, rect.top);
    int right = std::min<int>(width, rect.right), bottom = std::min<int>(height, rect.bottom);
    const int dx = dstX - rect.left, dy = dstY - rect.top;
    left = std::max(left, -dx);
    top = std::max(top, -dy);
    right = std::min(right, held->width() - dx);
    bottom = std::min(bottom, held->height() - dy);
    if (left >= right || top >= bottom)
        return false;
    const std::uint16_t *src = pixels + static_cast<std::ptrdiff_t>(top) * pitch + left;
    const int tx = left + dx, ty = top + dy;
    if (QImage *frame = Rgb565SurfaceOf(hWnd)) {
        const std::ptrdiff_t stride = frame->bytesPerLine() / 2;
        auto *dst = reinterpret_cast<std::uint16_t *>(frame->bits()) + ty * stride + tx;
        const auto [first, last] = CopyChangedRows(src, pitch, dst, static_cast<int>(stride), right - left,
                                                   bottom - top);
        if (first < 0)
            return true;
        const RECT shown{tx, ty + first, tx + (right - left), ty + last + 1};
        SurfaceChanged(hWnd, &shown);
        return true;
    }
    QImage *surface = SurfaceOf(hWnd);
    if (surface->format() == QImage::Format_RGB32 || surface->format() == QImage::Format_ARGB32 ||
        surface->format() == QImage::Format_ARGB32_Premultiplied) {
        const std::ptrdiff_t stride = surface->bytesPerLine() / 4;
        auto *dst = reinterpret_cast<std::uint32_t *>(surface->bits()) + ty * stride + tx;
        const auto [first, last] = ConvertChangedRows(src, pitch, dst, static_cast<int>(stride), right - left,
                                                      bottom - top);
        // Every pixel now holds a widened 5-6-5 value: from here on the
        // surface is held in 5-6-5 and later frames are copied, not converted.
        if (tx == 0 && ty == 0 && right - left == surface->width() && bottom - top == surface->height())
            HoldRgb565Surface(hWnd, Rgb565Copy(src, pitch, right - left, bottom - top));
        if (first < 0)
            return true;
        const RECT shown{tx, ty + first, tx + (right - left), ty + last + 1};
        SurfaceChanged(hWnd, &shown);
        return true;
    } else {
        // Any other surface format: let Qt convert the rows.
        const QImage view(reinterpret_cast<const uchar *>(src), right - left, bottom - top, pitch * 2,
                          QImage::Format_RGB16);
        const QImage converted = view.convertToFormat(surface->format());
        const int bpp = surface->depth() / 8;
        for (int y = 0; y < converted.height(); ++y)
            std::copy_n(converted.constScanLine(y), (right - left) * bpp, surface->scanLine(ty + y) + tx * bpp);
    }
    const RECT shown{tx, ty, tx + (right - left), ty + (bottom - top)};
    SurfaceChanged(hWnd, &shown);
    return true;
}

bool PresentRgb565(HWND hWnd, const std::uint16_t *pixels, int width, int height, int pitch, const RECT &rect)
{
    return PresentRgb565(hWnd, pixels, width, height, pitch, rect, rect.left, rect.top);
}

}  // namespace platform
