// The edit control's window procedure: one handler per message over the
// edit's core. Edit messages the control does not build answer 0; other
// messages, and the default steps some handlers run first, go to the
// window's default procedure the caller passes in.
#pragma once

#include "controls/ControlProc.h"
#include "controls/EditCore.h"
#include "win32/Controls.h"
#include "win32/WinTypes.h"

namespace platform::ed {

class EditProc : ControlProc {
public:
    EditProc(HWND hwnd, EditCore &core, const DefaultProc &defaultProc) : ControlProc(hwnd, defaultProc), m_edit(core)
    {
    }

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The character index a byte position names, or the selection's start
    // for a negative one.
    int CharAtByteOrSelection(WPARAM wParam) const;

    // ---- Text (EditProc.cpp) ----
    LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    LRESULT OnLimitText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetLimitText(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetModify(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetModify(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetReadOnly(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetPasswordChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetPasswordChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnMargins(WPARAM wParam, LPARAM lParam);

    // ---- Selection and lines (EditLines.cpp) ----
    LRESULT OnGetSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnReplaceSel(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetLine(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetLineCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnLineFromChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnLineIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnLineLength(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetFirstVisibleLine(WPARAM wParam, LPARAM lParam);

    // ---- Editing and keys (EditKeys.cpp) ----
    LRESULT OnCanUndo(WPARAM wParam, LPARAM lParam);
    LRESULT OnUndo(WPARAM wParam, LPARAM lParam);
    LRESULT OnEmptyUndoBuffer(WPARAM wParam, LPARAM lParam);
    // WM_CUT, WM_COPY, WM_PASTE and WM_CLEAR.
    LRESULT OnClipboard(UINT message);
    LRESULT OnChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);

    // ---- Window (EditProc.cpp) ----
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);

    EditCore &m_edit;
};

}  // namespace platform::ed
