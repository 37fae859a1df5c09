/*
 * Shows a small popup with one player's figures beside the pointer over the table grid. The
 * constructor creates the window hidden; SetUser copies what is to be shown, ShowAt places and
 * shows it, and painting draws from the copied members alone. SetUser should come before ShowAt,
 * or the tip appears with the previous player's figures. Hide, or a mouse move over the tip
 * itself, takes it away. The methods that touch the window check that it exists, since its
 * creation may fail.
 */
#include "UserTips.h"

#include <cstring>
#include <string_view>

#include "Ostrel/Debug.h"
#include "UserRelation.h"
#include "UserStats.h"
#include "platform/Dbcs.h"
#include "win32/Gdi.h"
#include "win32/Icon.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace {

// The flips are applied on top of this shift: a tip turned left starts 180 - 30 = 150 pixels left
// of the pointer, one turned up 240 - 30 = 210 above it.
constexpr int kShift = 30;      // from the pointer, right and down
constexpr int kFlipLeft = 180;  // when the tip would cross the grid's right edge
constexpr int kFlipUp = 240;    // when it would cross the grid's bottom edge
constexpr int kLineLeft = 10;
constexpr int kLineRight = 120;
constexpr int kFirstLine = 22;
constexpr int kLineStep = 20;
constexpr int kLines = 7;

using SetLayeredWindowAttributesProc = BOOL(WINAPI *)(HWND, COLORREF, BYTE, DWORD);

}  // namespace

IMPLEMENT_DYNAMIC(CUserTips, CWnd)

BEGIN_MESSAGE_MAP(CUserTips, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CUserTips::CUserTips(CWnd *pParent)
{
    LPCTSTR windowClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    if (CreateEx(0, windowClass, "UserTips", WS_POPUP, 100, 100, kWidth, kHeight,
                 pParent ? pParent->GetSafeHwnd() : nullptr, nullptr)) {
        // Looked up at run time: a system without layered windows has no
        // such export, and the tip stays opaque there.
        HMODULE user32 = ::GetModuleHandle("User32.DLL");
        const auto setLayered = reinterpret_cast<SetLayeredWindowAttributesProc>(
            user32 ? ::GetProcAddress(user32, "SetLayeredWindowAttributes") : nullptr);
        if (setLayered) {
            // The layered style has to be set first; the opacity call fails on a window without
            // it.
            ModifyStyleEx(0, WS_EX_LAYERED);
            setLayered(m_hWnd, 0, kOpacity, LWA_ALPHA);
        }
    } else {
        Debug("CUserTips::CUserTips() the tip window could not be made");
    }
    m_font.CreateFont(12, 0, 0, 0, 500, FALSE, FALSE, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                      DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "宋体");
}

CUserTips::~CUserTips()
{
    if (::IsWindow(m_hWnd))
        DestroyWindow();
}

// Takes copies of the values, so the caller's records need not outlive the call. A window that
// exists is marked for repainting, whether or not it is showing.
void CUserTips::SetUser(WORD wTable, const Wirefold2::GS_UserData &user, const Wirefold2::BaseUserData &me)
{
    m_wTable = wTable;
    m_dwUserID = user.dwUserID;
    // A nickname that fills its field has no terminator: cut it, whole
    // characters only, to the field's text length.
    const std::string_view nick(user.szNickName, strnlen(user.szNickName, sizeof user.szNickName));
    // strnlen keeps the read inside the field, and CutBytes leaves one byte less than the field's
    // size without splitting a double-byte character.
    m_strNickName = CString(user.szNickName, static_cast<int>(platform::CutBytes(nick, sizeof user.szNickName - 1)));
    m_lScore = user.lScore;
    m_lSilver = user.lSilver;
    m_dwWin = user.dwWin;
    m_dwLoss = user.dwLoss;
    m_dwDraw = UserDraws(user);
    m_wNetSpeed = user.wNetSpeed;
    m_bEscapeRate = user.bEscapeRate;
    // Wins are part of the sum they are divided by, so the rate is at most 100 and fits a BYTE.
    m_bWinRate = static_cast<BYTE>(UserWinRate(user));
    m_bDropRate = user.bDropRate;
    m_nRelation = UserRelation(me, user.dwUserID);
    if (::IsWindow(m_hWnd))
        Invalidate(FALSE);
}

// Works in the grid's client coordinates and tests each axis by itself, so near the bottom right
// corner the tip flips both ways.
CPoint CUserTips::Placement(CPoint ptMouse, const CRect &rcGrid)
{
    CPoint corner(ptMouse.x + kShift, ptMouse.y + kShift);
    if (corner.x + kWidth > rcGrid.right)
        corner.x -= kFlipLeft;
    if (corner.y + kHeight > rcGrid.bottom)
        corner.y -= kFlipUp;
    return corner;
}

void CUserTips::ShowAt(CWnd *pGrid, CPoint ptMouse)
{
    if (!::IsWindow(m_hWnd) || !pGrid || !::IsWindow(pGrid->GetSafeHwnd()))
        return;
    CRect rcGrid;
    pGrid->GetClientRect(&rcGrid);
    CPoint corner = Placement(ptMouse, rcGrid);
    // Converted after Placement, which compares with the client rectangle; a popup window is
    // positioned in screen coordinates.
    pGrid->ClientToScreen(&corner);
    // SWP_NOACTIVATE leaves the focus where it is while the pointer moves over the grid.
    SetWindowPos(nullptr, corner.x, corner.y, kWidth, kHeight, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Invalidate(FALSE);
}

void CUserTips::Hide()
{
    if (::IsWindow(m_hWnd) && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

void CUserTips::Draw(CDC *pDC)
{
    CRect rc;
    GetClientRect(&rc);
    CBrush black(RGB(0, 0, 0));
    pDC->FrameRect(&rc, &black);
    // Windows draws a dotted pen of this kind only at a width of 1.
    CPen dotted(PS_DOT, 1, RGB(0, 0, 0));
    CPen *oldPen = pDC->SelectObject(&dotted);
    for (int i = 0; i < kLines; ++i) {
        // The rules run from y = 22 to 22 + 6 x 20 = 142, each 12 pixels below the top of a text
        // row.
        pDC->MoveTo(kLineLeft, kFirstLine + i * kLineStep);
        pDC->LineTo(kLineRight, kFirstLine + i * kLineStep);
    }
    // The old pen goes back before dotted is destroyed, since a GDI object must not be deleted
    // while a device context holds it.
    pDC->SelectObject(oldPen);

    CFont *oldFont = pDC->SelectObject(&m_font);
    const COLORREF oldColor = pDC->SetTextColor(RGB(0, 0, 0));
    CString text;
    // Captures text by reference, so each call draws what was formatted last.
    const auto line = [&](int x, int y) { pDC->TextOut(x, y, text); };
    text.Format("桌号:%d", m_wTable);
    line(10, 10);
    text.Format("玩家ID:%d", static_cast<int>(m_dwUserID));
    line(10, 30);
    text.Format("昵称:%s", static_cast<const char *>(m_strNickName));
    line(10, 50);
    text.Format("积分:%d", static_cast<int>(m_lScore));
    line(10, 70);
    text.Format("银子:%d", static_cast<int>(m_lSilver));
    line(10, 90);
    text.Format("赢:%d", static_cast<int>(m_dwWin));
    line(10, 110);
    text.Format("输:%d", static_cast<int>(m_dwLoss));
    line(50, 110);
    text.Format("平:%d", static_cast<int>(m_dwDraw));
    line(90, 110);
    text.Format("网速:%d", m_wNetSpeed);
    line(10, 130);
    text.Format("逃跑率:%d%c", m_bEscapeRate, '%');
    line(60, 130);
    text.Format("胜率:%d%c", m_bWinRate, '%');
    line(10, 150);
    text.Format("掉线率:%d%c", m_bDropRate, '%');
    line(60, 150);
    // The relation gets a row of its own in red; for a player in neither list it is left out.
    if (m_nRelation != USER_RELATION_NONE) {
        pDC->SetTextColor(RGB(255, 0, 0));
        text = m_nRelation == USER_RELATION_FRIEND ? "我的好友" : "黑名单里的人";
        line(10, 165);
    }
    pDC->SetTextColor(oldColor);
    pDC->SelectObject(oldFont);
}

void CUserTips::OnPaint()
{
    // CPaintDC also validates the update region; without it Windows would keep sending paint
    // messages.
    CPaintDC dc(this);
    Draw(&dc);
}

void CUserTips::OnMouseMove(UINT, CPoint)
{
    // The tip never stands under the pointer.
    Hide();
}
