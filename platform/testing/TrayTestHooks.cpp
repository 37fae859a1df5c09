/*
 * Forwards the test-facing tray calls to the Qt tray code, keeping no state here.
 */
#include "platform/TrayTestHooks.h"

#include "qt/TrayIcon.h"

namespace platform::test {

std::vector<TrayIconState> TrayIcons() { return TrayIconStates(); }

bool ClickTrayIcon(HWND hwnd, UINT id, TrayClick click) { return DeliverTrayClick(hwnd, id, click); }

}  // namespace platform::test
