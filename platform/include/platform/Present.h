// Showing the engine's back buffer: a rectangle of a 16-bit 5-6-5 picture
// is copied into a window's retained surface at the same place and shown.
// Once a present has covered the whole surface, the surface keeps the 5-6-5
// picture as it is, so that later frames are compared and copied without a
// conversion (until something else draws into the window).
#pragma once

#include "win32/WinTypes.h"

#include <cstdint>

namespace platform {

// `pitch` counts pixels per row of `pixels` (`width` x `height`). The
// rectangle is cut to the picture and to the surface. Thread: UI. False for
// a stale window or nothing to copy.
bool PresentRgb565(HWND hWnd, const std::uint16_t *pixels, int width, int height, int pitch, const RECT &rect);
// The same with the rectangle landing at (dstX, dstY) of the surface (a
// child window showing its part of a shared back buffer).
bool PresentRgb565(HWND hWnd, const std::uint16_t *pixels, int width, int height, int pitch, const RECT &rect, int dstX,
                   int dstY);

// The same conversion into 32-bit 0xFFRRGGBB pixels (`dstPitch` in pixels),
// for callers that keep their own picture.
void ConvertRgb565(const std::uint16_t *src, int srcPitch, std::uint32_t *dst, int dstPitch, int width, int height);

}  // namespace platform
