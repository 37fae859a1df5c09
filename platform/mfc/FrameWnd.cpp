// CFrameWnd: a plain window that keeps its pane over its client area.
#include "mfc/FrameWnd.h"

#include "mfc/MessageMap.h"
#include "win32/WinUser.h"

// DYNCREATE also lets the run-time class create a frame by default construction; the bar classes
// below only get type information.
IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CControlBar, CWnd)
IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

const RECT CFrameWnd::rectDefault{0, 0, 0, 0};

CFrameWnd::CFrameWnd() = default;
CFrameWnd::~CFrameWnd() = default;

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                       LPCTSTR, DWORD dwExStyle, CCreateContext *)
{
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, 0);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // The pane is recognised by its child id alone; a frame without such a child has nothing to
    // lay out.
    HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    if (!pane)
        return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    ::MoveWindow(pane, 0, 0, client.right - client.left, client.bottom - client.top, TRUE);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Runs after the base handler on each WM_SIZE, so the pane follows the frame's client area.
    RecalcLayout();
}
