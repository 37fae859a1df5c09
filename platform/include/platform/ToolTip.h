// The one small tool tip window of the process: a line of text shown near a
// point of a window after a short delay, as a player hovering a control sees
// it. Thread: UI.
#pragma once

#include "win32/WinTypes.h"

#include <string>

namespace platform {

// Shows `gbkText` with its top-left at the client point (x, y) of `owner`
// once `delayMs` have passed (0: at once), replacing any tip shown or
// waiting. `key` names who asked, for HideToolTip. Nothing for a stale
// window or an empty text.
void ShowToolTip(HWND owner, const void *key, const char *gbkText, int x, int y, int delayMs);
// Hides the tip (shown or waiting) when `key` asked for it; null hides any.
void HideToolTip(const void *key);
// The tip on the screen now: its text (GBK), or empty when none shows.
std::string ShownToolTip();

}  // namespace platform
