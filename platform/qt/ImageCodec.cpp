/*
 * Converts between encoded picture bytes and 32-bit ARGB pixel arrays, using Qt's image reader and
 * writers. Decoding yields packed rows and a flag for any pixel that is not opaque; encoding
 * accepts rows spaced wider than the picture and writes PNG or JPEG. Both functions reset their
 * output before checking anything, so a false return leaves it empty.
 */
#include "platform/ImageCodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>

namespace platform {

bool DecodePicture(const void *data, std::size_t size, ArgbPicture &out)
{
    out = ArgbPicture{};
    if (!data || size == 0 || size > 0x7FFFFFFF)
        return false;
    // fromRawData wraps the caller's memory without copying it, so that memory must outlive the
    // read below.
    QByteArray bytes = QByteArray::fromRawData(static_cast<const char *>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    const bool alpha = image.hasAlphaChannel();
    image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    out.width = image.width();
    out.height = image.height();
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    bool anyAlpha = false;
    for (int y = 0; y < out.height; ++y) {
        const auto *row = reinterpret_cast<const std::uint32_t *>(image.constScanLine(y));
        std::uint32_t *dst = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
        if (alpha) {
            for (int x = 0; x < out.width; ++x) {
                dst[x] = row[x];
                // Having an alpha channel is not enough to set the flag: if the top byte is 0xFF
                // in every pixel, hasAlpha stays false.
                anyAlpha |= (row[x] >> 24) != 0xFF;
            }
        } else {
            for (int x = 0; x < out.width; ++x)
                dst[x] = row[x] | 0xFF000000u;
        }
    }
    out.hasAlpha = anyAlpha;
    return true;
}

bool EncodePicture(const std::uint32_t *argb, int width, int height, int pitch, PictureFormat format, int quality,
                   std::vector<unsigned char> &out)
{
    out.clear();
    if (!argb || width <= 0 || height <= 0 || pitch < width)
        return false;
    QImage image(width, height, format == PictureFormat::Png ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // pitch counts pixels, not bytes: with width 3 and pitch 4, row 2 starts at argb + 8 and 12
    // bytes are copied.
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), argb + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                    static_cast<std::size_t>(width) * 4);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Only JPEG uses quality, held to 1..100: 0 becomes 1 and 150 becomes 100.
    const bool ok = format == PictureFormat::Png ? image.save(&buffer, "PNG")
                                                 : image.save(&buffer, "JPEG",
                                                              quality < 1     ? 1
                                                              : quality > 100 ? 100
                                                                              : quality);
    if (!ok)
        return false;
    out.assign(bytes.constBegin(), bytes.constEnd());
    return true;
}

}  // namespace platform
