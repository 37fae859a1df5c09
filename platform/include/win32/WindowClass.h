// The class values of a window, as far as the system reads and sets them:
// the class cursor, the shape the mouse shows over the window between the
// hall's own SetCursor calls. Every window here has a class of its own, so
// setting it changes that one window only.
#pragma once

#include "win32/WinTypes.h"

#define GCLP_HCURSOR (-12)
#define GCL_HCURSOR GCLP_HCURSOR

// The value at `index` (GCLP_HCURSOR: the class cursor, null when none was
// set); 0 for a stale handle or another index.
ULONG_PTR GetClassLongPtr(HWND hWnd, int index);
// Sets the value and answers the previous one; 0 (and nothing set) for a
// stale handle, another index or a call off the UI thread.
ULONG_PTR SetClassLongPtr(HWND hWnd, int index, LONG_PTR value);
#define GetClassLong GetClassLongPtr
#define SetClassLong SetClassLongPtr
