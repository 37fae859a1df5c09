/*
 * Hosts engine windows in a child window that either shows its part of a shared graph or owns a
 * graph of its own size. The engine rectangle says which part of the back screen the window shows,
 * so mouse points gain its top-left on the way in and Render takes it off on the way out. Drawing
 * goes to the back screen first and from there to the window. The splitter variant adds a scroll
 * position kept within its content.
 */
#include "Ostrel/CZWnd.h"

#include <algorithm>

#include "MouseRoute.h"

IMPLEMENT_DYNAMIC(CZWnd, CWnd)
IMPLEMENT_DYNAMIC(CZSplitterWnd, CZWnd)

BEGIN_MESSAGE_MAP(CZWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSELEAVE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CZWnd::CZWnd() = default;

CZWnd::CZWnd(ZGraph *graph) : m_pGraph(graph) {}

CZWnd::CZWnd(HINSTANCE hInstance, ZGraph *graph) : m_hInstance(hInstance), m_pGraph(graph) {}

CZWnd::~CZWnd()
{
    // Detach the engine windows first, while the graph still exists. A shared graph is left to its
    // owner.
    m_zWnd.Init(nullptr, nullptr);
    if (m_bOwnGraph)
        delete m_pGraph;
}

void CZWnd::SetGraph(ZGraph *graph)
{
    if (m_bOwnGraph)
        delete m_pGraph;
    m_bOwnGraph = false;
    m_pGraph = graph;
    m_zWnd.Init(m_hWnd, m_pGraph);
}

// Stores right and bottom as exclusive edges: (10, 20, 100, 50) becomes {10, 20, 110, 70}.
void CZWnd::SetEngineRect(int x, int y, int width, int height) { m_rcEngine = RECT{x, y, x + width, y + height}; }

int CZWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_pGraph) {
        // Made without a shared graph: one of its own, the window's size.
        m_pGraph = new ZGraph;
        m_bOwnGraph = true;
        m_pGraph->Init(m_hWnd, lpCreateStruct ? lpCreateStruct->cx : 1, lpCreateStruct ? lpCreateStruct->cy : 1);
    }
    // A rectangle set before creation is kept. Otherwise an own graph starts at (0, 0), as it
    // holds just this window, while a shared one uses the window's position in its parent.
    if (m_rcEngine.right <= m_rcEngine.left && lpCreateStruct)
        SetEngineRect(m_bOwnGraph ? 0 : lpCreateStruct->x, m_bOwnGraph ? 0 : lpCreateStruct->y, lpCreateStruct->cx,
                      lpCreateStruct->cy);
    m_zWnd.Init(m_hWnd, m_pGraph);
    return 0;
}

void CZWnd::Draw(RECT *rect)
{
    if (!m_pGraph)
        return;
    RECT r = rect ? *rect : m_rcEngine;
    m_zWnd.Draw(m_pGraph->GetBackScreen(), &r);
    Render(&r);
}

void CZWnd::Render(const RECT *rect)
{
    if (!m_pGraph || !m_hWnd)
        return;
    RECT r = rect ? *rect : m_rcEngine;
    // With an engine rectangle {100, 50, 300, 150}, a request for {80, 60, 180, 200} is cut to
    // {100, 60, 180, 150} and lands at (0, 10) of the window.
    r = RECT{std::max(r.left, m_rcEngine.left), std::max(r.top, m_rcEngine.top), std::min(r.right, m_rcEngine.right),
             std::min(r.bottom, m_rcEngine.bottom)};
    if (r.left >= r.right || r.top >= r.bottom)
        return;
    m_pGraph->RenderTo(m_hWnd, r, r.left - m_rcEngine.left, r.top - m_rcEngine.top,
                       m_area.IsEmpty() ? nullptr : &m_area);
}

void CZWnd::Redraw(const RECT &dirty) { ostrel::RedrawDirty(*this, dirty); }

void CZWnd::OnPaint()
{
    CWnd::OnPaint();
    Draw(nullptr);
}

void CZWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (cx <= 0 || cy <= 0)
        return;
    // The top-left stays, since it is the window's place on the back screen. A shared graph is not
    // resized here.
    m_rcEngine.right = m_rcEngine.left + cx;
    m_rcEngine.bottom = m_rcEngine.top + cy;
    if (m_bOwnGraph && m_pGraph)
        m_pGraph->Resize(cx, cy);
}

void CZWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    Redraw(
        ostrel::RouteMouseMove(m_hWnd, m_bTrackingMouse, m_zWnd, point.x + m_rcEngine.left, point.y + m_rcEngine.top));
    CWnd::OnMouseMove(nFlags, point);
}

void CZWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    Redraw(m_zWnd.LButtonDown(point.x + m_rcEngine.left, point.y + m_rcEngine.top));
    CWnd::OnLButtonDown(nFlags, point);
}

void CZWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    Redraw(m_zWnd.LButtonUp(point.x + m_rcEngine.left, point.y + m_rcEngine.top));
    CWnd::OnLButtonUp(nFlags, point);
}

void CZWnd::OnMouseLeave()
{
    Redraw(ostrel::RouteMouseLeave(m_bTrackingMouse, m_zWnd));
    CWnd::OnMouseLeave();
}

void CZWnd::OnDestroy()
{
    CWnd::OnDestroy();
    // Only the window handle is dropped; the graph pointer stays until SetGraph or the destructor.
    m_zWnd.Init(nullptr, m_pGraph);
}

void CZSplitterWnd::SetScrollSize(int contentHeight)
{
    m_nContent = std::max(0, contentHeight);
    // Setting the same position again pulls it back when the content got shorter.
    SetScrollPos(m_nPos);
}

int CZSplitterWnd::GetMaxScrollPos() const
{
    const int visible = static_cast<int>(m_rcEngine.bottom - m_rcEngine.top);
    // Content of 500 in a visible height of 200 scrolls up to 300; content that fits gives 0,
    // which keeps the clamp range valid.
    return std::max(0, m_nContent - visible);
}

void CZSplitterWnd::SetScrollPos(int pos) { m_nPos = std::clamp(pos, 0, GetMaxScrollPos()); }

bool CZSplitterWnd::ScrollBy(int delta)
{
    const int old = m_nPos;
    // At 290 of 300, a delta of 50 stops at 300 and answers true; a second call moves nothing and
    // answers false.
    SetScrollPos(m_nPos + delta);
    return m_nPos != old;
}
