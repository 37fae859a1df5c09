// What a font handle really draws with on this platform (diagnostics and
// tests: the Windows face asked for maps onto an installed family).
#pragma once

#include <string>

#include "win32/WinTypes.h"

namespace platform {

// The installed family the font resolves to ("WenQuanYi Micro Hei" for the
// Chinese faces); empty for an invalid handle.
std::string ResolvedFontFamily(HFONT font);

}  // namespace platform
