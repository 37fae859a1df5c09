/*
 * Plays the mouse on a hall's table grid and reads back what came of it. SeatPoint turns a table
 * and seat number, both counted from 1, into a point of the grid and scrolls the grid on the way;
 * clicks and tips move the pointer to that point first. Who sits where is asked of the client's
 * records under its room lock, not of the picture.
 */
#include "HallGrid.h"

#include <cstring>

#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "DlgMain.h"
#include "HallGames.h"
#include "Linkhaven25/GameServerClient.h"
#include "NtMessage.h"
#include "UserTips.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace e2e {
namespace {

constexpr char kPrompt[] = "提示";

// The record on the seat, under the client's lock; false when it is empty.
template <typename Look>
bool OnSeat(Wirefold2::GameServerClient &client, int table, int seat, Look look)
{
    // Seat 1 is pUser[0], and numbers out of range count as an empty seat. The look runs with the
    // lock held, so it must not keep the record for later.
    client.LockRoomData();
    const Wirefold2::GSC_RoomData *room = table >= 1 && table <= client.GetRoomNums() && seat >= 1 &&
                                                  seat <= Wirefold2::GS_GAMEROOM_MAXUSERS
                                              ? client.GetRoomData(table)
                                              : nullptr;
    const Wirefold2::GS_UserData *user = room ? room->pUser[seat - 1] : nullptr;
    const bool yes = user && look(*user);
    client.UnlockRoomData();
    return yes;
}

}  // namespace

CWndHallView *GridOf(CDlgMain &dlg, UINT id)
{
    CWndGameHall *hall = HallWithId(dlg, id);
    return hall ? &hall->GetHallView() : nullptr;
}

POINT SeatPoint(CWndHallView &grid, int table, int seat)
{
    // The scroll has to come first, because the scroll position read below is part of the result.
    grid.ScrollToTable(table);
    const int columns = grid.GetColumns(), gap = grid.GetGap();
    // With 3 columns, table 5 gives column 4 % 3 = 1 and row 4 / 3 = 1, the middle of the second
    // row.
    const int column = (table - 1) % columns, row = (table - 1) / columns;
    const RECT &r = grid.GetSeatRect(seat);
    // The hover boxes of seats 1 and 2 of a 2-seat table, from the seat
    // rectangle's corner.
    const int dx = seat == 1 ? 39 + 23 : 8 + 16;
    // Seat 1 lands 62 right and 54 down of its rectangle's corner; another number is taken as seat
    // 2, at 24 and 51.
    const int dy = seat == 1 ? 29 + 25 : 30 + 21;
    return POINT{gap + column * (grid.GetCellWidth() + 2 * gap) + static_cast<int>(r.left) + dx,
                 row * grid.GetCellHeight() - grid.GetScrollPosition() + static_cast<int>(r.top) + dy};
}

bool ClickSeat(CWndHallView &grid, int table, int seat)
{
    const POINT p = SeatPoint(grid, table, seat);
    // If the pointer cannot be moved, no click is made.
    return platform::test::MoveMouse(grid.GetSafeHwnd(), p.x, p.y) &&
           platform::test::ClickAt(grid.GetSafeHwnd(), p.x, p.y);
}

bool RightClickSeat(CWndHallView &grid, int table, int seat)
{
    const POINT p = SeatPoint(grid, table, seat);
    if (!platform::test::MoveMouse(grid.GetSafeHwnd(), p.x, p.y))
        return false;
    ::SendMessage(grid.GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
    return true;
}

std::string TipOver(CWndHallView &grid, int table, int seat)
{
    const POINT p = SeatPoint(grid, table, seat);
    if (!platform::test::MoveMouse(grid.GetSafeHwnd(), p.x, p.y))
        return std::string();
    // The timer message is sent by hand, so the tip is brought up to date without waiting for a
    // real tick.
    grid.SendMessage(WM_TIMER, CWndHallView::TIMER_VIEW, 0);
    CUserTips *tip = grid.GetTips();
    if (!tip || !tip->IsWindowVisible())
        return std::string();
    return tip->m_strNickName.GetString();
}

bool SeatedAt(Wirefold2::GameServerClient &client, int table, int seat, const char *name)
{
    return OnSeat(client, table, seat, [name](const Wirefold2::GS_UserData &user) {
        // Whole names are compared: "ann" does not match "anna". The size stops the comparison at
        // the end of the field.
        return std::strncmp(user.szName, name, sizeof user.szName) == 0;
    });
}

bool IAmAt(Wirefold2::GameServerClient &client, int table, int seat, bool watching)
{
    client.LockRoomData();
    const Wirefold2::GS_UserData *me = client.GetMyUserData();
    const bool at = me->wTableID == table && me->bStation == seat && me->IsWatcher() == watching;
    client.UnlockRoomData();
    return at;
}

bool TablePlays(Wirefold2::GameServerClient &client, int table)
{
    client.LockRoomData();
    // A table number out of range reads as a table that does not play.
    const Wirefold2::GSC_RoomData *room = table >= 1 && table <= client.GetRoomNums() ? client.GetRoomData(table)
                                                                                      : nullptr;
    const bool plays = room && room->bPlaying;
    client.UnlockRoomData();
    return plays;
}

std::string TakeNotice()
{
    // The notice is found by class and title among the top-level windows, so the title must match
    // to the byte.
    HWND notice = ::FindWindow(kNtMessageClass, kPrompt);
    if (!notice)
        return std::string();
    // The text is read before the window is destroyed and is cut at 511 bytes. Closing the notice
    // keeps a later call from reading it again.
    char buffer[512] = {};
    ::GetWindowText(::GetDlgItem(notice, NTMESSAGE_TEXT_ID), buffer, sizeof buffer);
    ::DestroyWindow(notice);
    return buffer;
}

bool GrabGrid(CWndHallView &grid, const std::string &path)
{
    // Starting from table 1 makes the picture independent of earlier scrolling by SeatPoint.
    grid.ScrollToTable(1);
    grid.Draw(nullptr);
    platform::test::PumpFor(50);
    return platform::test::GrabWindow(grid.GetSafeHwnd(), path.c_str());
}

}  // namespace e2e
