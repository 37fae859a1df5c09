// Test hooks of the browser control's page: presses as the mouse delivers
// them into the page, the engine's pop-ups, and the bound on page reads.
#pragma once

#include "win32/WinTypes.h"

namespace platform::test {

// A press and release (or, with `twice`, press, release, double click and
// release) of the right or left button at client point (x, y) of the
// control, delivered to the widget the page engine draws into, as the
// mouse would. False while the control has no such widget.
bool PressInPage(HWND browser, int x, int y, bool right, bool twice = false);
// True while a pop-up of the toolkit (a menu the engine opened) is showing.
bool PopupShowing();
// How long a call that reads the page waits (5000 ms unless set).
void SetPageAnswerBound(int ms);

}  // namespace platform::test
