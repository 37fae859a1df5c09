// The web browser placeholder: a child window that remembers its address.
#include "mfc/WebBrowser.h"

#include "mfc/DC.h"
#include "platform/WindowClasses.h"

namespace {

platform::ControlClassRegistrar s_browser(WC_WEBBROWSER, []() -> CWnd * { return new CIe_main; });

}  // namespace

IMPLEMENT_DYNAMIC(CIe_main, CWnd)

BEGIN_MESSAGE_MAP(CIe_main, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CIe_main::CIe_main() = default;
CIe_main::~CIe_main() = default;

BOOL CIe_main::Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID)
{
    return CWnd::Create(WC_WEBBROWSER, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CIe_main::Navigate(LPCTSTR url)
{
    m_url = url ? url : "";
    ++m_navigations;
    if (m_hWnd)
        Invalidate();
}

RECT CIe_main::PlacedRect() const
{
    RECT r{0, 0, 0, 0};
    if (!m_hWnd)
        return r;
    ::GetWindowRect(m_hWnd, &r);
    if (HWND parent = ::GetParent(m_hWnd)) {
        POINT tl{r.left, r.top};
        POINT br{r.right, r.bottom};
        ::ScreenToClient(parent, &tl);
        ::ScreenToClient(parent, &br);
        r = RECT{tl.x, tl.y, br.x, br.y};
    }
    return r;
}

void CIe_main::Place(const RECT &r)
{
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
}

LONG CIe_main::GetLeft() const { return PlacedRect().left; }
LONG CIe_main::GetTop() const { return PlacedRect().top; }
LONG CIe_main::GetWidth() const
{
    const RECT r = PlacedRect();
    return r.right - r.left;
}
LONG CIe_main::GetHeight() const
{
    const RECT r = PlacedRect();
    return r.bottom - r.top;
}

void CIe_main::SetLeft(LONG left)
{
    RECT r = PlacedRect();
    Place(RECT{left, r.top, left + (r.right - r.left), r.bottom});
}

void CIe_main::SetTop(LONG top)
{
    RECT r = PlacedRect();
    Place(RECT{r.left, top, r.right, top + (r.bottom - r.top)});
}

void CIe_main::SetWidth(LONG width)
{
    RECT r = PlacedRect();
    Place(RECT{r.left, r.top, r.left + width, r.bottom});
}

void CIe_main::SetHeight(LONG height)
{
    RECT r = PlacedRect();
    Place(RECT{r.left, r.top, r.right, r.top + height});
}

void CIe_main::OnPaint()
{
    CPaintDC dc(this);
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    CBrush frame(RGB(160, 170, 190));
    dc.FrameRect(&client, &frame);
}
