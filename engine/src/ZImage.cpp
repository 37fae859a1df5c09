/*
 * Copies a bitmap handle into its own buffer of opaque ARGB pixels, which can then be read one by
 * one or saved as JPEG or PNG. The copy releases the old picture first and sets the size last, so
 * a failure leaves a width and height of 0.
 */
#include "Ostrel/ZImage.h"

#include "PictureFile.h"
#include "win32/Gdi.h"

bool ZImage::CreateFromHBITMAP(HBITMAP bitmap)
{
    Release();
    BITMAP info{};
    if (!bitmap || GetObject(bitmap, sizeof info, &info) != sizeof info || info.bmWidth <= 0 || info.bmHeight <= 0)
        return false;
    const int w = info.bmWidth, h = info.bmHeight;
    const bool mono = info.bmBitsPixel == 1;
    // Rows of a device-dependent bitmap are word aligned.
    const long stride = info.bmWidthBytes > 0 ? info.bmWidthBytes
                                              : ((static_cast<long>(w) * (mono ? 1 : 32) + 15) / 16) * 2;
    // The fallback stride rounds up to 16 bits: a mono row of 10 pixels takes (10 + 15) / 16 * 2 =
    // 2 bytes.
    std::vector<BYTE> bits(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h));
    if (GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()) != static_cast<LONG>(bits.size()))
        return false;
    m_pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const BYTE *row = bits.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(stride);
        std::uint32_t *out = m_pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w);
        for (int x = 0; x < w; ++x) {
            if (mono) {
                // The leftmost pixel is the highest bit: x = 10 tests 0x20 in row[1]. A set bit
                // becomes white, a clear one black.
                out[x] = (row[x / 8] & (0x80 >> (x % 8))) ? 0xFFFFFFFFu : 0xFF000000u;
                continue;
            }
            const BYTE *p = row + static_cast<std::size_t>(x) * 4;  // blue, green, red, unused
            // Alpha is forced to 255, as the fourth byte carries none.
            out[x] = 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
        }
    }
    m_width = w;
    m_height = h;
    return true;
}

void ZImage::Release()
{
    m_width = m_height = 0;
    m_pixels.clear();
}

COLORREF ZImage::GetPixel(int x, int y) const
{
    // Outside the picture the answer is 0, which is also black. After Release both sizes are 0, so
    // all coordinates end here.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    const std::uint32_t c = m_pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width) + x];
    // COLORREF keeps red in its low byte, the reverse of the stored order.
    return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

bool ZImage::SaveJPG(const char *path, int quality) const
{
    return IsValid() && ostrel::WritePictureFile(m_pixels.data(), m_width, m_height, m_width,
                                                 platform::PictureFormat::Jpeg, quality, path, "ZImage::SaveJPG()");
}

bool ZImage::SavePNG(const char *path) const
{
    return IsValid() && ostrel::WritePictureFile(m_pixels.data(), m_width, m_height, m_width,
                                                 platform::PictureFormat::Png, 100, path, "ZImage::SavePNG()");
}
