/*
 * Keeps a play window's picture of my table current and links it with the client, the seats'
 * avatars and the game dialog. Client notifications arrive as a window message and go to the
 * virtual OnClientMsg, where three codes refresh the stored nicknames. Those names are written
 * under the window's lock, while user records stay with the client and are looked up under its
 * locks. Window destruction and the destructor both stop the timer and drop the avatar slots.
 */
#include "WndGame.h"

#include <cstring>

#include "DlgGame.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/ZGraph.h"
#include "WndGameAvatar.h"
#include "win32/Icon.h"

using Wirefold2::GameServerClient;
using Wirefold2::GS_UserData;

IMPLEMENT_DYNAMIC(CWndGame, CZWnd)

BEGIN_MESSAGE_MAP(CWndGame, CZWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_PAINT()
    ON_MESSAGE(WM_GSCLIENT_NOTIFY, OnGsClientNotify)
END_MESSAGE_MAP()

CWndGame::CWndGame(GameCreator *creator, ZGraph *graph) : CZWnd(graph), m_pCreator(creator) {}

CWndGame::~CWndGame()
{
    KillTimer();
    ReleaseAvatars();
}

void CWndGame::Draw(RECT *rect)
{
    ZGraph *graph = GetGraph();
    if (!graph)
        return;
    RECT r = rect ? *rect : m_rcEngine;
    // The whole engine rectangle is wiped even when `rect` is smaller; only the widgets and Render
    // are given `rect`.
    graph->GetBackScreen()->Clear(m_rcEngine.left, m_rcEngine.top, m_rcEngine.right - m_rcEngine.left,
                                  m_rcEngine.bottom - m_rcEngine.top, 0);
    m_zWnd.Draw(graph->GetBackScreen(), &r);
    Render(&r);
}

// An override that neither passes these codes on nor calls RefreshUserNames itself leaves the
// stored names stale.
long CWndGame::OnClientMsg(WPARAM code, LPARAM)
{
    switch (static_cast<DWORD>(code)) {
    case Wirefold2::GSC_COMEINROOM_OK:
    case Wirefold2::GSC_USER_SEAT:
    case Wirefold2::GSC_ROOM_USERS_EX: RefreshUserNames(); break;
    default: break;
    }
    return 0;
}

void CWndGame::LoadRes() { m_bLoad = true; }

void CWndGame::ReleaseRes() { m_bLoad = false; }

void CWndGame::ConfigGame() {}

bool CWndGame::CanClose() { return true; }

int CWndGame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CZWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The derived class is complete by now, so the virtual call reaches the module's LoadRes; from
    // the constructor it would reach the base's.
    if (!m_bLoadedOnce) {
        m_bLoadedOnce = true;
        LoadRes();
    }
    m_bLoad = true;
    // A window made again starts with fresh avatar slots.
    ReleaseAvatars();
    return 0;
}

void CWndGame::OnDestroy()
{
    // The timer's function must not run on a window that is going.
    KillTimer();
    CZWnd::OnDestroy();
    ReleaseAvatars();
}

// The engine draws the window; nothing to paint here beyond validating it.
void CWndGame::OnPaint() { CZWnd::OnPaint(); }

void CWndGame::OnLButtonDown(UINT nFlags, CPoint point)
{
    CZWnd::OnLButtonDown(nFlags, point);
    // Avatars work in back-screen coordinates: with m_rcEngine.left at 200, a click at x = 30 is
    // offered as 230.
    for (auto &avatar : m_pAvatar)
        if (avatar)
            avatar->OnLButtonDown(ToX(point.x), ToY(point.y));
}

void CWndGame::OnMouseMove(UINT nFlags, CPoint point)
{
    CZWnd::OnMouseMove(nFlags, point);
    bool over = false;
    for (auto &avatar : m_pAvatar)
        if (avatar && avatar->OnMouseMove(ToX(point.x), ToY(point.y)))
            over = true;
    ::SetCursor(::LoadCursor(nullptr, over ? IDC_HAND : IDC_ARROW));
}

LRESULT CWndGame::OnGsClientNotify(WPARAM wParam, LPARAM lParam) { return OnClientMsg(wParam, lParam); }

// Stop ends a download before its slot is deleted. Emptied slots are skipped by a second call, and
// DrawUser makes new ones on demand.
void CWndGame::ReleaseAvatars()
{
    for (auto &avatar : m_pAvatar) {
        if (avatar)
            avatar->Stop();
        avatar.reset();
    }
}

void CWndGame::RefreshUserNames()
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client)
        return;
    // The window's lock comes first, then the room lock. Code already holding the room lock must
    // not wait for the window's, or two threads could block each other.
    ZAutoLock window(m_lock);
    client->LockRoomData();
    const int table = client->GetMyRoomID();
    if (client->RoomStationIsValid(table, 1))
        if (const Wirefold2::GSC_RoomData *room = client->GetRoomData(table))
            for (int seat = 1; seat <= MAX_SEATS; ++seat)
                if (const GS_UserData *user = room->pUser[seat - 1])
                    m_strUserName[seat - 1] = CString(
                        user->szNickName, static_cast<int>(strnlen(user->szNickName, sizeof user->szNickName)));
    client->UnlockRoomData();
}

const char *CWndGame::GetSafeUserName(int seat) const
{
    if (!IsSeat(seat))
        return "";
    // Points into the stored string, so a later refresh of this seat can invalidate it.
    return m_strUserName[seat - 1];
}

GS_UserData *CWndGame::GetUserData(int seat)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client || !IsSeat(seat))
        return nullptr;
    // The room lock covers only the lookup. The pointer outlives it, so a caller takes the
    // user-list lock before this call and keeps it until done with the record, as GetUserNameA
    // does.
    client->LockRoomData();
    GS_UserData *user = nullptr;
    const int table = client->GetMyRoomID();
    if (client->RoomStationIsValid(table, seat))
        if (Wirefold2::GSC_RoomData *room = client->GetRoomData(table))
            user = room->pUser[seat - 1];
    client->UnlockRoomData();
    return user;
}

CString CWndGame::GetUserNameA(int seat)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client)
        return CString();
    client->LockUserList();
    CString name;
    if (const GS_UserData *user = GetUserData(seat))
        name = CString(user->szNickName, static_cast<int>(strnlen(user->szNickName, sizeof user->szNickName)));
    client->UnlockUserList();
    return name;
}

int CWndGame::StationToLocal(int station)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client || !IsSeat(station))
        return -1;
    return client->StationToLocal(station);
}

bool CWndGame::IsHideLeft() const
{
    const CDlgGame *dlg = m_pCreator ? m_pCreator->m_pDlgGame : nullptr;
    return dlg && dlg->IsHideLeft();
}

void CWndGame::Active()
{
    if (CDlgGame *dlg = m_pCreator ? m_pCreator->m_pDlgGame : nullptr)
        dlg->FlashDlg();
}

void CWndGame::AddChat(const char *text, BYTE r, BYTE g, BYTE b)
{
    CDlgGame *dlg = m_pCreator ? m_pCreator->m_pDlgGame : nullptr;
    // The dialog object can exist without a window; the line is then dropped.
    if (text && dlg && dlg->GetSafeHwnd())
        dlg->AddChat(text, r, g, b);
}
