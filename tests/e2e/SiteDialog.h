// The hall's site dialog as a player answers it, for HallSession::InDialog.
#pragma once

#include "win32/WinTypes.h"

namespace e2e {

// Picks the first server of the list, then presses connect (a failure of
// the test when the dialog is no site dialog).
void ConnectToTheFirstServer(HWND site);

}  // namespace e2e
