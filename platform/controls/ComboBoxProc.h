// The combo box's window procedure: one handler per message over the box's
// model. Messages the box does not handle, and the default steps some
// handlers run first, go to the window's default procedure the caller
// passes in.
#pragma once

#include "controls/ControlProc.h"
#include "controls/ComboBoxModel.h"
#include "win32/Controls.h"
#include "win32/WinTypes.h"

namespace platform::cb {

// Serves one combo box window: a message comes in through Dispatch, the only public way in besides
// the constructor, and the private handlers work on the model behind m_c. The window handle and
// the default procedure live in the ControlProc base, which is inherited privately, so callers
// cannot reach them through this class. The base keeps only a reference to the default procedure,
// so the std::function passed in must outlive the object. With a lambda passed directly, that
// temporary lasts only to the end of the full expression that builds the object.
class ComboBoxProc : ControlProc {
public:
    // Stores the model pointer as given, without a null check or a copy.
    ComboBoxProc(HWND hwnd, ComboBoxModel *combo, const DefaultProc &defaultProc)
        : ControlProc(hwnd, defaultProc), m_c(combo)
    {
    }

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Takes the message number too, so one body can tell several messages apart.
    LRESULT Find(UINT message, WPARAM wParam, LPARAM lParam);
    // Gets no wParam or lParam, so it can only serve messages whose parameters do not matter.
    LRESULT EditField(UINT message);
    LRESULT FocusChanged(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Items (ComboBoxItemMessages.cpp) ----
    LRESULT OnAddString(WPARAM wParam, LPARAM lParam);
    LRESULT OnInsertString(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteString(WPARAM wParam, LPARAM lParam);
    LRESULT OnResetContent(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCurSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetCurSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetLBText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetLBTextLen(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemData(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemData(WPARAM wParam, LPARAM lParam);
    LRESULT OnFindString(WPARAM wParam, LPARAM lParam);
    LRESULT OnFindStringExact(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectString(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemHeight(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemHeight(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTopIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTopIndex(WPARAM wParam, LPARAM lParam);

    // ---- The field and the list (ComboBoxFieldMessages.cpp) ----
    LRESULT OnGetEditSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetEditSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnLimitText(WPARAM wParam, LPARAM lParam);
    LRESULT OnShowDropDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDroppedState(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetDroppedWidth(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDroppedWidth(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    LRESULT OnCut(WPARAM wParam, LPARAM lParam);
    LRESULT OnCopy(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaste(WPARAM wParam, LPARAM lParam);
    LRESULT OnClear(WPARAM wParam, LPARAM lParam);

    // ---- Window and keys (ComboBoxProc.cpp) ----
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);

    // Not owned: the class has no destructor that would free it, so the model must stay alive as
    // long as this object is used.
    ComboBoxModel *m_c;
};

}  // namespace platform::cb
