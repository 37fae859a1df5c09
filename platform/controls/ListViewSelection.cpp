// The list view's selection: item states with their LVN_ITEMCHANGING /
// LVN_ITEMCHANGED round, one focused item (one selected one in a
// single-selection list), the selection mark and the hot item.
#include "controls/ListViewProc.h"

#include <algorithm>

namespace platform::lv {

// Keeps the item states and the indexes beside them in step with the parent window. State changes
// go through SetState, which asks the parent with LVN_ITEMCHANGING, stores the new bits, takes
// focus or selection from rival items by calling itself, repaints and reports with
// LVN_ITEMCHANGED. A notification can change the list or end the control, so Alive and the index
// are tested again afterwards. The selection mark and the hot item are plain indexes, with -1 for
// none.
bool ListViewProc::SetState(int i, UINT state, UINT mask)
{
    if (!m_l->Valid(i))
        return false;
    Item &it = ItemOf(i);
    const UINT old = it.state;
    // Bits outside the mask survive: old 1 (focused) with state 2 and mask 2 (selected) gives 3.
    // An unchanged result counts as success and sends nothing.
    const UINT now = (old & ~mask) | (state & mask);
    if (now == old)
        return true;
    NMLISTVIEW nm{};
    nm.iItem = i;
    nm.uNewState = now;
    nm.uOldState = old;
    nm.uChanged = LVIF_STATE;
    nm.lParam = it.data;
    if (Notify(LVN_ITEMCHANGING, nm.hdr) || !Alive() || !m_l->Valid(i))
        return false;
    // Looked up again instead of using `it`, since the handler may have changed the item list
    // while it ran.
    ItemOf(i).state = now;
    // One focused item; one selected item in a single-selection list.
    if ((now & ~old) & LVIS_FOCUSED) {
        // The nested call only clears bits, so it never enters these loops itself. It sends its
        // own notification round, in which the parent can refuse and leave the other item focused.
        for (int k = 0; k < m_l->Count(); ++k) {
            if (k != i && (ItemOf(k).state & LVIS_FOCUSED))
                SetState(k, 0, LVIS_FOCUSED);
        }
    }
    if (((now & ~old) & LVIS_SELECTED) && (Style() & LVS_SINGLESEL)) {
        for (int k = 0; k < m_l->Count(); ++k) {
            if (k != i && (ItemOf(k).state & LVIS_SELECTED))
                SetState(k, 0, LVIS_SELECTED);
        }
    }
    if (!Alive())
        return false;
    m_l->Repaint();
    NMLISTVIEW done = nm;
    Notify(LVN_ITEMCHANGED, done.hdr);
    return true;
}

// Deselects the others before selecting i, so the parent hears of the losses first. An index out
// of range, such as -1, just clears the selection and leaves the focus where it is.
void ListViewProc::SelectOnly(int i)
{
    for (int k = 0; k < m_l->Count() && Alive(); ++k) {
        if (k != i && (ItemOf(k).state & LVIS_SELECTED))
            SetState(k, 0, LVIS_SELECTED);
    }
    if (Alive() && m_l->Valid(i))
        SetState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

int ListViewProc::Focused() const
{
    for (int k = 0; k < m_l->Count(); ++k) {
        if (m_l->items[static_cast<size_t>(k)].state & LVIS_FOCUSED)
            return k;
    }
    return -1;
}

// The start item itself is never tested, so -1 searches forward from item 0. All the wanted states
// must hold together; with none wanted, the neighbouring item matches.
int ListViewProc::NextItem(int start, UINT flags) const
{
    const int n = m_l->Count();
    const UINT want = flags & (LVNI_SELECTED | LVNI_FOCUSED | LVNI_CUT | LVNI_DROPHILITED);
    auto matches = [&](int k) {
        const UINT s = m_l->items[static_cast<size_t>(k)].state;
        if ((want & LVNI_SELECTED) && !(s & LVIS_SELECTED))
            return false;
        if ((want & LVNI_FOCUSED) && !(s & LVIS_FOCUSED))
            return false;
        if ((want & LVNI_CUT) && !(s & LVIS_CUT))
            return false;
        if ((want & LVNI_DROPHILITED) && !(s & LVIS_DROPHILITED))
            return false;
        return true;
    };
    if (flags & (LVNI_ABOVE | LVNI_TOLEFT)) {
        // A start beyond the end is pulled back to n, making the last item the first one tested.
        for (int k = std::min(start, n) - 1; k >= 0; --k) {
            if (matches(k))
                return k;
        }
        return -1;
    }
    for (int k = std::max(start + 1, 0); k < n; ++k) {
        if (matches(k))
            return k;
    }
    return -1;
}

LRESULT ListViewProc::OnGetItemState(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    if (!m_l->Valid(idx))
        return 0;
    return static_cast<LRESULT>(ItemOf(idx).state & static_cast<UINT>(lParam));
}

LRESULT ListViewProc::OnSetItemState(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *in = reinterpret_cast<const LVITEM *>(lParam);
    if (!in)
        return FALSE;
    if (idx == -1) {
        // Index -1 addresses all items. The answer is TRUE even if the parent refuses some of the
        // changes.
        for (int k = 0; k < m_l->Count() && Alive(); ++k)
            SetState(k, in->state, in->stateMask);
        return TRUE;
    }
    if (!m_l->Valid(idx))
        return FALSE;
    // A valid mark stays put; only a missing or outdated one moves to the item being selected.
    if ((in->stateMask & in->state & LVIS_SELECTED))
        m_l->selectionMark = m_l->Valid(m_l->selectionMark) ? m_l->selectionMark : idx;
    return SetState(idx, in->state, in->stateMask) ? TRUE : FALSE;
}

LRESULT ListViewProc::OnGetNextItem(WPARAM wParam, LPARAM lParam)
{
    return NextItem(Index(wParam), static_cast<UINT>(LOWORD(lParam)));
}

LRESULT ListViewProc::OnGetSelectedCount(WPARAM, LPARAM)
{
    return std::count_if(m_l->items.begin(), m_l->items.end(),
                         [](const Item &it) { return (it.state & LVIS_SELECTED) != 0; });
}

LRESULT ListViewProc::OnGetSelectionMark(WPARAM, LPARAM)
{
    return m_l->Valid(m_l->selectionMark) ? m_l->selectionMark : -1;
}

// Returns the previous mark, or -1 if it no longer names an item. An invalid new mark clears it.
LRESULT ListViewProc::OnSetSelectionMark(WPARAM, LPARAM lParam)
{
    const int old = m_l->Valid(m_l->selectionMark) ? m_l->selectionMark : -1;
    const int mark = static_cast<int>(lParam);
    m_l->selectionMark = m_l->Valid(mark) ? mark : -1;
    return old;
}

LRESULT ListViewProc::OnGetHotItem(WPARAM, LPARAM) { return m_l->Valid(m_l->hotItem) ? m_l->hotItem : -1; }

LRESULT ListViewProc::OnSetHotItem(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    const int old = m_l->hotItem;
    m_l->hotItem = m_l->Valid(idx) ? idx : -1;
    m_l->Repaint();
    return old;
}

}  // namespace platform::lv
