// The combo box's dispatch, focus, font and keys: keys sent by program move
// the selection and notify as the player's would; keys from the keyboard
// (and any while the list is down) are the widget's.
#include "controls/ComboBoxProc.h"

#include <algorithm>

#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::cb {

// Messages sent to the box are routed here to one handler each, and unknown ones go to Default.
// The handlers work on the model m_c, whose changes by program are silent, so a handler that must
// tell the parent calls ctl::Notify itself. Focus and font messages run Default first and add
// their own step after it. Key presses split by origin: real input and keys for an open list go to
// the widget, while the rest move the selection here.
LRESULT ComboBoxProc::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case CB_ADDSTRING: return OnAddString(wParam, lParam);
    case CB_INSERTSTRING: return OnInsertString(wParam, lParam);
    case CB_DELETESTRING: return OnDeleteString(wParam, lParam);
    case CB_RESETCONTENT: return OnResetContent(wParam, lParam);
    case CB_GETCOUNT: return OnGetCount(wParam, lParam);
    case CB_GETCURSEL: return OnGetCurSel(wParam, lParam);
    case CB_SETCURSEL: return OnSetCurSel(wParam, lParam);
    case CB_GETLBTEXT: return OnGetLBText(wParam, lParam);
    case CB_GETLBTEXTLEN: return OnGetLBTextLen(wParam, lParam);
    case CB_GETITEMDATA: return OnGetItemData(wParam, lParam);
    case CB_SETITEMDATA: return OnSetItemData(wParam, lParam);
    case CB_FINDSTRING: return OnFindString(wParam, lParam);
    case CB_FINDSTRINGEXACT: return OnFindStringExact(wParam, lParam);
    case CB_SELECTSTRING: return OnSelectString(wParam, lParam);
    case CB_SETITEMHEIGHT: return OnSetItemHeight(wParam, lParam);
    case CB_GETITEMHEIGHT: return OnGetItemHeight(wParam, lParam);
    case CB_GETTOPINDEX: return OnGetTopIndex(wParam, lParam);
    case CB_SETTOPINDEX: return OnSetTopIndex(wParam, lParam);

    case CB_GETEDITSEL: return OnGetEditSel(wParam, lParam);
    case CB_SETEDITSEL: return OnSetEditSel(wParam, lParam);
    case CB_LIMITTEXT: return OnLimitText(wParam, lParam);
    case CB_SHOWDROPDOWN: return OnShowDropDown(wParam, lParam);
    case CB_GETDROPPEDSTATE: return OnGetDroppedState(wParam, lParam);
    case CB_SETDROPPEDWIDTH: return OnSetDroppedWidth(wParam, lParam);
    case CB_GETDROPPEDWIDTH: return OnGetDroppedWidth(wParam, lParam);
    case WM_SETTEXT: return OnSetText(wParam, lParam);
    case WM_GETTEXT: return OnGetText(wParam, lParam);
    case WM_GETTEXTLENGTH: return OnGetTextLength(wParam, lParam);
    case WM_CUT: return OnCut(wParam, lParam);
    case WM_COPY: return OnCopy(wParam, lParam);
    case WM_PASTE: return OnPaste(wParam, lParam);
    case WM_CLEAR: return OnClear(wParam, lParam);

    case WM_SETFOCUS: return OnSetFocus(wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(wParam, lParam);
    case WM_SETFONT: return OnSetFont(wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(wParam, lParam);
    default: return Default(message, wParam, lParam);
    }
}

// The parent hears of the change only after the default handling is done. The result of that
// handling is kept and returned, whatever the parent does in the notification.
LRESULT ComboBoxProc::FocusChanged(UINT message, WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = Default(message, wParam, lParam);
    ctl::Notify(m_hwnd, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
    return r;
}

LRESULT ComboBoxProc::OnSetFocus(WPARAM wParam, LPARAM lParam) { return FocusChanged(WM_SETFOCUS, wParam, lParam); }

LRESULT ComboBoxProc::OnKillFocus(WPARAM wParam, LPARAM lParam) { return FocusChanged(WM_KILLFOCUS, wParam, lParam); }

LRESULT ComboBoxProc::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = Default(WM_SETFONT, wParam, lParam);
    // A null font leaves the widget's present font in place.
    if (wParam)
        m_c->ApplyFont(reinterpret_cast<HFONT>(wParam));
    return r;
}

LRESULT ComboBoxProc::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    // The widget handles these keys itself and reports the choice through the model; moving the
    // selection here as well would handle the key twice.
    if (ctl::FromInputEvent(m_hwnd, WM_KEYDOWN) || m_c->m_dropped)
        return Default(WM_KEYDOWN, wParam, lParam);
    const int n = m_c->Count();
    int to = m_c->CurrentIndex();
    switch (wParam) {
    // Both arrows stop at the ends. With three items and index 2, Down gives min(2, 3) = 2 and
    // nothing changes. With no selection the index is -1, and either arrow goes to item 0.
    case VK_UP: to = std::max(0, to - 1); break;
    case VK_DOWN: to = std::min(n - 1, to + 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return Default(WM_KEYDOWN, wParam, lParam);
    }
    // The count is tested because Home in an empty box gives 0 against a current index of -1,
    // which would look like a move.
    if (n > 0 && to != m_c->CurrentIndex()) {
        // Select also updates the window's text, so it comes before the notification: a parent
        // that reads the box in its handler finds the new item.
        m_c->Select(to);
        ctl::Notify(m_hwnd, CBN_SELCHANGE);
    }
    // The four navigation keys count as handled even when the selection could not move.
    return 0;
}

LRESULT ComboBoxProc::OnGetDlgCode(WPARAM, LPARAM)
{
    // DLGC_HASSETSEL tells the dialog manager that the control takes a text selection, which holds
    // only for a box with an edit field.
    return DLGC_WANTARROWS | DLGC_WANTCHARS | (m_c->Editable() ? DLGC_HASSETSEL : 0);
}

}  // namespace platform::cb
