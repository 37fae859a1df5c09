// Internal to the platform layer: bitmap resources for LoadBitmap.
//
// The resource layer implements this; it is declared weak so that the GDI
// layer links (and LoadBitmap fails cleanly) in a build without it.
#pragma once

#include "win32/WinTypes.h"

namespace platform {

// A new bitmap of resource `id` along the resource chain (the module
// first when not null); null when no library has it. The caller owns it.
[[gnu::weak]] HBITMAP LoadResourceBitmap(HINSTANCE module, UINT id);

}  // namespace platform
