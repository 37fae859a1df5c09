// What a player does on the table grid of a running classic hall, and what
// the e2e roads read back: the point of a seat of the sample game, clicks on
// it, the user tip over it, who sits where and the notice a click brought.
#pragma once

#include <string>

#include "win32/WinTypes.h"

class CDlgMain;
class CWndHallView;
namespace Wirefold2 {
class GameServerClient;
}

namespace e2e {

// The grid of the hall with this child id, or null.
CWndHallView *GridOf(CDlgMain &dlg, UINT id);
// The middle of the hover box of seat 1 or 2 of the sample game's table, in
// the grid's client coordinates; the table's row is scrolled to the top.
POINT SeatPoint(CWndHallView &grid, int table, int seat);
// The pointer onto the seat, then its left (or right) button, as the
// mouse would deliver them.
bool ClickSeat(CWndHallView &grid, int table, int seat);
bool RightClickSeat(CWndHallView &grid, int table, int seat);
// The pointer onto the seat and a tick of the grid's timer: the nickname
// the tip shows (GBK), empty when no tip shows.
std::string TipOver(CWndHallView &grid, int table, int seat);
// The account `name` sits (or watches) at the seat, as the client knows.
bool SeatedAt(Wirefold2::GameServerClient &client, int table, int seat, const char *name);
// I am at the seat; `watching`: as a watcher.
bool IAmAt(Wirefold2::GameServerClient &client, int table, int seat, bool watching);
bool TablePlays(Wirefold2::GameServerClient &client, int table);
// The text of the hall's notice, closed; empty when none shows.
std::string TakeNotice();
// Draws the grid and saves its picture as build/screenshots/<name>.png.
bool GrabGrid(CWndHallView &grid, const std::string &path);

}  // namespace e2e
