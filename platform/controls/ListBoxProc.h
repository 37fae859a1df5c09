// The list box's window procedure: one handler per message over the list's
// model. Messages the list does not handle, and the default steps some
// handlers run first, go to the window's default procedure the caller
// passes in.
#pragma once

#include "controls/ControlProc.h"
#include "controls/ListBoxModel.h"
#include "win32/Controls.h"
#include "win32/WinTypes.h"

namespace platform::lb {

// Turns the messages sent to a list box window into reads and changes of a ListBoxModel, and
// returns the LRESULT the sender gets. The handlers keep no state of their own: selection, caret
// and anchor live in the model, so one message sees what the one before it left there. Selection
// handlers check the list's kind and the index first, then either touch the model's fields
// directly or call its shared steps, such as SelectOnly and EnsureVisible.
class ListBoxProc : ControlProc {
public:
    ListBoxProc(HWND hwnd, ListBoxModel *list, const DefaultProc &defaultProc)
        : ControlProc(hwnd, defaultProc), m_l(list)
    {
    }

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

private:
    DWORD Style() const;
    // Does no range check: the cast turns -1 into a huge subscript, so test the index with Valid
    // or loop below Count() first.
    Item &ItemOf(int i) { return m_l->m_items[static_cast<size_t>(i)]; }
    LRESULT Find(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT ButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT FocusChanged(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Items (ListBoxItemMessages.cpp) ----
    LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
    LRESULT OnInsertString(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
    LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLen(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemData(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemData(WPARAM wParam, LPARAM lParam);
    LRESULT OnFindString(WPARAM wParam, LPARAM lParam);
    LRESULT OnFindStringExact(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectString(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemHeight(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemHeight(WPARAM wParam, LPARAM lParam);
    LRESULT OnItemFromPoint(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTopIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTopIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetHorizontalExtent(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetHorizontalExtent(WPARAM wParam, LPARAM lParam);

    // ---- Selection (ListBoxSelectionMessages.cpp) ----
    LRESULT OnGetCurSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetSel(WPARAM wParam, LPARAM lParam);
    // Here lParam holds the index and wParam the on/off flag; index -1 addresses the whole list.
    LRESULT OnSetSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelItemRange(WPARAM wParam, LPARAM lParam);
    // The order of the two ends carries the on/off choice, since no parameter is left for a flag.
    LRESULT OnSelItemRangeEx(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetSelCount(WPARAM wParam, LPARAM lParam);
    // wParam limits how many indices are written; the result is how many were found within that
    // limit.
    LRESULT OnGetSelItems(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCaretIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCaretIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetAnchorIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetAnchorIndex(WPARAM wParam, LPARAM lParam);

    // ---- Mouse, keys, focus and font (ListBoxProc.cpp) ----
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);

    // Borrowed and dereferenced without a null test, so it must be set and must outlive this
    // object, which has no destructor that would free it.
    ListBoxModel *m_l;
};

}  // namespace platform::lb
