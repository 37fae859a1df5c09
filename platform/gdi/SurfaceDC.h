// Internal to the platform layer: the DC a window's erase and colour
// messages receive (WM_ERASEBKGND, WM_CTLCOLOR*). It draws into the window's
// surface, clipped to the area being painted, and shows what it drew when
// it is released.
#pragma once

#include "win32/WinTypes.h"

class CDC;

namespace platform {

// Null for a stale window handle.
CDC *MakeSurfaceDC(HWND hWnd);
void ReleaseSurfaceDC(CDC *dc);

}  // namespace platform
