// What a player does with the game servers of a running classic hall, and
// what the e2e roads look at: a double click on a game server of the game
// tree or on a hall's tab, the hall window of a child id, the module
// library, and a game connection cut from under the hall.
#pragma once

#include "DlgMain.h"
#include "win32/WinTypes.h"

class CWndGameHall;

namespace e2e {

class HallSession;

// The child id of the first hall (the main window hands out its ids from
// the top of its stack).
inline constexpr UINT kFirstHallId = static_cast<UINT>(CDlgMain::FIRST_HALL_ID) + CDlgMain::MAX_SLOTS - 1;
// 五子棋一区, the sample game's server (node 12) of the demo tree and of the
// roads' own trees.
inline constexpr WORD kGomokuServer = 12;

// Selects the game tree's item of the node and double clicks it; false when
// the tree has no such item.
bool DoubleClickServer(CDlgMain &dlg, WORD nodeId);
// Double clicks the hall tab `tab` of the bottom strip; false when the
// strip has no such tab.
bool DoubleClickTab(CDlgMain &dlg, int tab);
// The hall window with this child id, or null.
CWndGameHall *HallWithId(CDlgMain &dlg, UINT id);
// The hall with this child id exists and it and its client are logged in.
bool HallLoggedIn(CDlgMain &dlg, UINT id);
// The sample module's library is loaded (by anyone in this process).
bool GomokuLoaded();
// The end of a road whose game is closing: once no game runs and the
// module's library is unloaded, the main window closes.
void ThenCloseOnceTheGameIsFreed(HallSession &hall);
// The end of a road whose game dialog is closing: once it is closed, a
// double click on the first hall tab closes the game; then as above.
void ThenCloseTheGameAfterItsDialog(HallSession &hall);
// Shuts down every socket of this process connected to the loopback port,
// as a network that drops the connection; the number shut down.
int CutConnectionsTo(int port);

}  // namespace e2e
