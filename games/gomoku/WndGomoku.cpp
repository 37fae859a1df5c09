/*
 * Shows one table of five in a row and plays it: server notifications and mouse clicks change the
 * local board, and the board's state then decides what is drawn and allowed. OnClientMsg starts,
 * stops and feeds the game, while OnLButtonDown sends the player's own stones and places them;
 * both ways lead to ReportEnd and a redraw. The move clock, the ready button, the status line and
 * CanClose all depend on whether the board is running. The clock's thread only counts and posts a
 * message, so the drawing for a tick stays on the UI thread.
 */
#include "WndGomoku.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZGraph.h"
#include "mfc/Afx.h"

namespace {

using Wirefold2::GameServerClient;

const WORD kWood = rgb(222, 184, 120);
const WORD kLine = rgb(90, 60, 30);
const WORD kBlack = rgb(20, 20, 20);
const WORD kWhite = rgb(245, 245, 240);
const WORD kMark = rgb(210, 30, 30);
const WORD kText = rgb(40, 30, 20);
const WORD kBand = rgb(196, 156, 96);
const WORD kAway = rgb(110, 90, 70);

// A seat of the band below the board: head picture, face, then two lines.
constexpr int kAvatar = 40, kFace = 32, kGap = 4;

// Fills a disc row by row: the half width at dy is sqrt(r * r - dy * dy), cut to whole pixels.
// With r = 5 and dy = 3 it is sqrt(16) = 4, so the row starts at cx - 4 and is 9 pixels wide.
void Disc(ZSprite *target, int cx, int cy, int r, WORD colour)
{
    for (int dy = -r; dy <= r; ++dy) {
        const int half = static_cast<int>(std::sqrt(static_cast<double>(r * r - dy * dy)));
        target->Clear(cx - half, cy + dy, 2 * half + 1, 1, colour);
    }
}

}  // namespace

IMPLEMENT_DYNAMIC(CWndGomoku, CWndGame)

BEGIN_MESSAGE_MAP(CWndGomoku, CWndGame)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_GOMOKU_BTN, OnGomokuBtn)
    ON_MESSAGE(WM_GOMOKU_CLOCK, OnGomokuClock)
END_MESSAGE_MAP()

CWndGomoku::CWndGomoku(GameCreator *creator, ZGraph *graph) : CWndGame(creator, graph) {}

// The clock's function is this class's: it stops before this part goes.
CWndGomoku::~CWndGomoku() { KillTimer(); }

int CWndGomoku::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The base goes first; its -1 is passed on, which makes the window's creation fail.
    if (CWndGame::OnCreate(lpCreateStruct) == -1)
        return -1;
    const POINT at = ReadyPlace();
    // A button that fails to load is only logged and the window still opens: a click on the board
    // can ready the player as well.
    if (m_btnReady.LoadEx(GetGraph(), "gomoku\\ready.orq", at.x, at.y, IDC_BTN_READY, &m_zWnd, WM_GOMOKU_BTN) != 0)
        Debug("CWndGomoku::OnCreate() no ready button: gomoku\\ready.orq");
    UpdateReadyButton();
    return 0;
}

POINT CWndGomoku::ReadyPlace() const
{
    // With the engine's rectangle running from 0 to 640 across, the button starts at 640 - 6 - 64
    // = 570.
    return POINT{m_rcEngine.right - READY_RIGHT - READY_W, m_rcEngine.top + READY_TOP};
}

// The ready button keeps to the right edge.
void CWndGomoku::OnSize(UINT nType, int cx, int cy)
{
    CWndGame::OnSize(nType, cx, cy);
    const POINT at = ReadyPlace();
    m_btnReady.Move(at.x, at.y);
}

void CWndGomoku::OnDestroy()
{
    // Each tick posts to this window, so the clock stops before the base handles the destruction.
    StopClock();
    m_btnReady.Release();
    CWndGame::OnDestroy();
}

bool CWndGomoku::IAmWatcher()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client)
        return false;
    // The user record is read under the user-list lock and only the copied flag leaves it.
    client->LockUserList();
    const bool watcher = client->GetMyUserData()->IsWatcher();
    client->UnlockUserList();
    return watcher;
}

bool CWndGomoku::IAmReady()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client)
        return false;
    client->LockUserList();
    const bool ready = client->GetMyUserData()->IsReady();
    client->UnlockUserList();
    return ready;
}

int CWndGomoku::MySeat()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    // IAmWatcher answers false without a client, so the client is tested here on its own. A room
    // number of 0 counts as not being at a table.
    if (!client || IAmWatcher() || client->GetMyRoomID() == 0)
        return 0;
    const int seat = client->GetMyStation();
    // Any other station becomes 0, so callers can use the result as a plain yes or no.
    return seat == GomokuBoard::BLACK || seat == GomokuBoard::WHITE ? seat : 0;
}

long CWndGomoku::OnClientMsg(WPARAM code, LPARAM data)
{
    // The base gets every code, including those the switch below does not list.
    CWndGame::OnClientMsg(code, data);
    switch (static_cast<DWORD>(code)) {
    case Wirefold2::GSC_GAME_START:
        m_board.Start();
        // Lets ReportEnd send one result again for the new game.
        m_bReported = false;
        StartClock();
        break;
    case Wirefold2::GSC_GAME_END:
    case Wirefold2::GSC_GAME_OVER:
        // The server ended it (agreed result, a player left, a game master).
        m_board.Stop();
        StopClock();
        break;
    case Wirefold2::GSC_LEFTROOM_OK:
        m_board.Clear();
        StopClock();
        break;
    case Wirefold2::GSC_GAME_DATA: TakeGameData(); break;
    case Wirefold2::GSC_TABLE_USER_COMEIN: HandBoardTo(data); break;
    case Wirefold2::GSC_COMEINROOM_OK:
    case Wirefold2::GSC_USER_SEAT:
    case Wirefold2::GSC_ROOM_USERS_EX:
    case Wirefold2::GSC_TABLE_USER_LEFT:
    case Wirefold2::GSC_TABLE_USER_STATE:
    case Wirefold2::GSC_TABLE_USER_CUT:
    case Wirefold2::GSC_TABLE_USER_BACK:
    case Wirefold2::GSC_MYDATA_CHANGED: break;  // seats, names or readiness: the lines change
    // Codes not listed skip the button update and the redraw below.
    default: return 0;
    }
    UpdateReadyButton();
    if (GetSafeHwnd())
        Draw(nullptr);
    return 0;
}

void CWndGomoku::TakeGameData()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client)
        return;
    // Asked once; the answer holds for all records taken in this call.
    const bool watcher = IAmWatcher();
    Wirefold2::GSC_GameData record{};
    // One notification empties the queue: records are taken until GetGameData returns something
    // other than 0.
    while (client->GetGameData(&record) == 0) {
        // The size comes with the record, so it is checked before it is used as a length. For a
        // larger one the || below stops before IsWellFormed is called.
        const bool fits = record.dwSize <= static_cast<DWORD>(Wirefold2::GS_GAMEDATA_MAX);
        if (!fits || !GomokuBoard::IsWellFormed(record.bData, static_cast<int>(record.dwSize))) {
            Debug("CWndGomoku::TakeGameData() bad game data ignored: user %u, seat %u, %u bytes, kind %u",
                  static_cast<unsigned>(record.dwUserID), static_cast<unsigned>(record.bStation),
                  static_cast<unsigned>(record.dwSize), static_cast<unsigned>(record.dwSize ? record.bData[0] : 0));
            // Only the bad record is dropped; those queued behind it are still applied.
            continue;
        }
        // The sender's seat is taken from the record, and the board decides whether that seat may
        // do this. Only MOVED restarts the move's time and can end the game.
        if (m_board.Apply(record.bStation, record.bData, static_cast<int>(record.dwSize), watcher) ==
            GomokuBoard::MOVED) {
            m_nMoveSeconds = 0;
            ReportEnd();
        }
    }
    // A watcher's board may start from seat 1's snapshot.
    if (!m_board.IsRunning())
        StopClock();
    else if (!IsTimerRunning())
        StartClock();
}

void CWndGomoku::ReportEnd()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    // Goes on only for a seated player whose board has stopped with a winner or a draw. A game the
    // server ended before either sends nothing from here.
    if (!client || m_bReported || m_board.IsRunning() || (!m_board.Winner() && !m_board.IsDraw()) || !MySeat())
        return;
    // Set before sending, so a later call for the same game returns above.
    m_bReported = true;
    // A draw has no winner and goes out as 0.
    client->SendGameEnd(m_board.Winner());
}

// Seat 1 keeps the board every watcher starts from; the snapshot goes to the
// whole table, and only watchers take it.
void CWndGomoku::HandBoardTo(LPARAM comer)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    const auto *user = reinterpret_cast<const Wirefold2::GS_UserData *>(comer);
    // Only the black seat answers, otherwise both players would send the same snapshot.
    if (!client || !user || MySeat() != GomokuBoard::BLACK)
        return;
    client->LockUserList();
    const bool watcher = user->IsWatcher();
    client->UnlockUserList();
    if (!watcher)
        return;
    BYTE snapshot[GomokuBoard::BOARD_BYTES];
    // EncodeBoard runs while the arguments are evaluated, so the buffer is filled before
    // SendGameData gets it; its return value is the length.
    client->SendGameData(snapshot, m_board.EncodeBoard(snapshot));
}

GomokuGeometry CWndGomoku::Geometry() const
{
    // Only the size goes in, so the results count from the play area's corner. Draw adds left and
    // top to reach the back screen.
    return GomokuGeometry{m_rcEngine.right - m_rcEngine.left, m_rcEngine.bottom - m_rcEngine.top};
}

// Repaints the whole play area on the back screen whatever rect says; rect is only handed to the
// widgets and to Render at the end.
void CWndGomoku::Draw(RECT *rect)
{
    ZGraph *graph = GetGraph();
    if (!graph)
        return;
    ZSprite *back = graph->GetBackScreen();
    const int left = m_rcEngine.left, top = m_rcEngine.top;
    const int width = m_rcEngine.right - left;
    back->Clear(left, top, width, m_rcEngine.bottom - top, kWood);

    const GomokuGeometry g = Geometry();
    // The board is square, so one pass draws row i and column i together.
    for (int i = 0; i < GomokuBoard::SIZE; ++i) {
        back->DrawLine(left + g.PointX(0), top + g.PointY(i), left + g.PointX(GomokuBoard::SIZE - 1), top + g.PointY(i),
                       kLine);
        back->DrawLine(left + g.PointX(i), top + g.PointY(0), left + g.PointX(i), top + g.PointY(GomokuBoard::SIZE - 1),
                       kLine);
    }
    // A cell of 30 gives 270 / 20 = 13, a stone 27 pixels wide, which leaves 3 pixels between
    // neighbours.
    const int r = g.Cell() * 9 / 20;
    for (int y = 0; y < GomokuBoard::SIZE; ++y)
        for (int x = 0; x < GomokuBoard::SIZE; ++x) {
            const int stone = m_board.At(x, y);
            if (stone == GomokuBoard::EMPTY)
                continue;
            const int cx = left + g.PointX(x), cy = top + g.PointY(y);
            // The second disc is one pixel smaller and leaves a thin rim of the line colour around
            // the stone.
            Disc(back, cx, cy, r, kLine);
            Disc(back, cx, cy, r - 1, stone == GomokuBoard::BLACK ? kBlack : kWhite);
        }
    // A negative LastX means there is no last stone. The smallest cell, 8, gives r = 3 and r / 4 =
    // 0, so the mark is held at 1.
    if (m_bMarkLast && m_board.LastX() >= 0)
        Disc(back, left + g.PointX(m_board.LastX()), top + g.PointY(m_board.LastY()), std::max(1, r / 4), kMark);

    const int seat = MySeat();
    const char *status;
    // The order of the tests matters: a result stays on show ahead of the ready prompts, which
    // appear only when there is neither a running game nor a result.
    if (m_board.IsRunning())
        status = m_board.Turn() == seat ? "轮到您下棋"
                                        : (m_board.Turn() == GomokuBoard::BLACK ? "轮到黑方" : "轮到白方");
    else if (m_board.Winner())
        status = m_board.Winner() == GomokuBoard::BLACK ? "黑方胜" : "白方胜";
    else if (m_board.IsDraw())
        status = "和棋";
    else if (seat)
        status = IAmReady() ? "等待对手准备" : "点击准备开始";
    else
        status = IAmWatcher() ? "观战中" : "";
    back->Print(12, left + 8, top + 6, kText, status);
    if (seat)
        back->Print(12, left + 120, top + 6, kText, seat == GomokuBoard::BLACK ? "您执黑" : "您执白");

    const int band = top + g.SeatsTop();
    back->Clear(left, band, width, GomokuGeometry::SEATS_HEIGHT, kBand);
    DrawSeat(back, GomokuBoard::BLACK, left, band, width / 2);
    // The right half takes the odd pixel: a width of 641 splits into 320 and 321.
    DrawSeat(back, GomokuBoard::WHITE, left + width / 2, band, width - width / 2);

    // The engine's widgets (the ready button) over it all.
    RECT all = m_rcEngine;
    m_zWnd.Draw(back, rect ? rect : &all);
    Render(rect);
}

void CWndGomoku::DrawSeat(ZSprite *back, int seat, int left, int top, int width)
{
    // The head fills a box of kAvatar x kAvatar at the seat's corner.
    DrawUser(seat, left + kGap, top + kGap, 0, 0, kAvatar, kAvatar, 255, false, nullptr);
    DrawUserLogo(left + 2 * kGap + kAvatar, top + 2 * kGap, 0, 0, kFace, kFace, seat);
    const int textX = left + 3 * kGap + kAvatar + kFace;
    // For a half of width 320 at left 0 the text starts at 12 + 40 + 32 = 84 and gets 320 - 4 - 84
    // = 232 pixels; a very narrow window gets 0, not a negative width.
    const int textW = std::max(0, left + width - kGap - textX);
    // A player who stood up keeps his name here until someone else sits.
    const CString now = GetUserNameA(seat);
    // Three cases follow: no name at all shows the waiting text, a name without a present user
    // shows the kept name in the paler colour, and a present user shows the current name.
    const char *name = GetSafeUserName(seat);
    if (!*name)
        back->Print(12, textX, top + 8, kAway, "等待玩家", textW);
    else
        back->Print(12, textX, top + 8, now.IsEmpty() ? kAway : kText, now.IsEmpty() ? name : (const char *)now, textW);
    char line[48];
    const char *colour = seat == GomokuBoard::BLACK ? "黑方" : "白方";
    if (m_board.IsRunning() && m_board.Turn() == seat) {
        // Read once, as the clock's thread may raise it between two reads. 75 seconds print as
        // 1:15.
        const int seconds = GetMoveSeconds();
        std::snprintf(line, sizeof line, "%s  用时 %d:%02d", colour, seconds / 60, seconds % 60);
    } else if (!now.IsEmpty() && !m_board.IsRunning()) {
        std::snprintf(line, sizeof line, "%s  %s", colour, IsSeatReady(seat) ? "已准备" : "");
    } else {
        // Reached by the seat not to move during a game, and by an empty seat between games; the
        // note about leaving needs a kept name.
        std::snprintf(line, sizeof line, "%s%s", colour, !now.IsEmpty() || !*name ? "" : "  已离开");
    }
    const int disc = 5;
    Disc(back, textX + disc, top + 32, disc, kLine);
    Disc(back, textX + disc, top + 32, disc - 1, seat == GomokuBoard::BLACK ? kBlack : kWhite);
    back->Print(12, textX + 2 * disc + kGap, top + 26, kText, line, std::max(0, textW - 2 * disc - kGap));
}

bool CWndGomoku::IsSeatReady(int seat)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client)
        return false;
    client->LockUserList();
    // The record is used only while the list is locked. An empty seat gives null and counts as not
    // ready.
    const Wirefold2::GS_UserData *user = GetUserData(seat);
    const bool ready = user && user->IsReady();
    client->UnlockUserList();
    return ready;
}

bool CWndGomoku::CanClose() { return !m_board.IsRunning(); }

void CWndGomoku::ConfigGame()
{
    const int answer = AfxMessageBox("在最后一手棋上做标记吗？", MB_YESNO | MB_ICONQUESTION);
    // Only a clear No turns the mark off; any other answer leaves it on.
    m_bMarkLast = answer != IDNO;
    if (GetSafeHwnd())
        Draw(nullptr);
}

void CWndGomoku::SendReady()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    // Both the button and a click on the board come here, so the conditions are tested in this one
    // place.
    if (!client || !MySeat() || m_board.IsRunning())
        return;
    // The button is not hidden here; that waits for the next notification OnClientMsg handles.
    client->SendReady(TRUE);
}

LRESULT CWndGomoku::OnGomokuBtn(WPARAM wParam, LPARAM)
{
    if (wParam == IDC_BTN_READY)
        SendReady();
    return 0;
}

void CWndGomoku::UpdateReadyButton()
{
    if (!m_btnReady.IsLoaded())
        return;
    m_btnReady.Show(MySeat() != 0 && !m_board.IsRunning() && !IAmReady());
}

void CWndGomoku::StartClock()
{
    // Starting again always restarts the count. TakeGameData therefore calls this only when no
    // timer runs, or arriving data would set the time back.
    StopClock();
    m_nMoveSeconds = 0;
    SetTimer(static_cast<timerFunc>(&CWndGomoku::OnClock), CLOCK_MS);
}

void CWndGomoku::StopClock()
{
    // The timer goes first: in the other order a tick between the two lines could leave a count of
    // 1.
    KillTimer();
    m_nMoveSeconds = 0;
}

// On the timer's thread, under the window's lock: the count, then a redraw
// on the UI thread.
void CWndGomoku::OnClock()
{
    // The UI thread sets this count to 0 while the timer's thread raises it, hence the atomic.
    ++m_nMoveSeconds;
    ::PostMessage(m_hWnd, WM_GOMOKU_CLOCK, 0, 0);
}

LRESULT CWndGomoku::OnGomokuClock(WPARAM, LPARAM)
{
    // A tick posted before the game ended may arrive after it and is then ignored.
    if (m_board.IsRunning())
        Draw(nullptr);
    return 0;
}

void CWndGomoku::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWndGame::OnLButtonDown(nFlags, point);
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    const int seat = MySeat();
    if (!client || !seat)
        return;
    const GomokuGeometry g = Geometry();
    if (!m_board.IsRunning()) {
        // Besides the ready button, a click on the board readies too.
        if (point.y >= GomokuGeometry::STATUS_HEIGHT && point.y < g.SeatsTop())
            SendReady();
        // Without a running game a click never places a stone.
        return;
    }
    // In a 640 x 552 window the cell is 480 / 16 = 30 and Left is 110. A click at 168 gives 58 /
    // 30, rounded to column 2; one at 80 gives -1, which CanPlace has to refuse.
    const int x = g.CellX(point.x), y = g.CellY(point.y);
    if (!m_board.CanPlace(seat, x, y))
        return;
    BYTE move[GomokuBoard::MOVE_BYTES];
    // Sent before it is placed: if sending fails, the stone does not appear here either, and the
    // boards stay alike.
    if (!client->SendGameData(move, GomokuBoard::EncodeMove(x, y, move)))
        return;
    m_board.Place(seat, x, y);
    m_nMoveSeconds = 0;
    // Needs the stone already on the board, since it asks the board for the result.
    ReportEnd();
    if (!m_board.IsRunning())
        StopClock();
    Draw(nullptr);
}
