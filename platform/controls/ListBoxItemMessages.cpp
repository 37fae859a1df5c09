// The list box's item messages: adding (in order for LBS_SORT), inserting,
// deleting, texts and data values, searches, item heights and rectangles,
// the item at a point and the top index.
#include "controls/ListBoxProc.h"

#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::lb {

// Answers the item messages by turning the raw parameters into indexes and items, checking them,
// and leaving the work to the model in m_l. Bad indexes get LB_ERR before the model is touched,
// which matters because steps such as Delete do not check for themselves. Additions meet in the
// model's InsertAt, the three search messages in Find, and changes to content or heights end in
// UpdateScroll, so the top index and scroll range follow.
LRESULT ListBoxProc::OnAddString(WPARAM, LPARAM lParam)
{
    Item it = ctl::ItemFromParam<Item>(lParam, m_l->HasStrings());
    // Sorting needs texts to compare, so an owner-drawn list without LBS_HASSTRINGS appends even
    // with LBS_SORT.
    const int at = (m_l->Style() & LBS_SORT) && m_l->HasStrings() ? m_l->SortedPosition(it.text) : m_l->Count();
    return m_l->InsertAt(at, std::move(it));
}

LRESULT ListBoxProc::OnInsertString(WPARAM wParam, LPARAM lParam)
{
    const int n = m_l->Count();
    const int idx = Index(wParam);
    // An index equal to the count is allowed and appends, as does a negative one; only a gap past
    // the end fails. LBS_SORT plays no part here.
    if (idx > n)
        return LB_ERR;
    return m_l->InsertAt(idx < 0 ? n : idx, ctl::ItemFromParam<Item>(lParam, m_l->HasStrings()));
}

LRESULT ListBoxProc::OnDeleteString(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (!m_l->Valid(idx))
        return LB_ERR;
    m_l->Delete(idx);
    return m_l->Count();
}

LRESULT ListBoxProc::OnResetContent(WPARAM, LPARAM)
{
    m_l->m_items.clear();
    // With no items left, an old index would point at nothing, so all three go back to -1.
    m_l->m_cur = m_l->m_caret = m_l->m_anchor = -1;
    m_l->m_top = 0;
    m_l->UpdateScroll();
    return 0;
}

LRESULT ListBoxProc::OnGetCount(WPARAM, LPARAM) { return m_l->Count(); }

LRESULT ListBoxProc::OnGetText(WPARAM wParam, LPARAM lParam)
{
    return ctl::ItemTextAnswer(*m_l, Index(wParam), lParam);
}

LRESULT ListBoxProc::OnGetTextLen(WPARAM wParam, LPARAM) { return ctl::ItemTextLengthAnswer(*m_l, Index(wParam)); }

LRESULT ListBoxProc::OnGetItemData(WPARAM wParam, LPARAM) { return ctl::ItemDataAnswer(*m_l, Index(wParam)); }

LRESULT ListBoxProc::OnSetItemData(WPARAM wParam, LPARAM lParam)
{
    return ctl::SetItemDataAnswer(*m_l, Index(wParam), lParam);
}

LRESULT ListBoxProc::Find(UINT message, WPARAM wParam, LPARAM lParam)
{
    const char *s = reinterpret_cast<const char *>(lParam);
    // Only LB_FINDSTRINGEXACT asks for an exact match, so LB_SELECTSTRING selects by the same
    // looser match as LB_FINDSTRING. A null text searches for an empty string.
    const int found = m_l->Find(Index(wParam), s ? s : "", message == LB_FINDSTRINGEXACT);
    if (message == LB_SELECTSTRING && found != LB_ERR) {
        if (m_l->Multi()) {
            // In a multiple-selection list the found item joins the selection and the others keep
            // theirs.
            ItemOf(found).selected = true;
            m_l->m_caret = found;
        } else {
            m_l->SelectOnly(found);
        }
        m_l->EnsureVisible(found);
    }
    return found;
}

LRESULT ListBoxProc::OnFindString(WPARAM wParam, LPARAM lParam) { return Find(LB_FINDSTRING, wParam, lParam); }

LRESULT ListBoxProc::OnFindStringExact(WPARAM wParam, LPARAM lParam)
{
    return Find(LB_FINDSTRINGEXACT, wParam, lParam);
}

LRESULT ListBoxProc::OnSelectString(WPARAM wParam, LPARAM lParam) { return Find(LB_SELECTSTRING, wParam, lParam); }

LRESULT ListBoxProc::OnGetItemRect(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    auto *r = reinterpret_cast<RECT *>(lParam);
    // Index 0 is accepted on an empty list and gives the rectangle a first item would have, using
    // the fixed height.
    if (!r || (!m_l->Valid(idx) && !(m_l->Count() == 0 && idx == 0)))
        return LB_ERR;
    // QRect's right() and bottom() name the last pixel inside, while a RECT's edges lie one past
    // it: a width of 100 from 0 gives right() 99, hence the added 1.
    const QRect q = m_l->RectOf(idx);
    *r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
    return 0;
}

LRESULT ListBoxProc::OnSetItemHeight(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    const int h = LOWORD(lParam);
    if (h <= 0 || h > 255)
        return LB_ERR;
    if (m_l->Variable()) {
        if (!m_l->Valid(idx))
            return LB_ERR;
        ItemOf(idx).height = h;
    } else {
        // The index is ignored here because the rows share one height. A stored positive value
        // also stops FixedHeight from measuring again.
        m_l->m_fixedHeight = h;
    }
    m_l->UpdateScroll();
    return 0;
}

LRESULT ListBoxProc::OnGetItemHeight(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (m_l->Variable()) {
        if (!m_l->Valid(idx))
            return LB_ERR;
        return ItemOf(idx).height;
    }
    return m_l->FixedHeight();
}

LRESULT ListBoxProc::OnItemFromPoint(WPARAM, LPARAM lParam)
{
    bool outside = false;
    const int i = m_l->ItemAt(GET_Y_LPARAM(lParam), outside);
    const int x = GET_X_LPARAM(lParam);
    // ItemAt looks only at y, so a point beside the list is marked outside here. The index is
    // still returned in the low word and the flag in the high word: item 3 missed sideways gives
    // 0x00010003.
    if (x < 0 || x >= m_l->ClientWidth())
        outside = true;
    return MAKELONG(static_cast<WORD>(i), outside ? 1 : 0);
}

LRESULT ListBoxProc::OnGetTopIndex(WPARAM, LPARAM) { return m_l->m_top; }

LRESULT ListBoxProc::OnSetTopIndex(WPARAM wParam, LPARAM)
{
    const int n = m_l->Count();
    const int idx = Index(wParam);
    // Index 0 is valid even for an empty list.
    if (idx < 0 || (n > 0 && idx >= n) || (n == 0 && idx > 0))
        return LB_ERR;
    // The model may settle on a lower top than asked, so that the last page stays filled; the
    // answer is still 0.
    m_l->SetTop(idx);
    return 0;
}

LRESULT ListBoxProc::OnSetHorizontalExtent(WPARAM wParam, LPARAM)
{
    m_l->m_extent = Index(wParam);
    return 0;
}

LRESULT ListBoxProc::OnGetHorizontalExtent(WPARAM, LPARAM) { return m_l->m_extent; }

}  // namespace platform::lb
