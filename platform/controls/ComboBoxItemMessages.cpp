// The combo box's item messages: adding (in order for CBS_SORT), inserting,
// deleting, the selection by program, texts and data values, searches, item
// heights and the top index.
#include "controls/ComboBoxProc.h"

#include <algorithm>

#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::cb {

// Each handler decodes an index or a text from the message parameters, checks it and lets the
// model change its items, with CB_ERR as the answer to a bad index. The checks matter because
// DeleteAt erases without one of its own. Selection changes go through the model's Select, which
// sends no notification. CBS_SORT orders only the items added here, and only when the box holds
// strings; inserting at a given index ignores it.
LRESULT ComboBoxProc::OnAddString(WPARAM, LPARAM lParam)
{
    Item it = ctl::ItemFromParam<Item>(lParam, m_c->HasStrings());
    const DWORD style = static_cast<DWORD>(::GetWindowLong(m_hwnd, GWL_STYLE));
    const int at = (style & CBS_SORT) && m_c->HasStrings() ? m_c->SortedPosition(it.text) : m_c->Count();
    return m_c->InsertAt(at, std::move(it));
}

LRESULT ComboBoxProc::OnInsertString(WPARAM wParam, LPARAM lParam)
{
    const int n = m_c->Count();
    const int idx = Index(wParam);
    // An index equal to the count appends and a negative one does too. With three items, 3 and -1
    // both insert at 3, while 4 is refused.
    if (idx > n)
        return CB_ERR;
    return m_c->InsertAt(idx < 0 ? n : idx, ctl::ItemFromParam<Item>(lParam, m_c->HasStrings()));
}

LRESULT ComboBoxProc::OnDeleteString(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (!m_c->Valid(idx))
        return CB_ERR;
    // The answer is the number of items left.
    return m_c->DeleteAt(idx);
}

LRESULT ComboBoxProc::OnResetContent(WPARAM, LPARAM)
{
    m_c->Reset();
    return CB_OKAY;
}

LRESULT ComboBoxProc::OnGetCount(WPARAM, LPARAM) { return m_c->Count(); }

LRESULT ComboBoxProc::OnGetCurSel(WPARAM, LPARAM)
{
    return m_c->Valid(m_c->CurrentIndex()) ? m_c->CurrentIndex() : CB_ERR;
}

LRESULT ComboBoxProc::OnSetCurSel(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    // Selects before checking on purpose of the message: an index out of range, such as -1, clears
    // the selection and the field, and the answer is then CB_ERR.
    m_c->Select(idx);
    return m_c->Valid(idx) ? idx : CB_ERR;
}

LRESULT ComboBoxProc::OnGetLBText(WPARAM wParam, LPARAM lParam)
{
    return ctl::ItemTextAnswer(*m_c, Index(wParam), lParam);
}

LRESULT ComboBoxProc::OnGetLBTextLen(WPARAM wParam, LPARAM) { return ctl::ItemTextLengthAnswer(*m_c, Index(wParam)); }

LRESULT ComboBoxProc::OnGetItemData(WPARAM wParam, LPARAM) { return ctl::ItemDataAnswer(*m_c, Index(wParam)); }

LRESULT ComboBoxProc::OnSetItemData(WPARAM wParam, LPARAM lParam)
{
    return ctl::SetItemDataAnswer(*m_c, Index(wParam), lParam);
}

// The three search messages share this. Only CB_FINDSTRINGEXACT wants the whole text to match, and
// only CB_SELECTSTRING moves the selection, which stays put when nothing is found.
LRESULT ComboBoxProc::Find(UINT message, WPARAM wParam, LPARAM lParam)
{
    const char *s = reinterpret_cast<const char *>(lParam);
    const int found = m_c->Find(Index(wParam), s ? s : "", message == CB_FINDSTRINGEXACT);
    if (message == CB_SELECTSTRING && found != CB_ERR)
        m_c->Select(found);
    return found;
}

LRESULT ComboBoxProc::OnFindString(WPARAM wParam, LPARAM lParam) { return Find(CB_FINDSTRING, wParam, lParam); }

LRESULT ComboBoxProc::OnFindStringExact(WPARAM wParam, LPARAM lParam)
{
    return Find(CB_FINDSTRINGEXACT, wParam, lParam);
}

LRESULT ComboBoxProc::OnSelectString(WPARAM wParam, LPARAM lParam) { return Find(CB_SELECTSTRING, wParam, lParam); }

LRESULT ComboBoxProc::OnSetItemHeight(WPARAM wParam, LPARAM lParam)
{
    const int idx = Index(wParam);
    // Only the low word counts, and heights outside 1 to 255 are refused before anything changes.
    const int h = LOWORD(lParam);
    if (h <= 0 || h > 255)
        return CB_ERR;
    // Index -1 means the selection field. Any other index sets the one height that all items
    // share.
    if (idx == -1) {
        // The selection field: the box grows with it.
        m_c->m_fieldHeight = h;
        ::SetWindowPos(m_hwnd, nullptr, 0, 0, m_c->Width(), h + 6, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        m_c->m_itemHeight = h;
    }
    return CB_OKAY;
}

LRESULT ComboBoxProc::OnGetItemHeight(WPARAM wParam, LPARAM)
{
    // The 6 pixels match those added in OnSetItemHeight: a field of 20 makes a window of 26. Until
    // a height is set the stored value is -1, and the answer comes from the window's height, at
    // least 1.
    if (Index(wParam) == -1)
        return m_c->m_fieldHeight > 0 ? m_c->m_fieldHeight : std::max(m_c->Height() - 6, 1);
    // Without a set height, a row is the font's height plus 2.
    return m_c->m_itemHeight > 0 ? m_c->m_itemHeight : m_c->FontHeight() + 2;
}

LRESULT ComboBoxProc::OnGetTopIndex(WPARAM, LPARAM) { return m_c->m_top; }

LRESULT ComboBoxProc::OnSetTopIndex(WPARAM wParam, LPARAM)
{
    const int idx = Index(wParam);
    if (!m_c->Valid(idx))
        return CB_ERR;
    m_c->m_top = idx;
    return CB_OKAY;
}

}  // namespace platform::cb
