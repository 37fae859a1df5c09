// What a player does at his table in a running classic hall, and what the
// e2e roads read back there: the game dialog of a hall, the sample game's
// play window in it, clicks on its board and its ready button, the stones.
#pragma once

#include "win32/WinTypes.h"

class CDlgGame;
class CDlgMain;
class CWndGomoku;

namespace e2e {

// The game dialog of the hall with this child id while its window exists,
// or null.
CDlgGame *GameDialogOf(CDlgMain &dlg, UINT id);
// The gomoku play window in that dialog while its window exists, or null.
CWndGomoku *PlayWindowOf(CDlgMain &dlg, UINT id);
// A click on cell (x, y) of the board, as the player clicks.
bool ClickCell(CWndGomoku &wnd, int x, int y);
// A click on the middle of the ready button.
bool ClickReady(CWndGomoku &wnd);
// The stone on cell (x, y) of the hall's board; -1 without a play window.
int StoneAt(CDlgMain &dlg, UINT id, int x, int y);

}  // namespace e2e
