// The list view's mouse, keys and focus: a click selects (Ctrl toggles,
// Shift extends, unless LVS_SINGLESEL) and sends NM_CLICK; a double click
// NM_DBLCLK and LVN_ITEMACTIVATE; a right click selects, sends NM_RCLICK,
// then WM_CONTEXTMENU when the parent did not answer it; the arrow and page
// keys move the focus and the selection with it.
#include "controls/ListViewProc.h"

#include <algorithm>

#include "win32/WinUser.h"

namespace platform::lv {

namespace {

// Turns button and key messages into selection changes and notifications to the parent. ButtonDown
// has Click settle the selection first, then reports through Activate, so the parent reads the new
// state; keys go through LVN_KEYDOWN and then MoveFocus or activation. The parent may destroy the
// window while it handles a notification, so Alive is asked again before later steps use the list.
// A plain or Ctrl click and the moving keys set selectionMark, the fixed end of a later Shift
// range.
LPARAM Pack(int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

}  // namespace

// Returns the item hit, or -1 for empty space, and passes the sub-item out through the pointer. It
// changes state only; the click itself is reported by ButtonDown.
int ListViewProc::Click(POINT pt, UINT keys, bool right, int *sub)
{
    m_l->TakeClickFocus();
    const int i = m_l->ItemAt(QPoint(pt.x, pt.y), sub);
    const bool single = Style() & LVS_SINGLESEL;
    if (!m_l->Valid(i)) {
        // A click on empty space clears the selection, unless Ctrl shows that the user is still
        // building one.
        if (!(keys & MK_CONTROL))
            SelectOnly(-1);
        return -1;
    }
    if (right) {
        // A right click inside the selection only moves the focus, so a context menu can apply to
        // all the selected items.
        if (!(ItemOf(i).state & LVIS_SELECTED))
            SelectOnly(i);
        else
            SetState(i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else if (single || !(keys & (MK_CONTROL | MK_SHIFT))) {
        SelectOnly(i);
        m_l->selectionMark = i;
    } else if (keys & MK_SHIFT) {
        // The mark stays put, so repeated Shift clicks pivot on it: with mark 2, a click on 5
        // selects 2 to 5 and clears the rest, which Ctrl would keep.
        const int from = m_l->Valid(m_l->selectionMark) ? m_l->selectionMark : i;
        const int a = std::min(from, i);
        const int b = std::max(from, i);
        // Count and Alive are asked on each pass, because a state change can lead to the list
        // being altered or destroyed midway.
        for (int k = 0; k < m_l->Count() && Alive(); ++k) {
            const bool in = k >= a && k <= b;
            if (in || !(keys & MK_CONTROL))
                SetState(k, in ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
        SetState(i, LVIS_FOCUSED, LVIS_FOCUSED);
    } else {
        const bool on = ItemOf(i).state & LVIS_SELECTED;
        // The mask names both bits, so a selected item loses LVIS_SELECTED and gains the focus in
        // the same call.
        SetState(i, (on ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_l->selectionMark = i;
    }
    if (Alive())
        m_l->EnsureVisible(i, true);
    return i;
}

LRESULT ListViewProc::Activate(UINT code, int item, int sub, POINT pt, UINT keys)
{
    NMITEMACTIVATE nm{};
    nm.iItem = item;
    nm.iSubItem = std::max(sub, 0);
    nm.ptAction = pt;
    nm.uKeyFlags = ((keys & MK_CONTROL) ? LVKF_CONTROL : 0) | ((keys & MK_SHIFT) ? LVKF_SHIFT : 0);
    // The item is -1 for a click on empty space, and it may have been removed by an earlier
    // notification; state and data then stay 0.
    if (m_l->Valid(item)) {
        nm.uNewState = ItemOf(item).state;
        nm.lParam = ItemOf(item).data;
    }
    return Notify(code, nm.hdr);
}

void ListViewProc::MoveFocus(UINT vk)
{
    const int n = m_l->Count();
    if (n == 0)
        return;
    int from = Focused();
    int to = from < 0 ? 0 : from;
    // A page is one less than the visible count, so one item stays in view: 10 visible move by 9.
    // The max keeps the keys moving when only one fits.
    const int page = std::max(1, m_l->CountPerPage() - 1);
    const bool list = m_l->View() == LVS_LIST;
    const bool grid = m_l->View() == LVS_ICON || m_l->View() == LVS_SMALLICON;
    // In list view Left and Right move by a column of items.
    auto column = [this] {
        // An area 600 wide with items 150 wide has 4 columns; at 40 items per page, Left and Right
        // then move by 10. Both max calls guard the divisions against zero.
        const int columns = m_l->ItemArea().width() / std::max(1, m_l->ItemRect(0).width());
        return std::max(1, m_l->CountPerPage() / std::max(1, columns));
    };
    switch (vk) {
    // With no focused item, Up and Down both land on item 0.
    case VK_UP: to = from < 0 ? 0 : to - 1; break;
    case VK_DOWN: to = from < 0 ? 0 : to + 1; break;
    case VK_LEFT:
        if (list)
            to -= column();
        else if (grid)
            to -= 1;
        else
            return;
        break;
    case VK_RIGHT:
        if (list)
            to += column();
        else if (grid)
            to += 1;
        else
            return;
        break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_PRIOR: to -= page; break;
    case VK_NEXT: to += page; break;
    default: return;
    }
    // Steps past either end stop at the first or last item instead of wrapping.
    to = std::clamp(to, 0, n - 1);
    SelectOnly(to);
    if (Alive()) {
        m_l->selectionMark = to;
        m_l->EnsureVisible(to, false);
    }
}

LRESULT ListViewProc::ButtonDown(UINT message, WPARAM wParam, LPARAM lParam)
{
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const UINT keys = static_cast<UINT>(wParam);
    int sub = -1;
    const int i = Click(pt, keys, message == WM_RBUTTONDOWN, &sub);
    if (!Alive())
        return 0;
    if (message == WM_LBUTTONDOWN) {
        Activate(NM_CLICK, i, sub, pt, keys);
    } else if (message == WM_LBUTTONDBLCLK) {
        Activate(NM_DBLCLK, i, sub, pt, keys);
        // Activation follows NM_DBLCLK, and only when the double click hit an item.
        if (Alive() && i >= 0)
            Activate(LVN_ITEMACTIVATE, i, sub, pt, keys);
    } else {
        const LRESULT taken = Activate(NM_RCLICK, i, sub, pt, keys);
        // A nonzero answer to NM_RCLICK means the parent dealt with the click, so no
        // WM_CONTEXTMENU follows. That message carries screen coordinates, hence the conversion
        // from the client point.
        if (!taken && Alive()) {
            POINT screen = pt;
            ::ClientToScreen(m_hwnd, &screen);
            ::SendMessage(m_hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hwnd), Pack(screen.x, screen.y));
        }
    }
    return 0;
}

LRESULT ListViewProc::OnLButtonDown(WPARAM wParam, LPARAM lParam) { return ButtonDown(WM_LBUTTONDOWN, wParam, lParam); }

LRESULT ListViewProc::OnLButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    return ButtonDown(WM_LBUTTONDBLCLK, wParam, lParam);
}

LRESULT ListViewProc::OnRButtonDown(WPARAM wParam, LPARAM lParam) { return ButtonDown(WM_RBUTTONDOWN, wParam, lParam); }

// Does not pass the message on: the default procedure makes a WM_CONTEXTMENU out of WM_RBUTTONUP,
// and ButtonDown already sends one on the press.
LRESULT ListViewProc::OnButtonUp(WPARAM, LPARAM) { return 0; }

LRESULT ListViewProc::OnMouseMove(WPARAM, LPARAM lParam)
{
    if (m_l->exStyle & LVS_EX_TRACKSELECT) {
        const int i = m_l->ItemAt(QPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
        // Repaints only when the item under the pointer changes, not on every move; leaving the
        // items counts as a change.
        if (i != m_l->hotItem) {
            m_l->hotItem = i;
            m_l->Repaint();
        }
    }
    return 0;
}

LRESULT ListViewProc::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    NMLVKEYDOWN nm{};
    nm.wVKey = static_cast<WORD>(wParam);
    // The parent hears of the key before the list acts on it, and its answer is not used.
    Notify(LVN_KEYDOWN, nm.hdr);
    if (!Alive())
        return 0;
    switch (wParam) {
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: MoveFocus(static_cast<UINT>(wParam)); return 0;
    case VK_RETURN: {
        NMHDR hdr{};
        // A nonzero answer to NM_RETURN stops the activation; otherwise the focused item, if there
        // is one, is activated as by a double click.
        if (!Notify(NM_RETURN, hdr) && Alive()) {
            const int focused = Focused();
            if (focused >= 0)
                Activate(LVN_ITEMACTIVATE, focused, 0, POINT{0, 0}, 0);
        }
        return 0;
    }
    default: return Default(WM_KEYDOWN, wParam, lParam);
    }
}

LRESULT ListViewProc::FocusChanged(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The default step runs first and its result is kept, because the notification comes last and
    // may end the window; nothing of the list is used after it.
    const LRESULT r = Default(message, wParam, lParam);
    m_l->Repaint();
    NMHDR hdr{};
    Notify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS, hdr);
    return r;
}

LRESULT ListViewProc::OnSetFocus(WPARAM wParam, LPARAM lParam) { return FocusChanged(WM_SETFOCUS, wParam, lParam); }

LRESULT ListViewProc::OnKillFocus(WPARAM wParam, LPARAM lParam) { return FocusChanged(WM_KILLFOCUS, wParam, lParam); }

}  // namespace platform::lv
