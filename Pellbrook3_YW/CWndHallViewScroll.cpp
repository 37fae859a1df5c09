// CWndHallView: the geometry of the cells, the table count, the scroll bar
// and the wheel.
#include <algorithm>

#include "CWndHallView.h"
#include "Ostrel/ZSprite.h"
#include "win32/WinUser.h"

// Works out how many cells fit side by side, how many rows the tables fill and how far they
// scroll, from the size of m_sprNormal and the client area. A new table count or window size goes
// through UpdateRange first, because SetPosition cuts each position to the m_nScrollMax found
// there. Bar, wheel and search moves all end in SetPosition, which moves the bar and repaints.
// Without the picture the cells have no size and the grid counts as one column.
int CWndHallView::GetCellWidth() const { return m_sprNormal ? m_sprNormal->GetWidth() : 0; }

int CWndHallView::GetCellHeight() const { return m_sprNormal ? m_sprNormal->GetHeight() : 0; }

int CWndHallView::ClientWidth() const
{
    RECT r{};
    // No window or a failed query gives 0, which Draw takes as nothing to draw.
    return GetSafeHwnd() && ::GetClientRect(GetSafeHwnd(), &r) ? static_cast<int>(r.right - r.left) : 0;
}

int CWndHallView::ClientHeight() const
{
    RECT r{};
    return GetSafeHwnd() && ::GetClientRect(GetSafeHwnd(), &r) ? static_cast<int>(r.bottom - r.top) : 0;
}

int CWndHallView::GetColumns() const
{
    const int w = GetCellWidth();
    // At least one column, since the row count and ScrollToTable divide by it.
    return w > 0 ? std::max(1, ClientWidth() / w) : 1;
}

int CWndHallView::GetGap() const
{
    const int w = GetCellWidth();
    const int client = ClientWidth();
    // A client narrower than a cell has its one column at the left edge.
    if (w <= 0 || client < w)
        return 0;
    // Shares the leftover width among both sides of each column: 1000 pixels with cells of 300
    // give three columns, 100 left over and a gap of 100 / 6 = 16.
    return (client % w) / (2 * GetColumns());
}

void CWndHallView::SetTableCount(int tables)
{
    m_nTables = std::max(0, tables);
    UpdateRange();
    // A new count starts at the top again. This does not repaint; that is left to the caller.
    m_nScrollPos = 0;
    ::SetScrollPos(GetSafeHwnd(), SB_VERT, 0, TRUE);
    // Lets EnterSelectedTable send a request again.
    m_bEntering = 0;
}

void CWndHallView::UpdateRange()
{
    const int columns = GetColumns();
    // Rounded up: 10 tables in three columns take 4 rows.
    m_nRows = m_nTables / columns + (m_nTables % columns ? 1 : 0);
    const int total = m_nRows * GetCellHeight();
    const int client = ClientHeight();
    // If all rows fit, the empty range makes Windows hide the bar.
    if (total <= client) {
        m_nScrollMax = 0;
        ::SetScrollRange(GetSafeHwnd(), SB_VERT, 0, 0, TRUE);
    } else {
        const int page = (total - client + SCROLL_SLACK) / 10;
        m_nScrollMax = total - client + SCROLL_SLACK;
        // Windows lets the thumb travel only to the range's end less the page plus one. The page
        // is therefore added to the end, which keeps m_nScrollMax within reach.
        SCROLLINFO info{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE,
                        0,
                        page - client + total + SCROLL_SLACK,
                        static_cast<UINT>(page),
                        0,
                        0};
        ::SetScrollInfo(GetSafeHwnd(), SB_VERT, &info, TRUE);
    }
}

void CWndHallView::ScrollToTable(int table)
{
    // Brings the table's row to the top: table 8 in three columns is in row 7 / 3 = 2. Numbers
    // below 1 count as table 1.
    SetPosition(GetCellHeight() * ((std::max(table, 1) - 1) / GetColumns()));
}

void CWndHallView::SetPosition(int pos)
{
    m_nScrollPos = std::clamp(pos, 0, std::max(0, m_nScrollMax));
    ::SetScrollPos(GetSafeHwnd(), SB_VERT, m_nScrollPos, TRUE);
    Repaint();
}

void CWndHallView::OnSize(UINT nType, int cx, int cy)
{
    CZSplitterWnd::OnSize(nType, cx, cy);
    // The range follows the size and the position stays within it. The bar
    // showing or hiding changes the size again: that second WM_SIZE is
    // taken as it is.
    if (m_bInSize || cx <= 0 || cy <= 0)
        return;
    m_bInSize = true;
    UpdateRange();
    m_bInSize = false;
    // Only a position beyond the new end is moved, which also repaints.
    if (m_nScrollPos > m_nScrollMax)
        SetPosition(m_nScrollMax);
}

void CWndHallView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar *)
{
    const int cell = GetCellHeight();
    const int client = ClientHeight();
    // A page is the client height in whole rows.
    const int page = cell > 0 ? client / cell * cell : client;
    int pos = m_nScrollPos;
    switch (nSBCode) {
    case SB_LINEUP: pos = std::max(0, pos - LINE_STEP); break;
    // The outer bound keeps the position at 0 when there is nothing to scroll.
    case SB_LINEDOWN: pos = std::max(0, std::min(pos + LINE_STEP, m_nScrollMax - 1)); break;
    case SB_PAGEUP: pos = std::max(0, pos - page); break;
    case SB_PAGEDOWN: pos = std::min(pos + page, m_nScrollMax); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = static_cast<int>(nPos); break;
    // Other codes, such as the end of scrolling, neither move nor repaint.
    default: return;
    }
    SetPosition(pos);
}

BOOL CWndHallView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    // One fixed step per message, whatever the size of the delta; a positive one scrolls up.
    SetPosition(m_nScrollPos + (zDelta <= 0 ? WHEEL_STEP : -WHEEL_STEP));
    return TRUE;
}

RECT CWndHallView::GetScrollBarRect() const
{
    RECT window{};
    RECT client{};
    if (!GetSafeHwnd() || !::GetWindowRect(GetSafeHwnd(), &window) || !::GetClientRect(GetSafeHwnd(), &client))
        return RECT{0, 0, 0, 0};
    // The window is wider than its client area by the bar: 517 against 500 gives 17. With the
    // engine rectangle at 100 the bar then spans 600 to 617.
    const int barWidth = static_cast<int>((window.right - window.left) - client.right);
    if (barWidth <= 0)
        return RECT{0, 0, 0, 0};
    const RECT &engine = GetEngineRect();
    return RECT{engine.left + client.right, engine.top, engine.left + client.right + barWidth,
                engine.top + client.bottom};
}
