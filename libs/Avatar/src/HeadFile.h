// The check a downloaded head picture passes before any slot loads it: a PNG
// file no larger than the limit whose picture is of a sensible size, so an
// error page, some other file or a picture that would take the memory of a
// huge canvas never reaches the decoder.
#pragma once

#include "win32/WinTypes.h"

#include <string>

namespace Avatar {

// The longest side of a head picture, in pixels.
inline constexpr DWORD kMaxHeadSide = 512;

// The local file of `userId`'s picture, in the hall's path form.
std::string HeadFileName(DWORD userId);

// True when the file (hall path) is such a picture; otherwise `why` says
// what is wrong with it.
bool IsHeadPicture(const std::string &file, DWORD maxBytes, std::string &why);

}  // namespace Avatar
