// Picture files in and out of memory for the engine: decoding PNG, JPEG,
// GIF (first frame), ICO (its first picture) and BMP bytes to 32-bit pixels,
// and encoding pixels as JPEG or PNG bytes. No file access here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Pixels 0xAARRGGBB (not premultiplied), row after row, no padding.
struct ArgbPicture {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;  // some pixel is not fully opaque
    std::vector<std::uint32_t> pixels;
};

// False (and `out` emptied) for bytes that are no picture of a known kind.
bool DecodePicture(const void *data, std::size_t size, ArgbPicture &out);

enum class PictureFormat { Jpeg, Png };

// `pitch` counts pixels per source row; `quality` 1..100 (JPEG only; PNG
// is lossless). Alpha is dropped for JPEG.
bool EncodePicture(const std::uint32_t *argb, int width, int height, int pitch, PictureFormat format, int quality,
                   std::vector<unsigned char> &out);

}  // namespace platform
