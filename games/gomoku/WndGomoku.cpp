#include "WndGomoku.h"

#include <algorithm>
#include <cmath>

#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZGraph.h"

namespace {

using Wirefold2::GameServerClient;

const WORD kWood = rgb(222, 184, 120);
const WORD kLine = rgb(90, 60, 30);
const WORD kBlack = rgb(20, 20, 20);
const WORD kWhite = rgb(245, 245, 240);
const WORD kMark = rgb(210, 30, 30);
const WORD kText = rgb(40, 30, 20);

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
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CWndGomoku::CWndGomoku(GameCreator *creator, ZGraph *graph) : CWndGame(creator, graph) {}

CWndGomoku::~CWndGomoku() = default;

bool CWndGomoku::IAmWatcher()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client)
        return false;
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
    if (!client || IAmWatcher() || client->GetMyRoomID() == 0)
        return 0;
    const int seat = client->GetMyStation();
    return seat == GomokuBoard::BLACK || seat == GomokuBoard::WHITE ? seat : 0;
}

long CWndGomoku::OnClientMsg(WPARAM code, LPARAM data)
{
    CWndGame::OnClientMsg(code, data);
    switch (static_cast<DWORD>(code)) {
    case Wirefold2::GSC_GAME_START:
        m_board.Start();
        m_bReported = false;
        break;
    case Wirefold2::GSC_GAME_END:
    case Wirefold2::GSC_GAME_OVER:
        // The server ended it (agreed result, a player left, a game master).
        m_board.Stop();
        break;
    case Wirefold2::GSC_LEFTROOM_OK: m_board.Clear(); break;
    case Wirefold2::GSC_GAME_DATA: TakeGameData(); break;
    case Wirefold2::GSC_TABLE_USER_COMEIN: HandBoardTo(data); break;
    case Wirefold2::GSC_COMEINROOM_OK:
    case Wirefold2::GSC_MYDATA_CHANGED: break;  // my seat or readiness: the status line changes
    default: return 0;
    }
    if (GetSafeHwnd())
        Draw(nullptr);
    return 0;
}

void CWndGomoku::TakeGameData()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client)
        return;
    const bool watcher = IAmWatcher();
    Wirefold2::GSC_GameData record{};
    while (client->GetGameData(&record) == 0) {
        const int size = static_cast<int>(std::min<DWORD>(record.dwSize, Wirefold2::GS_GAMEDATA_MAX));
        if (m_board.Apply(record.bStation, record.bData, size, watcher) == GomokuBoard::MOVED)
            ReportEnd();
    }
}

void CWndGomoku::ReportEnd()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client || m_bReported || m_board.IsRunning() || (!m_board.Winner() && !m_board.IsDraw()) || !MySeat())
        return;
    m_bReported = true;
    client->SendGameEnd(m_board.Winner());
}

// Seat 1 keeps the board every watcher starts from; the snapshot goes to the
// whole table, and only watchers take it.
void CWndGomoku::HandBoardTo(LPARAM comer)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    const auto *user = reinterpret_cast<const Wirefold2::GS_UserData *>(comer);
    if (!client || !user || MySeat() != GomokuBoard::BLACK)
        return;
    client->LockUserList();
    const bool watcher = user->IsWatcher();
    client->UnlockUserList();
    if (!watcher)
        return;
    BYTE snapshot[GomokuBoard::BOARD_BYTES];
    client->SendGameData(snapshot, m_board.EncodeBoard(snapshot));
}

GomokuGeometry CWndGomoku::Geometry() const
{
    return GomokuGeometry{m_rcEngine.right - m_rcEngine.left, m_rcEngine.bottom - m_rcEngine.top};
}

void CWndGomoku::Draw(RECT *rect)
{
    ZGraph *graph = GetGraph();
    if (!graph)
        return;
    ZSprite *back = graph->GetBackScreen();
    const int left = m_rcEngine.left, top = m_rcEngine.top;
    back->Clear(left, top, m_rcEngine.right - left, m_rcEngine.bottom - top, kWood);

    const GomokuGeometry g = Geometry();
    for (int i = 0; i < GomokuBoard::SIZE; ++i) {
        back->DrawLine(left + g.PointX(0), top + g.PointY(i), left + g.PointX(GomokuBoard::SIZE - 1), top + g.PointY(i),
                       kLine);
        back->DrawLine(left + g.PointX(i), top + g.PointY(0), left + g.PointX(i), top + g.PointY(GomokuBoard::SIZE - 1),
                       kLine);
    }
    const int r = g.Cell() * 9 / 20;
    for (int y = 0; y < GomokuBoard::SIZE; ++y)
        for (int x = 0; x < GomokuBoard::SIZE; ++x) {
            const int stone = m_board.At(x, y);
            if (stone == GomokuBoard::EMPTY)
                continue;
            const int cx = left + g.PointX(x), cy = top + g.PointY(y);
            Disc(back, cx, cy, r, kLine);
            Disc(back, cx, cy, r - 1, stone == GomokuBoard::BLACK ? kBlack : kWhite);
        }
    if (m_board.LastX() >= 0)
        Disc(back, left + g.PointX(m_board.LastX()), top + g.PointY(m_board.LastY()), std::max(1, r / 4), kMark);

    const int seat = MySeat();
    const char *status;
    if (m_board.IsRunning())
        status = m_board.Turn() == seat ? "轮到您下棋"
                                        : (m_board.Turn() == GomokuBoard::BLACK ? "轮到黑方" : "轮到白方");
    else if (m_board.Winner())
        status = m_board.Winner() == GomokuBoard::BLACK ? "黑方胜" : "白方胜";
    else if (m_board.IsDraw())
        status = "和棋";
    else if (seat)
        status = IAmReady() ? "等待对手准备" : "点击棋盘准备开始";
    else
        status = IAmWatcher() ? "观战中" : "";
    back->Print(12, left + 8, top + 6, kText, status);
    if (seat)
        back->Print(12, left + 120, top + 6, kText, seat == GomokuBoard::BLACK ? "您执黑" : "您执白");

    Render(rect);
}

void CWndGomoku::OnLButtonDown(UINT nFlags, CPoint point)
{
    CWndGame::OnLButtonDown(nFlags, point);
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    const int seat = MySeat();
    if (!client || !seat)
        return;
    if (!m_board.IsRunning()) {
        client->SendReady(TRUE);
        return;
    }
    const GomokuGeometry g = Geometry();
    const int x = g.CellX(point.x), y = g.CellY(point.y);
    if (!m_board.CanPlace(seat, x, y))
        return;
    BYTE move[GomokuBoard::MOVE_BYTES];
    if (!client->SendGameData(move, GomokuBoard::EncodeMove(x, y, move)))
        return;
    m_board.Place(seat, x, y);
    ReportEnd();
    Draw(nullptr);
}
