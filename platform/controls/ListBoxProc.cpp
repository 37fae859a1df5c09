// The list box's dispatch and its mouse, keys, focus and font: a click
// selects (a double click sends LBN_DBLCLK), the arrow and page keys move
// the selection (or the caret of a multiple-selection list), Space toggles
// the caret's item in an LBS_MULTIPLESEL list.
#include "controls/ListBoxProc.h"

#include <algorithm>

#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::lb {

// Routes list box messages to handlers that translate window input into steps on the model m_l,
// which holds the items and selection. Clicks and Space meet in the model's ClickItem, movement
// keys in MoveKey and the wheel in SetTop, so the rules for selecting and scrolling stay in one
// place. Focus and font messages run the default procedure first and then bring the model's view
// up to date. Notifications sent from here depend on LBS_NOTIFY.
LRESULT ListBoxProc::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LB_ADDSTRING: return OnAddString(wParam, lParam);
    case LB_INSERTSTRING: return OnInsertString(wParam, lParam);
    case LB_DELETESTRING: return OnDeleteString(wParam, lParam);
    case LB_RESETCONTENT: return OnResetContent(wParam, lParam);
    case LB_GETCOUNT: return OnGetCount(wParam, lParam);
    case LB_GETTEXT: return OnGetText(wParam, lParam);
    case LB_GETTEXTLEN: return OnGetTextLen(wParam, lParam);
    case LB_GETITEMDATA: return OnGetItemData(wParam, lParam);
    case LB_SETITEMDATA: return OnSetItemData(wParam, lParam);
    case LB_FINDSTRING: return OnFindString(wParam, lParam);
    case LB_FINDSTRINGEXACT: return OnFindStringExact(wParam, lParam);
    case LB_SELECTSTRING: return OnSelectString(wParam, lParam);
    case LB_GETITEMRECT: return OnGetItemRect(wParam, lParam);
    case LB_SETITEMHEIGHT: return OnSetItemHeight(wParam, lParam);
    case LB_GETITEMHEIGHT: return OnGetItemHeight(wParam, lParam);
    case LB_ITEMFROMPOINT: return OnItemFromPoint(wParam, lParam);
    case LB_GETTOPINDEX: return OnGetTopIndex(wParam, lParam);
    case LB_SETTOPINDEX: return OnSetTopIndex(wParam, lParam);
    case LB_SETHORIZONTALEXTENT: return OnSetHorizontalExtent(wParam, lParam);
    case LB_GETHORIZONTALEXTENT: return OnGetHorizontalExtent(wParam, lParam);

    case LB_GETCURSEL: return OnGetCurSel(wParam, lParam);
    case LB_SETCURSEL: return OnSetCurSel(wParam, lParam);
    case LB_GETSEL: return OnGetSel(wParam, lParam);
    case LB_SETSEL: return OnSetSel(wParam, lParam);
    case LB_SELITEMRANGE: return OnSelItemRange(wParam, lParam);
    case LB_SELITEMRANGEEX: return OnSelItemRangeEx(wParam, lParam);
    case LB_GETSELCOUNT: return OnGetSelCount(wParam, lParam);
    case LB_GETSELITEMS: return OnGetSelItems(wParam, lParam);
    case LB_SETCARETINDEX: return OnSetCaretIndex(wParam, lParam);
    case LB_GETCARETINDEX: return OnGetCaretIndex(wParam, lParam);
    case LB_SETANCHORINDEX: return OnSetAnchorIndex(wParam, lParam);
    case LB_GETANCHORINDEX: return OnGetAnchorIndex(wParam, lParam);

    case WM_LBUTTONDOWN: return OnLButtonDown(wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(wParam, lParam);
    case WM_SETFONT: return OnSetFont(wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(wParam, lParam);
    // Painting and mouse moves are among the messages that go on to the default procedure.
    default: return Default(message, wParam, lParam);
    }
}

DWORD ListBoxProc::Style() const { return static_cast<DWORD>(::GetWindowLong(m_hwnd, GWL_STYLE)); }

LRESULT ListBoxProc::ButtonDown(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Focus is taken first, even when the click then misses the items.
    m_l->TakeClickFocus();
    bool outside = false;
    const int i = m_l->ItemAt(GET_Y_LPARAM(lParam), outside);
    // ItemAt returns a nearby index for a miss, so `outside` has to be checked too; for an empty
    // list it returns 0, which Valid rejects.
    if (m_l->Valid(i) && !outside) {
        // The second press of a double click is not passed on in a multiple-selection list, where
        // another click could toggle the item back.
        if (message == WM_LBUTTONDOWN || !(m_l->Multi()))
            m_l->ClickItem(i, static_cast<UINT>(wParam));
        // Sent after ClickItem, so a parent reading the selection of a single-selection list finds
        // the item already clicked.
        if (message == WM_LBUTTONDBLCLK && (Style() & LBS_NOTIFY))
            ctl::Notify(m_hwnd, LBN_DBLCLK);
    }
    return 0;
}

LRESULT ListBoxProc::OnLButtonDown(WPARAM wParam, LPARAM lParam) { return ButtonDown(WM_LBUTTONDOWN, wParam, lParam); }

LRESULT ListBoxProc::OnLButtonDblClk(WPARAM wParam, LPARAM lParam)
{
    return ButtonDown(WM_LBUTTONDBLCLK, wParam, lParam);
}

LRESULT ListBoxProc::OnLButtonUp(WPARAM, LPARAM) { return 0; }

LRESULT ListBoxProc::OnKeyDown(WPARAM wParam, LPARAM lParam)
{
    switch (wParam) {
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT: m_l->MoveKey(static_cast<UINT>(wParam)); return 0;
    case VK_SPACE:
        // Acts as a click on the caret's item with no modifier keys held. Without LBS_MULTIPLESEL,
        // or with the caret at -1, Space is consumed and does nothing.
        if ((Style() & LBS_MULTIPLESEL) && m_l->Valid(m_l->m_caret))
            m_l->ClickItem(m_l->m_caret, 0);
        return 0;
    default: return Default(WM_KEYDOWN, wParam, lParam);
    }
}

LRESULT ListBoxProc::OnMouseWheel(WPARAM wParam, LPARAM)
{
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    // Three rows a notch, with the sign turned because a positive delta means scrolling up: 120
    // gives -3 and -240 gives 6. The division drops fractions, so a delta of 60 gives 0 and leaves
    // the top alone.
    const int lines = -(delta / WHEEL_DELTA) * 3;
    // The lower end needs no check here, as SetTop raises a negative top to 0: from top 1, one
    // notch up asks for -2 and lands on 0.
    if (lines)
        m_l->SetTop(std::min(m_l->m_top + lines, m_l->MaxTop()));
    return 0;
}

LRESULT ListBoxProc::FocusChanged(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The default procedure handles the focus change before the repaint and the notification, and
    // its result is kept to be returned after them.
    const LRESULT r = Default(message, wParam, lParam);
    m_l->Repaint();
    if (Style() & LBS_NOTIFY)
        ctl::Notify(m_hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
    return r;
}

LRESULT ListBoxProc::OnSetFocus(WPARAM wParam, LPARAM lParam) { return FocusChanged(WM_SETFOCUS, wParam, lParam); }

LRESULT ListBoxProc::OnKillFocus(WPARAM wParam, LPARAM lParam) { return FocusChanged(WM_KILLFOCUS, wParam, lParam); }

LRESULT ListBoxProc::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // The default procedure gets the font before the heights are worked out again below.
    const LRESULT r = Default(WM_SETFONT, wParam, lParam);
    // Forgetting the height makes FixedHeight take it from the font on its next use, which also
    // discards one set by LB_SETITEMHEIGHT. An owner-drawn list keeps its height, since that may
    // be the parent's answer.
    if (!m_l->OwnerDraw())
        m_l->m_fixedHeight = -1;
    m_l->UpdateScroll();
    return r;
}

// Claims arrows and characters from the dialog's keyboard handling; Tab is not claimed, so it
// still moves between controls.
LRESULT ListBoxProc::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

}  // namespace platform::lb
