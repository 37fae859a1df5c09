// The mouse messages of the engine's windows (CZDialog, CZWnd) on their way
// to the window's widget root. The first move into a window asks for its
// WM_MOUSELEAVE, so that the widgets lose their hover when the mouse goes;
// each message gives back the rectangle its widgets changed, which the
// window draws again.
#pragma once

#include "Ostrel/OstrelWnd.h"
#include "win32/WinTypes.h"

namespace ostrel {

// `tracking` is the window's own flag: set while its leave message is asked
// for. `x`, `y` are back-screen coordinates.
RECT RouteMouseMove(HWND hWnd, bool &tracking, VirtualOstrelWnd &root, int x, int y);
RECT RouteMouseLeave(bool &tracking, VirtualOstrelWnd &root);

// Draws `dirty` of `wnd` again, unless it holds no pixel.
template <class EngineWnd>
void RedrawDirty(EngineWnd &wnd, const RECT &dirty)
{
    if (dirty.left < dirty.right && dirty.top < dirty.bottom) {
        RECT r = dirty;
        wnd.Draw(&r);
    }
}

}  // namespace ostrel
