// CWndHallAD: the advert pop-up of the main window.
#include "WndHallAD.h"

#include "Ostrel/Debug.h"
#include "mfc/MessageMap.h"
#include "win32/Gdi.h"
#include "win32/Icon.h"
#include "win32/WinUser.h"

IMPLEMENT_DYNCREATE(CWndHallAD, CFrameWnd)

BEGIN_MESSAGE_MAP(CWndHallAD, CFrameWnd)
    ON_WM_CREATE()
    ON_WM_NCHITTEST()
    ON_WM_NCPAINT()
END_MESSAGE_MAP()

CWndHallAD::CWndHallAD(CWnd *parent)
{
    // The window class is registered with no class icon; the menu-coloured brush fills whatever
    // the view does not cover.
    const LPCTSTR cls = ::AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_MENU));
    const RECT empty{0, 0, 0, 0};
    if (!Create(cls, "HallAD", WS_POPUP, empty, parent))
        Debug("CWndHallAD: 广告窗口创建失败");
}

CWndHallAD::~CWndHallAD()
{
    // The window goes here, while m_view is still a live member.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CWndHallAD::PreCreateWindow(CREATESTRUCT &cs)
{
    if (!CFrameWnd::PreCreateWindow(cs))
        return FALSE;
    // Set after the base call, so that the frame's default caption and sizing border do not
    // survive.
    cs.style = static_cast<LONG>(WS_POPUP);
    cs.dwExStyle = WS_EX_WINDOWEDGE;
    return TRUE;
}

int CWndHallAD::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const RECT empty{0, 0, 0, 0};
    // An empty rectangle is enough: the view has the first pane id, so RecalcLayout stretches it
    // over the client area. Returning -1 makes Create fail.
    if (!m_view.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, empty, this, IDC_VIEW)) {
        Debug("CWndHallAD: 广告页面创建失败");
        return -1;
    }
    RecalcLayout();
    return 0;
}

void CWndHallAD::Navigate(const char *url) { m_view.Navigate(url); }

// With every point counted as client area, the frame cannot be dragged or sized.
LRESULT CWndHallAD::OnNcHitTest(CPoint) { return HTCLIENT; }

void CWndHallAD::OnNcPaint() {}
