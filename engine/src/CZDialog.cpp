/*
 * Gives a dialog a graph of its own and a set of engine windows drawn on it. The graph is made
 * once the dialog has a window, at initialisation or at a usable size message, and goes away with
 * that window. Painting draws the engine windows onto the back screen and then copies it to the
 * dialog. Mouse messages go to the engine windows first, and the rectangle they answer is redrawn
 * before the base class gets the message.
 */
#include "Ostrel/CZDialog.h"

#include "MouseRoute.h"
#include "Ostrel/Debug.h"

IMPLEMENT_DYNAMIC(CZDialog, CDialog)

BEGIN_MESSAGE_MAP(CZDialog, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CZDialog::CZDialog() = default;

CZDialog::CZDialog(UINT nIDTemplate, CWnd *pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}

CZDialog::~CZDialog() { Release(); }

void CZDialog::EnsureGraph()
{
    if (m_pGraph || !m_hWnd)
        return;
    RECT client{0, 0, 0, 0};
    GetClientRect(&client);
    m_pGraph = new ZGraph;
    // A graph that fails to start is dropped again, so m_pGraph is either null or ready for use,
    // and a later call tries anew.
    if (m_pGraph->Init(m_hWnd, client.right - client.left, client.bottom - client.top) != S_OK) {
        delete m_pGraph;
        m_pGraph = nullptr;
        return;
    }
    m_zWnd.Init(m_hWnd, m_pGraph);
}

BOOL CZDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    EnsureGraph();
    return TRUE;
}

void CZDialog::Release()
{
    // The engine windows let go of the graph before it is deleted. Clearing the pointer lets the
    // destructor call this again after OnDestroy.
    m_zWnd.Init(nullptr, nullptr);
    delete m_pGraph;
    m_pGraph = nullptr;
}

void CZDialog::Draw(RECT *rect)
{
    if (!m_pGraph)
        return;
    m_zWnd.Draw(m_pGraph->GetBackScreen(), rect);
    Render(rect);
}

void CZDialog::Render(const RECT *rect)
{
    if (m_pGraph)
        m_pGraph->Render(rect, m_area.IsEmpty() ? nullptr : &m_area);
}

void CZDialog::Redraw(const RECT &dirty) { ostrel::RedrawDirty(*this, dirty); }

void CZDialog::OnPaint()
{
    CDialog::OnPaint();
    Draw(nullptr);
}

void CZDialog::OnSize(UINT nType, int cx, int cy)
{
    CDialog::OnSize(nType, cx, cy);
    // A minimised dialog reports size 0 x 0; the back screen then keeps its old size and content.
    if (cx > 0 && cy > 0) {
        EnsureGraph();
        if (m_pGraph)
            m_pGraph->Resize(cx, cy);
    }
}

void CZDialog::OnMouseMove(UINT nFlags, CPoint point)
{
    Redraw(ostrel::RouteMouseMove(m_hWnd, m_bTrackingMouse, m_zWnd, point.x, point.y));
    CDialog::OnMouseMove(nFlags, point);
}

void CZDialog::OnLButtonDown(UINT nFlags, CPoint point)
{
    Redraw(m_zWnd.LButtonDown(point.x, point.y));
    CDialog::OnLButtonDown(nFlags, point);
}

void CZDialog::OnLButtonUp(UINT nFlags, CPoint point)
{
    Redraw(m_zWnd.LButtonUp(point.x, point.y));
    CDialog::OnLButtonUp(nFlags, point);
}

void CZDialog::OnMouseLeave()
{
    Redraw(ostrel::RouteMouseLeave(m_bTrackingMouse, m_zWnd));
    CDialog::OnMouseLeave();
}

void CZDialog::OnDestroy()
{
    CDialog::OnDestroy();
    Release();
}
