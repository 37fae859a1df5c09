// The tree view's mouse, keys, scrolling and focus: a click on a button
// opens or closes the item, on a row selects it; a double click opens or
// closes unless the parent takes NM_DBLCLK; a right click sends NM_RCLICK,
// then WM_CONTEXTMENU when the parent did not answer it; the arrow and page
// keys move the caret, Left and Right (and the keypad's - and +) close and
// open.
#include "controls/TreeViewProc.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "controls/ScrollRequest.h"
#include "win32/WinUser.h"

namespace platform::tv {

// Turns mouse, wheel, scroll bar, key and focus messages into calls on the tree state. Clicks are
// resolved by a hit test and keys by the caret's row, and both end in SelectCaret or Expand, which
// do their own notifying and layout. Wheel and scroll bar requests write an offset directly and
// let Relayout settle it. Focus changes and notifications can run parent code that destroys the
// tree, so Alive() is asked before the state is used again.
LRESULT TreeViewProc::ButtonDown(UINT message, LPARAM lParam)
{
    if (::IsWindowVisible(m_hwnd))
        ::SetFocus(m_hwnd);
    // Taking the focus sends NM_SETFOCUS to the parent, whose handler may destroy the tree.
    if (!m_tree.Alive())
        return 0;
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    UINT flags = 0;
    const HTREEITEM hit = m_tree.HitTest(pt, &flags);
    const Id id = hit ? IdOf(hit) : 0;
    NMHDR hdr{};
    if (message == WM_RBUTTONDOWN) {
        // A non-zero answer means the parent dealt with the click. Otherwise the context menu
        // message follows, with the point in screen coordinates as WM_CONTEXTMENU expects.
        if (!m_tree.Notify(NM_RCLICK, hdr) && m_tree.Alive()) {
            POINT screen = pt;
            ::ClientToScreen(m_hwnd, &screen);
            ::SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd),
                          MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        }
        return 0;
    }
    const DWORD style = static_cast<DWORD>(::GetWindowLong(m_hwnd, GWL_STYLE));
    // With TVS_FULLROWSELECT the indent and the space right of the label count as the row too;
    // without it only the item itself does.
    const bool onRow = (flags & TVHT_ONITEM) ||
                       ((style & TVS_FULLROWSELECT) && (flags & (TVHT_ONITEMINDENT | TVHT_ONITEMRIGHT)));
    if (message == WM_LBUTTONDOWN) {
        if (id && (flags & TVHT_ONITEMBUTTON))
            m_tree.Expand(id, TVE_TOGGLE, true);
        else if (id && onRow)
            m_tree.SelectCaret(id, TVC_BYMOUSE);
        // NM_CLICK goes out after the toggle or the selection, so the parent sees the new state.
        // Either step may have ended the tree.
        if (m_tree.Alive())
            m_tree.Notify(NM_CLICK, hdr);
        return 0;
    }
    // Double click.
    if (id && (flags & TVHT_ONITEMBUTTON)) {
        // The second press of a quick pair on a button arrives as a double click. It toggles like
        // a single one, so fast clicking loses no press, and NM_DBLCLK is not sent.
        m_tree.Expand(id, TVE_TOGGLE, true);
        return 0;
    }
    if (!m_tree.Notify(NM_DBLCLK, hdr) && m_tree.Alive() && id && onRow)
        m_tree.Expand(id, TVE_TOGGLE, true);
    return 0;
}

LRESULT TreeViewProc::OnLButtonDown(WPARAM, LPARAM lParam) { return ButtonDown(WM_LBUTTONDOWN, lParam); }
LRESULT TreeViewProc::OnLButtonDblClk(WPARAM, LPARAM lParam) { return ButtonDown(WM_LBUTTONDBLCLK, lParam); }
LRESULT TreeViewProc::OnRButtonDown(WPARAM, LPARAM lParam) { return ButtonDown(WM_RBUTTONDOWN, lParam); }
// Button releases stop here. Default handling of WM_RBUTTONUP would produce another WM_CONTEXTMENU
// besides the one ButtonDown sends.
LRESULT TreeViewProc::OnButtonUp(WPARAM, LPARAM) { return 0; }

LRESULT TreeViewProc::OnMouseWheel(WPARAM wParam, LPARAM)
{
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // A positive delta means the wheel turned away from the user, which scrolls up, hence the
    // minus sign. A delta of 240 gives -6 rows.
    const int lines = -(delta / WHEEL_DELTA) * 3;
    if (lines) {
        m_tree.top = std::clamp(m_tree.top + lines, 0, m_tree.MaxTop());
        m_tree.Relayout();
    }
    return 0;
}

LRESULT TreeViewProc::Scrolled(bool vertical, WPARAM wParam, LPARAM lParam)
{
    // A non-zero lParam names a scroll bar control as the sender, so the message is not about this
    // window's own bars.
    if (lParam)
        return Default(vertical ? WM_VSCROLL : WM_HSCROLL, wParam, lParam);
    const int code = LOWORD(wParam);
    const int pos = static_cast<int>(HIWORD(wParam));
    // The vertical offset counts rows and the horizontal one counts pixels, so a line is 1 or 8.
    // Relayout gives the bars the same steps.
    const int line = vertical ? 1 : 8;
    const int page = vertical ? m_tree.Page() : std::max(1, m_tree.Area().width());
    int &offset = vertical ? m_tree.top : m_tree.scrollX;
    const std::optional<int> target = ScrollRequestTarget(code, offset, line, page, pos);
    // No target means the request asks for no movement, and the layout is left alone.
    if (!target)
        return 0;
    offset = std::max(0, *target);
    m_tree.Relayout();  // clamps
    return 0;
}

LRESULT TreeViewProc::OnVScroll(WPARAM wParam, LPARAM lParam) { return Scrolled(true, wParam, lParam); }
LRESULT TreeViewProc::OnHScroll(WPARAM wParam, LPARAM lParam) { return Scrolled(false, wParam, lParam); }

LRESULT TreeViewProc::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    NMTVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(wParam);
    m_tree.Notify(TVN_KEYDOWN, nm.hdr);
    if (!m_tree.Alive())
        return 0;
    // Fetched only after TVN_KEYDOWN, since its handler may have changed the items.
    const std::vector<Id> &rows = m_tree.Rows();
    if (rows.empty())
        return 0;
    const int row = m_tree.RowOf(m_tree.caret);
    const int n = static_cast<int>(rows.size());
    int to = -2;
    switch (wParam) {
    // Without a caret row, Up, Down and the page keys start at the first row. Results past either
    // end are clamped below the switch.
    case VK_UP: to = row < 0 ? 0 : row - 1; break;
    case VK_DOWN: to = row < 0 ? 0 : row + 1; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    // Paging moves one row less than a page, so one row stays in view as context. With a page of
    // 10, row 12 goes to row 3; the inner max keeps a page of 1 moving.
    case VK_PRIOR: to = row < 0 ? 0 : row - std::max(1, m_tree.Page() - 1); break;
    case VK_NEXT: to = row < 0 ? 0 : row + std::max(1, m_tree.Page() - 1); break;
    case VK_LEFT:
    case VK_SUBTRACT:
    case VK_RIGHT:
    case VK_ADD: {
        TreeState::Node *c = m_tree.Find(m_tree.caret);
        if (!c)
            return 0;
        const bool left = wParam == VK_LEFT || wParam == VK_SUBTRACT;
        // The arrows do two jobs: Left closes an open item or else goes to the parent, Right opens
        // a closed one or else goes to the first child. The keypad keys only close and open. In
        // each branch the call that notifies is the last use of `c`.
        if (left && m_tree.Expanded(*c))
            m_tree.Expand(m_tree.caret, TVE_COLLAPSE, true);
        else if (wParam == VK_LEFT && c->parent)
            m_tree.SelectCaret(c->parent, TVC_BYKEYBOARD);
        else if (!left && !m_tree.Expanded(*c) && m_tree.HasChildren(*c))
            m_tree.Expand(m_tree.caret, TVE_EXPAND, true);
        else if (wParam == VK_RIGHT && !c->kids.empty())
            m_tree.SelectCaret(c->kids.front(), TVC_BYKEYBOARD);
        return 0;
    }
    default: return Default(WM_KEYDOWN, wParam, lParam);
    }
    // Up on the first row gives -1 and becomes 0. SelectCaret then gets the current caret and only
    // scrolls it into view, without notifying.
    to = std::clamp(to, 0, n - 1);
    m_tree.SelectCaret(rows[static_cast<size_t>(to)], TVC_BYKEYBOARD);
    return 0;
}

LRESULT TreeViewProc::FocusChanged(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = Default(message, wParam, lParam);
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
    // The notification comes last, because its handler may destroy the tree; only the local result
    // is used after it.
    NMHDR hdr{};
    m_tree.Notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, hdr);
    return r;
}

LRESULT TreeViewProc::OnSetFocus(WPARAM wParam, LPARAM lParam) { return FocusChanged(WM_SETFOCUS, wParam, lParam); }
LRESULT TreeViewProc::OnKillFocus(WPARAM wParam, LPARAM lParam) { return FocusChanged(WM_KILLFOCUS, wParam, lParam); }

}  // namespace platform::tv
