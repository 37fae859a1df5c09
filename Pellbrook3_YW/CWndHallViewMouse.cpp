// CWndHallView: the pointer over the grid (the hover cursor and the user
// tip of the seat under it), the mouse sampling of timer 1 and the left
// click on a seat.
#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "Linkhaven25/GameServerClient.h"
#include "NtMessage.h"
#include "UserTips.h"
#include "win32/Icon.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

constexpr char kPrompt[] = "提示";
constexpr char kMatchOnly[] = "本比赛服务器必须通过点击上面的'比赛'按钮才能进入游戏!";
constexpr int kNoticeSeconds = 10;

}  // namespace

void CWndHallView::OnMouseMove(UINT nFlags, CPoint point)
{
    // Stored before the repaint in FollowPointer, which tests the seats against this position.
    m_nMouseX = point.x;
    m_nMouseY = point.y;
    CZSplitterWnd::OnMouseMove(nFlags, point);
    FollowPointer();
}

// Sets the cursor on each call, but fills the tip only when the pointer reaches another seat. The
// tip pair remembers the seat last handled, so moves within one seat do not lock the room data
// again for the tip.
void CWndHallView::FollowPointer()
{
    // The hover pair is the repaint's: drawn for this position first.
    Repaint();
    const long table = m_nHoverTable;
    const long seat = m_nHoverSeat;
    if (!table || !seat || seat > MAX_SEATS) {
        ::SetCursor(m_hArrowCursor);
        // Forgotten on leaving, so that coming back to the same seat brings the tip up again.
        m_nTipTable = 0;
        m_nTipSeat = 0;
        if (m_pTips)
            m_pTips->Hide();
        return;
    }
    ::SetCursor(m_hHoverCursor ? m_hHoverCursor : m_hArrowCursor);
    if (table == m_nTipTable && seat == m_nTipSeat)
        return;
    // Noted before the seat is looked up, so an empty seat counts as handled too.
    m_nTipTable = table;
    m_nTipSeat = seat;
    if (!m_pTips)
        return;
    bool occupied = false;
    if (GameServerClient *client = Client()) {
        client->LockRoomData();
        const GSC_RoomData *room = table <= client->GetRoomNums() ? client->GetRoomData(static_cast<int>(table))
                                                                  : nullptr;
        if (const GS_UserData *user = room ? room->pUser[seat - 1] : nullptr) {
            // Filled under the lock, because both records are passed by reference from the
            // client's data; the window is shown after the unlock.
            m_pTips->SetUser(static_cast<WORD>(table), *user, *client->GetMyUserData());
            occupied = true;
        }
        client->UnlockRoomData();
    }
    if (occupied)
        m_pTips->ShowAt(this, CPoint(static_cast<int>(m_nMouseX), static_cast<int>(m_nMouseY)));
    else
        m_pTips->Hide();
}

// Only updates the stored position; the hover pair follows with the next repaint.
void CWndHallView::SampleCursor()
{
    // The pointer stays put while the rows scroll under it.
    POINT at{};
    if (!GetSafeHwnd() || !::GetCursorPos(&at))
        return;
    ::ScreenToClient(GetSafeHwnd(), &at);
    m_nMouseX = at.x;
    m_nMouseY = at.y;
}

void CWndHallView::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_nMouseX = point.x;
    m_nMouseY = point.y;
    Repaint();
    // Off the seats, or before the login, the click goes straight to the base class.
    if (HallLoggedIn() && m_nHoverTable && m_nHoverSeat && Client()) {
        if (m_pTips)
            m_pTips->Hide();
        // Here the click on a seat ends with the notice, and the selection stays as it was.
        if (m_bAMServer) {
            NtMessage(kMatchOnly, kPrompt, kNoticeSeconds, NTMESSAGE_NOTICE, 1);
            return;
        }
        m_nSelTable = m_nHoverTable;
        m_nSelSeat = m_nHoverSeat;
        // Taken beforehand: SitDown may open a box that runs messages, and the grid can be
        // destroyed meanwhile. In that case neither a member nor the base class may be touched.
        const HWND self = GetSafeHwnd();
        SitDown(m_nSelTable, m_nSelSeat);
        if (!StillHere(this, self))
            return;
    }
    CZSplitterWnd::OnLButtonDown(nFlags, point);
}
