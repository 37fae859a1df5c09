/*
 * Passes mouse moves and leaves to the widget root.
 */
#include "MouseRoute.h"

#include "win32/WinUser.h"

namespace ostrel {

RECT RouteMouseMove(HWND hWnd, bool &tracking, VirtualOstrelWnd &root, int x, int y)
{
    if (!tracking) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hWnd, 0};
        // If the request fails the flag stays false, so the next move asks again.
        tracking = ::TrackMouseEvent(&track) != FALSE;
    }
    return root.MouseMove(x, y);
}

RECT RouteMouseLeave(bool &tracking, VirtualOstrelWnd &root)
{
    // A leave request serves once.
    tracking = false;
    return root.MouseLeave();
}

}  // namespace ostrel
