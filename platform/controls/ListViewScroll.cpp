// The list view's scrolling: by program (whole rows in report view, whole
// columns in list view), by scroll bar and by wheel.
#include "controls/ListViewProc.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "controls/ScrollRequest.h"
#include "win32/WinUser.h"

namespace platform::lv {

// Turns scroll requests from programs, scroll bars and the wheel into pixel moves of the pane. The
// step depends on the view: a row's height in report view, a column's width in list view, an
// item's height or a fixed step elsewhere. Relative moves go through ScrollBy, scroll bar targets
// through ScrollTo. Sizes used as a step are raised to at least 1, so an empty list cannot cause a
// division by zero.
LRESULT ListViewProc::OnEnsureVisible(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    if (!m_l->Valid(idx))
        return FALSE;
    m_l->EnsureVisible(idx, lParam != 0);
    return TRUE;
}

LRESULT ListViewProc::OnScroll(WPARAM wParam, LPARAM lParam)
{
    int dx = static_cast<int>(static_cast<INT_PTR>(wParam));
    int dy = static_cast<int>(lParam);
    if (m_l->Report() && dy != 0) {
        // Whole rows, rounded away from zero.
        const int rh = std::max(1, m_l->RowHeight());
        // With rows of 20 pixels, dy = -25 gives (25 + 19) / 20 = 2 rows and so -40. This keeps
        // the vertical offset on a row boundary.
        const int rows = (std::abs(dy) + rh - 1) / rh;
        dy = (dy < 0 ? -rows : rows) * rh;
    }
    // In list view dx counts columns, not pixels: 2 with columns of 150 pixels moves by 300.
    if (m_l->View() == LVS_LIST)
        dx *= std::max(1, m_l->ItemRect(0).width());
    m_l->ScrollBy(dx, dy);
    return TRUE;
}

LRESULT ListViewProc::OnRelayout(WPARAM, LPARAM)
{
    m_l->Relayout();
    return TRUE;
}

LRESULT ListViewProc::Scrolled(bool vertical, WPARAM wParam, LPARAM lParam)
{
    // A nonzero lParam names a separate scroll bar control; the list's own bars send 0.
    if (lParam)
        return Default(vertical ? WM_VSCROLL : WM_HSCROLL, wParam, lParam);
    const int code = LOWORD(wParam);
    const int pos = static_cast<int>(HIWORD(wParam));
    const QRect area = m_l->ItemArea();
    int line = 16;
    int page = area.width();
    int unit = 1;  // what a thumb position counts
    if (vertical) {
        if (m_l->Report()) {
            line = std::max(1, m_l->RowHeight());
            // A page is the number of full rows that fit, but at least one: a height of 110 with
            // rows of 20 gives 100.
            page = std::max(1, area.height() / line) * line;
            // The thumb position counts rows here, so position 7 with rows of 20 becomes offset
            // 140.
            unit = line;
        } else {
            line = std::max(1, m_l->ItemRect(0).height());
            page = std::max(line, area.height());
        }
    } else if (m_l->View() == LVS_LIST) {
        line = std::max(1, m_l->ItemRect(0).width());
        page = std::max(line, (area.width() / line) * line);
    }
    const int offset = vertical ? m_l->scrollY : m_l->scrollX;
    // An empty result means that this code asks for no movement.
    const std::optional<int> target = ScrollRequestTarget(code, offset, line, page, pos * unit);
    if (!target)
        return 0;
    if (vertical)
        m_l->ScrollTo(m_l->scrollX, *target);
    else
        m_l->ScrollTo(*target, m_l->scrollY);
    return 0;
}

LRESULT ListViewProc::OnVScroll(WPARAM wParam, LPARAM lParam) { return Scrolled(true, wParam, lParam); }

LRESULT ListViewProc::OnHScroll(WPARAM wParam, LPARAM lParam) { return Scrolled(false, wParam, lParam); }

LRESULT ListViewProc::OnMouseWheel(WPARAM wParam, LPARAM)
{
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // Rolling forward gives a positive delta, and the minus makes it a move back towards the
    // start: 240 gives -6, which is six rows, or two columns in list view after the division by 3.
    const int lines = -(delta / WHEEL_DELTA) * 3;
    if (lines) {
        if (m_l->View() == LVS_LIST)
            m_l->ScrollBy(lines / 3 * std::max(1, m_l->ItemRect(0).width()), 0);
        else
            m_l->ScrollBy(0, lines * std::max(1, m_l->Report() ? m_l->RowHeight() : m_l->ItemRect(0).height()));
    }
    return 0;
}

}  // namespace platform::lv
