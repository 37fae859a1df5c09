// Internal to the platform layer: bitmap resources for LoadBitmap.
//
// The resource code of the Win32 layer (win32/Icon.cpp) implements this; it
// is declared here so that LoadBitmap needs none of its headers.
#pragma once

#include "win32/WinTypes.h"

namespace platform {

// A new bitmap of resource `id` along the resource chain (the module
// first when not null); null when no library has it. The caller owns it.
HBITMAP LoadResourceBitmap(HINSTANCE module, UINT id);

}  // namespace platform
