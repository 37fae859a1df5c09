// The list box's selection messages: the current selection of a
// single-selection list, the selected items, ranges, caret and anchor of a
// multiple-selection one. None of them notifies.
#include "controls/ListBoxProc.h"

#include <algorithm>

namespace platform::lb {

// Answers the selection messages straight from the model, after checking that the message suits
// the list's kind and that the index exists; otherwise the answer is LB_ERR. Changes go through
// SelectOnly, SelectRange or the fields themselves and bypass ClickItem and MoveKey, which would
// send LBN_SELCHANGE. For a multiple-selection list the current selection is the caret item,
// whether or not it is selected.
LRESULT ListBoxProc::OnGetCurSel(WPARAM, LPARAM)
{
    if (m_l->Multi())
        return m_l->Valid(m_l->m_caret) ? m_l->m_caret : LB_ERR;
    return m_l->Valid(m_l->m_cur) ? m_l->m_cur : LB_ERR;
}

LRESULT ListBoxProc::OnSetCurSel(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (m_l->Multi())
        return LB_ERR;
    // An index outside the list, -1 included, clears the selection, so LB_ERR is also the answer
    // to a deliberate clear.
    if (!m_l->Valid(idx)) {
        m_l->SelectOnly(-1);
        return LB_ERR;
    }
    m_l->SelectOnly(idx);
    m_l->EnsureVisible(idx);
    return idx;
}

LRESULT ListBoxProc::OnGetSel(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (!m_l->Valid(idx))
        return LB_ERR;
    return ItemOf(idx).selected ? 1 : 0;
}

LRESULT ListBoxProc::OnSetSel(WPARAM wParam, LPARAM lParam)
{
    if (!m_l->Multi())
        return LB_ERR;
    // Going through LONG keeps the low 32 bits, so 0xFFFFFFFF in a 64-bit lParam still compares
    // equal to -1.
    const int i = static_cast<int>(static_cast<LONG>(lParam));
    if (i == -1) {
        m_l->SelectRange(0, m_l->Count() - 1, wParam != 0);
        return 0;
    }
    if (!m_l->Valid(i))
        return LB_ERR;
    ItemOf(i).selected = wParam != 0;
    m_l->m_caret = i;
    m_l->Repaint();
    return 0;
}

LRESULT ListBoxProc::OnSelItemRange(WPARAM wParam, LPARAM lParam)
{
    if (!m_l->Multi())
        return LB_ERR;
    // Both ends are 16-bit words, so this form reaches no item above 65535; SelectRange clips the
    // rest to the list.
    m_l->SelectRange(LOWORD(lParam), HIWORD(lParam), wParam != 0);
    return 0;
}

LRESULT ListBoxProc::OnSelItemRangeEx(WPARAM wParam, LPARAM lParam)
{
    if (!m_l->Multi())
        return LB_ERR;
    const int a = Index(wParam);
    const int b = static_cast<int>(lParam);
    // (2, 5) selects items 2 to 5 and (5, 2) clears the same items; equal ends select that one
    // item.
    m_l->SelectRange(std::min(a, b), std::max(a, b), a <= b);
    return 0;
}

LRESULT ListBoxProc::OnGetSelCount(WPARAM, LPARAM)
{
    if (!m_l->Multi())
        return LB_ERR;
    return std::count_if(m_l->m_items.begin(), m_l->m_items.end(), [](const Item &it) { return it.selected; });
}

LRESULT ListBoxProc::OnGetSelItems(WPARAM wParam, LPARAM lParam)
{
    if (!m_l->Multi())
        return LB_ERR;
    const int max = Index(wParam);
    auto *out = reinterpret_cast<int *>(lParam);
    int k = 0;
    for (int i = 0; i < m_l->Count() && k < max; ++i) {
        if (ItemOf(i).selected) {
            // A null buffer still counts, up to the same limit.
            if (out)
                out[k] = i;
            ++k;
        }
    }
    return k;
}

LRESULT ListBoxProc::OnSetCaretIndex(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    if (!m_l->Valid(idx))
        return LB_ERR;
    m_l->m_caret = idx;
    // A nonzero lParam moves the caret without scrolling to it.
    if (!lParam)
        m_l->EnsureVisible(idx);
    m_l->Repaint();
    return 0;
}

LRESULT ListBoxProc::OnGetCaretIndex(WPARAM, LPARAM) { return m_l->Multi() ? m_l->m_caret : m_l->m_cur; }

LRESULT ListBoxProc::OnSetAnchorIndex(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (!m_l->Valid(idx))
        return LB_ERR;
    m_l->m_anchor = idx;
    return 0;
}

LRESULT ListBoxProc::OnGetAnchorIndex(WPARAM, LPARAM) { return m_l->m_anchor; }

}  // namespace platform::lb
