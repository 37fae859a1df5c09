// Internal to the platform layer: the desktop's size as programs see it (the
// screen, or the display mode one applied, win32/Display.h), and the record
// behind platform/DisplayTestHooks.h.
#pragma once

#include <QRect>

#include <vector>

#include "platform/DisplayTestHooks.h"
#include "win32/WinTypes.h"

namespace platform {

// The primary screen's rectangle (`workArea`: its available part) with an
// applied display mode's size in place of the screen's own; the work area
// keeps the screen's own margins (panels, docks). 1024 x 768 without a screen.
QRect DesktopGeometry(bool workArea);

// Maximised top-level windows once a mode was applied (UI thread): they
// cover the desktop's work area until restored. IsZoomed asks the first;
// ShowWindow maximises through the second (false: Qt maximises as usual) and
// restores through the third (false: Qt restores as usual).
bool MaximisedUnderDisplayMode(HWND hWnd);
bool MaximiseUnderDisplayMode(HWND hWnd);
bool RestoreFromDisplayMode(HWND hWnd);

std::vector<test::DisplayModeRequest> DisplayRequestRecord();
void ClearDisplayRequestRecord();
void QueueDisplayFailure(LONG result);
bool AppliedDisplaySize(SIZE *size);
void EndDisplayMode();

}  // namespace platform
