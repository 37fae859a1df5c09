// CWndHallView: the hover boxes, sitting down and entering a table, and the
// search highlight of a found seat.
#include <algorithm>
#include <cstring>

#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HttpKellixRequest.h"
#include "Linkhaven25/GameServerClient.h"
#include "NtMessage.h"
#include "SeatRules.h"
#include "UserRelation.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

constexpr char kPrompt[] = "提示";
constexpr char kConfirmSit[] = "请确认是否坐下";
constexpr char kUnwelcomeTail[] = "已经设置为不受欢迎，您要与他/她坐在一桌吗？";
constexpr int kNoticeSeconds = 10;

// The hover box of seats 1 to 4, from the seat rectangle's left and from its
// visible top.
struct HoverBox {
    // The order is across, then down: {39, 46, 29, 50} starts 39 to the right and is 46 wide,
    // starts 29 down and is 50 high.
    int x, w, y, h;
};
constexpr HoverBox kHoverBoxes[] = {{39, 46, 29, 50}, {8, 32, 30, 42}, {2, 40, 53, 70}, {28, 44, 53, 70}};
// The length of the table above; HoverTest does not look at seats beyond it.
constexpr int kHoverSeats = 4;
// The game whose seat pictures sit elsewhere in the cell.
constexpr WORD kShiftedGame = 14;
// In that game the box of seat 2 moves 37 to the right, the others 30 to the left.
constexpr int kShiftSeat2 = 37;
constexpr int kShiftOthers = -30;


// The messenger's room link; without the messenger it does nothing.
void MessengerChangeRoom(CDlgMain *main, const CString &room)
{
    if (HttpKellixRequest *request = main ? main->GetKellixRequest() : nullptr)
        request->ChangeRoom(room);
}

}  // namespace

// While a hall window exists its client is the one used, even if that is null. Callers must be
// ready for null.
GameServerClient *CWndHallView::Client() const
{
    if (!m_pCreator)
        return nullptr;
    return m_pCreator->m_pWndHall ? m_pCreator->m_pWndHall->GetClient() : m_pCreator->m_pClient;
}

CWndGameHall *CWndHallView::Hall() const { return m_pCreator ? m_pCreator->m_pWndHall : nullptr; }

bool CWndHallView::HallLoggedIn() const { return Hall() && Hall()->IsLoginOK(); }

HWND CWndHallView::DlgGameWindow() const
{
    return m_pCreator && m_pCreator->m_pDlgGame ? m_pCreator->m_pDlgGame->GetSafeHwnd() : nullptr;
}

// Compares addresses and does not read the grid, so it can be asked about one that is already
// destroyed. The handle alone would not do, as Windows may give it to a new window. Callers take
// the handle before the step that could end the grid.
bool CWndHallView::StillHere(const CWndHallView *grid, HWND self)
{
    return self && ::IsWindow(self) && CWnd::FromHandlePermanent(self) == grid;
}

// Writes the hover pair at the first seat whose box holds the mouse and otherwise leaves it alone;
// Draw has set it to zero before the first cell.
void CWndHallView::HoverTest(int table, int x, int y)
{
    // The cell in the grid's client coordinates, where the mouse is kept.
    const RECT &engine = GetEngineRect();
    const int left = x - static_cast<int>(engine.left);
    const int top = y - static_cast<int>(engine.top);
    const int bottom = ClientHeight();
    const bool shifted = m_pCreator && m_pCreator->m_param.serverData.GetNameID() == kShiftedGame;
    const int seats = static_cast<int>(std::min<long>(m_nMaxUsers, kHoverSeats));
    for (int seat = 1; seat <= seats; ++seat) {
        const RECT &r = m_rcSeat[seat - 1];
        // The box hangs from the part of the seat in view. For seat 1 with its top at -20 it
        // starts at 0 + 29, not at 9.
        const int visibleTop = std::max(top + static_cast<int>(r.top), 0);
        const int visibleBottom = std::min(top + static_cast<int>(r.bottom), bottom);
        if (visibleBottom <= visibleTop)
            continue;
        const HoverBox &box = kHoverBoxes[seat - 1];
        const int shift = shifted ? (seat == 2 ? kShiftSeat2 : kShiftOthers) : 0;
        const int bx = left + static_cast<int>(r.left) + box.x + shift;
        const int by = visibleTop + box.y;
        // The edges do not count: a box at 100 with a width of 46 takes 101 to 145.
        if (m_nMouseX > bx && m_nMouseX < bx + box.w && m_nMouseY > by && m_nMouseY < by + box.h) {
            m_nHoverTable = table;
            m_nHoverSeat = seat;
            return;
        }
    }
}

// Collects the facts about me and the seat under the lock, lets ChooseSeatAction decide, and
// carries out its steps afterwards. The steps may open boxes or change rooms, so they run without
// the lock.
void CWndHallView::SitDown(long table, long seat)
{
    GameServerClient *client = Client();
    if (!table || !seat || !client)
        return;
    SeatClick click;
    bool known = false;
    client->LockRoomData();
    const long seats = std::min<long>(m_nMaxUsers, GS_GAMEROOM_MAXUSERS);
    // A table or seat out of range gives no record, and the call ends without a word.
    const GSC_RoomData *room = table >= 1 && table <= client->GetRoomNums() && seat >= 1 && seat <= seats
                                   ? client->GetRoomData(static_cast<int>(table))
                                   : nullptr;
    if (room) {
        const GS_UserData *me = client->GetMyUserData();
        const GS_UserData *user = room->pUser[seat - 1];
        const GSC_RoomData *mine = me->wTableID ? client->GetRoomData(me->wTableID) : nullptr;
        click.atTable = me->wTableID != 0;
        // Either sign is enough: my own state, or a game running at my table.
        click.playing = me->IsPlaying() || (mine && mine->bPlaying);
        click.watching = me->IsWatcher();
        click.ownTable = me->wTableID == table;
        // Seat numbers repeat from table to table, so the seat is mine only at my own table.
        click.ownSeat = click.ownTable && me->bStation == seat;
        click.occupied = user != nullptr;
        click.occupantPlays = user && user->IsPlaying();
        click.rights = me->dwRights;
        known = true;
    }
    client->UnlockRoomData();
    if (!known)
        return;
    click.dialogOpen = DlgGameWindow() != nullptr;
    const SeatAction action = ChooseSeatAction(click);
    // A notice replaces all steps.
    if (action.notice) {
        NtMessage(action.notice, kPrompt, kNoticeSeconds, NTMESSAGE_NOTICE, 1);
        return;
    }
    const HWND self = GetSafeHwnd();
    if (action.steps & SEAT_CHANGE)
        if (CWndGameHall *hall = Hall())
            hall->ChangeRoom(table, seat);
    if (action.steps & SEAT_ASK_THEN_CHANGE) {
        // A refusal here ends the whole call; at the entering step below it only skips the
        // entering.
        if (!CanEnterTable(table))
            return;
        if (CWndGameHall *hall = Hall())
            hall->ChangeRoom(table, seat);
    }
    if ((action.steps & SEAT_ASK_THEN_ENTER) && CanEnterTable(table))
        EnterSelectedTable();
    // Asked again, because the steps before may have destroyed the grid.
    if ((action.steps & SEAT_SHOW_DIALOG) && StillHere(this, self))
        if (const HWND dlg = DlgGameWindow())
            ::ShowWindow(dlg, SW_SHOWNOACTIVATE);
}

// Asks the user only if somebody at the table is unwelcome. Without a client, with a table out of
// range or with nobody unwelcome the answer is yes at once.
bool CWndHallView::CanEnterTable(long table)
{
    GameServerClient *client = Client();
    if (!client)
        return true;
    CString nick;
    bool unwelcome = false;
    client->LockRoomData();
    if (table >= 1 && table <= client->GetRoomNums()) {
        if (const GSC_RoomData *room = client->GetRoomData(static_cast<int>(table))) {
            const GS_UserData *me = client->GetMyUserData();
            // By index: the table record is packed, its seats are not aligned.
            for (int seat = 0; seat < GS_GAMEROOM_MAXUSERS; ++seat) {
                const GS_UserData *user = room->pUser[seat];
                if (user && IsUnwelcome(*me, user->dwUserID)) {
                    // The first one found is enough; the box names this player only. The name is
                    // copied, as the record may change after the unlock.
                    nick = SeatNickName(*user);
                    unwelcome = true;
                    break;
                }
            }
        }
    }
    client->UnlockRoomData();
    if (!unwelcome)
        return true;
    // The lock is not held over the box: the client's threads go on meanwhile.
    const HWND self = GetSafeHwnd();
    const int answer = ::MessageBox(self, nick + kUnwelcomeTail, kConfirmSit, MB_OKCANCEL);
    // A grid destroyed while the box was open counts as a no, so that the caller does not go on to
    // enter a table with it.
    if (answer != IDOK || !StillHere(this, self))
        return false;
    // Repaints during the box may have moved the hover pair to wherever the mouse was, so it is
    // set to the selected seat again.
    m_nHoverTable = m_nSelTable;
    m_nHoverSeat = m_nSelSeat;
    return true;
}

// Game A, server B and table 5 give "A-B-第5桌". A null name counts as empty.
CString CWndHallView::RoomLinkText(const char *gameName, const char *serverName, long table)
{
    CString number;
    number.Format("%ld", table);
    // Texts of the servers go in as they are, never as a format.
    return CString(gameName ? gameName : "") + "-" + (serverName ? serverName : "") + "-第" + number + "桌";
}

void CWndHallView::EnterSelectedTable()
{
    GameServerClient *client = Client();
    if (!client || !m_nSelTable || !m_nSelSeat || m_bEntering)
        return;
    client->LockRoomData();
    const bool atTable = client->GetMyUserData()->wTableID != 0;
    client->UnlockRoomData();
    if (atTable)
        return;
    const ServerData &server = m_pCreator->m_param.serverData;
    // The length is bounded by the field, which may be full and without a closing zero.
    const CString serverName(server.szName, static_cast<int>(strnlen(server.szName, sizeof server.szName)));
    CDlgMain *main = m_pCreator->m_param.pDlgMain;
    const CString game = main ? main->GetGameName(server.GetNameID()) : CString();
    MessengerChangeRoom(main, RoomLinkText(game, serverName, m_nSelTable));
    client->ComeInRoom(static_cast<int>(m_nSelTable), static_cast<int>(m_nSelSeat));
    // Blocks further requests from here until the flag is cleared, as SetTableCount does.
    m_bEntering = 1;
}

void CWndHallView::ShowFind(long table, long seat)
{
    // Set before scrolling, so that the repaint in ScrollToTable already draws the highlight.
    SetHighlight(table, seat, FIND_TICKS);
    ScrollToTable(static_cast<int>(table));
}

void CWndHallView::ShowFindAndSit(long table, long seat)
{
    ShowFind(table, seat);
    // Set after ShowFind, whose repaint has found the hover pair anew from the mouse position.
    m_nHoverTable = table;
    m_nHoverSeat = seat;
    SitDownFound();
}

void CWndHallView::SitDownFound()
{
    if (!HallLoggedIn() || !m_nHighlightTable || !m_nHighlightSeat || !Client())
        return;
    // The found seat becomes the selection, because entering and the unwelcome question read it
    // from there.
    m_nSelTable = m_nHighlightTable;
    m_nSelSeat = m_nHighlightSeat;
    SitDown(m_nSelTable, m_nSelSeat);
}

LRESULT CWndHallView::OnGotoSeat(WPARAM table, LPARAM seat)
{
    GameServerClient *client = Client();
    if (!client || !table || !seat)
        return 0;
    // Only a table of the server and a seat of its tables.
    const long t = static_cast<long>(table);
    const long s = static_cast<long>(seat);
    // Checked before the selection changes, so a message with a bad table or seat leaves it as it
    // was.
    if (t < 1 || t > client->GetRoomNums() || s < 1 || s > std::min<long>(m_nMaxUsers, GS_GAMEROOM_MAXUSERS))
        return 0;
    m_nSelTable = t;
    m_nSelSeat = s;
    SitDown(t, s);
    return 0;
}
