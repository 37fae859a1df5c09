// Internal to the platform layer: window creation and destruction, shared
// by CWnd and the Windows API entry points.
#pragma once

#include <vector>

#include "win32/WinUser.h"

class CWnd;

namespace platform {

struct WindowRecord;

// Creates the window of `wnd` (which becomes its message target and class
// procedure) from a filled CREATESTRUCT; sends WM_CREATE, WM_SIZE, WM_MOVE and
// shows it when WS_VISIBLE. False when WM_CREATE refused (-1) or the parent is stale.
bool CreateWindowFor(CWnd *wnd, CREATESTRUCT &cs, bool dialog);
// The whole destruction sequence (WM_DESTROY, children, WM_NCDESTROY, stale
// handle, PostNcDestroy). False for a stale handle.
bool DestroyWindowRecord(HWND hWnd);
// Style bits as they are now (visibility, enabled, minimized and maximized from the widget).
DWORD CurrentStyle(const WindowRecord *record);
// The direct child windows (Qt children with a record), in stacking order.
std::vector<HWND> ChildWindows(HWND hWnd);
// The pseudo-handle of the desktop.
HWND DesktopHandle();
// The top-level windows owned by `owner`.
std::vector<HWND> OwnedWindows(HWND owner);

}  // namespace platform
