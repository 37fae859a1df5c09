// Writing encoded pixels to a picture file of the hall's path form: through
// a temporary name and a rename, so a failed save leaves no half file.
#pragma once

#include <cstdint>

#include "platform/ImageCodec.h"

namespace ostrel {

// `argb` holds 0xAARRGGBB pixels, `pitch` per row; `who` names the caller
// in the failure's Debug line.
bool WritePictureFile(const std::uint32_t *argb, int width, int height, int pitch, platform::PictureFormat format,
                      int quality, const char *path, const char *who);

}  // namespace ostrel
