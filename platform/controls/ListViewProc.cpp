// The list view's dispatch, its notifications to the parent and the window
// messages every control answers (creation, font, style, dialog keys).
#include "controls/ListViewProc.h"

#include "controls/widgets/CtlCommon.h"
#include "win32/WinUser.h"

namespace platform::lv {

// Routes each window message to its handler and holds the steps that tie the list to its window:
// reading the style, notifying the parent, and answering creation, font, style and dialog
// messages. A message without a case goes to the window's default procedure, and its result is
// returned unchanged. Creation and font changes run that default step first and then do the list's
// own work, yet still return the default's result. Notify is the way handlers reach the parent,
// and since the parent may destroy the list meanwhile, they must check Alive() before using the
// pane after it.
LRESULT ListViewProc::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: return OnCreate(wParam, lParam);
    case WM_SETFONT: return OnSetFont(wParam, lParam);
    case WM_STYLECHANGED: return OnStyleChanged(wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(wParam, lParam);

    case LVM_GETBKCOLOR: return OnGetBkColor(wParam, lParam);
    case LVM_SETBKCOLOR: return OnSetBkColor(wParam, lParam);
    case LVM_GETTEXTCOLOR: return OnGetTextColor(wParam, lParam);
    case LVM_SETTEXTCOLOR: return OnSetTextColor(wParam, lParam);
    case LVM_GETTEXTBKCOLOR: return OnGetTextBkColor(wParam, lParam);
    case LVM_SETTEXTBKCOLOR: return OnSetTextBkColor(wParam, lParam);
    case LVM_GETIMAGELIST: return OnGetImageList(wParam, lParam);
    case LVM_SETIMAGELIST: return OnSetImageList(wParam, lParam);
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return OnGetExtendedStyle(wParam, lParam);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: return OnSetExtendedStyle(wParam, lParam);

    case LVM_GETITEMCOUNT: return OnGetItemCount(wParam, lParam);
    case LVM_SETITEMCOUNT: return OnSetItemCount(wParam, lParam);
    case LVM_INSERTITEM: return OnInsertItem(wParam, lParam);
    case LVM_DELETEITEM: return OnDeleteItem(wParam, lParam);
    case LVM_DELETEALLITEMS: return OnDeleteAllItems(wParam, lParam);
    case LVM_GETITEM: return OnGetItem(wParam, lParam);
    case LVM_SETITEM: return OnSetItem(wParam, lParam);
    case LVM_GETITEMTEXT: return OnGetItemText(wParam, lParam);
    case LVM_SETITEMTEXT: return OnSetItemText(wParam, lParam);
    case LVM_FINDITEM: return OnFindItem(wParam, lParam);

    case LVM_GETITEMSTATE: return OnGetItemState(wParam, lParam);
    case LVM_SETITEMSTATE: return OnSetItemState(wParam, lParam);
    case LVM_GETNEXTITEM: return OnGetNextItem(wParam, lParam);
    case LVM_GETSELECTEDCOUNT: return OnGetSelectedCount(wParam, lParam);
    case LVM_GETSELECTIONMARK: return OnGetSelectionMark(wParam, lParam);
    case LVM_SETSELECTIONMARK: return OnSetSelectionMark(wParam, lParam);
    case LVM_GETHOTITEM: return OnGetHotItem(wParam, lParam);
    case LVM_SETHOTITEM: return OnSetHotItem(wParam, lParam);

    case LVM_SORTITEMS: return OnSortItems(wParam, lParam);
    case LVM_SORTITEMSEX: return OnSortItemsEx(wParam, lParam);

    case LVM_GETITEMRECT: return OnGetItemRect(wParam, lParam);
    case LVM_GETSUBITEMRECT: return OnGetSubItemRect(wParam, lParam);
    case LVM_GETITEMPOSITION: return OnGetItemPosition(wParam, lParam);
    case LVM_GETVIEWRECT: return OnGetViewRect(wParam, lParam);
    case LVM_GETORIGIN: return OnGetOrigin(wParam, lParam);
    case LVM_GETSTRINGWIDTH: return OnGetStringWidth(wParam, lParam);
    case LVM_HITTEST: return OnHitTest(wParam, lParam);
    case LVM_SUBITEMHITTEST: return OnSubItemHitTest(wParam, lParam);
    case LVM_GETTOPINDEX: return OnGetTopIndex(wParam, lParam);
    case LVM_GETCOUNTPERPAGE: return OnGetCountPerPage(wParam, lParam);

    case LVM_ENSUREVISIBLE: return OnEnsureVisible(wParam, lParam);
    case LVM_SCROLL: return OnScroll(wParam, lParam);
    // These three share one handler that ignores its parameters: a redraw of a range or an update
    // of one item lays out and repaints the entire list.
    case LVM_REDRAWITEMS:
    case LVM_UPDATE:
    case LVM_ARRANGE: return OnRelayout(wParam, lParam);
    case WM_VSCROLL: return OnVScroll(wParam, lParam);
    case WM_HSCROLL: return OnHScroll(wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(wParam, lParam);

    case LVM_INSERTCOLUMN: return OnInsertColumn(wParam, lParam);
    case LVM_DELETECOLUMN: return OnDeleteColumn(wParam, lParam);
    case LVM_GETCOLUMN: return OnGetColumn(wParam, lParam);
    case LVM_SETCOLUMN: return OnSetColumn(wParam, lParam);
    case LVM_GETCOLUMNWIDTH: return OnGetColumnWidth(wParam, lParam);
    case LVM_SETCOLUMNWIDTH: return OnSetColumnWidth(wParam, lParam);
    case LVM_GETHEADER: return OnGetHeader(wParam, lParam);
    case WM_NOTIFY: return OnNotify(wParam, lParam);

    case WM_LBUTTONDOWN: return OnLButtonDown(wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(wParam, lParam);
    case WM_RBUTTONDOWN: return OnRButtonDown(wParam, lParam);
    // Both button releases and the right double click share a handler, which gets the parameters
    // but not which message it was.
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return OnButtonUp(wParam, lParam);
    case WM_MOUSEMOVE: return OnMouseMove(wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(wParam, lParam);
    default: return Default(message, wParam, lParam);
    }
}

// Asked of the window on each call, so a style changed from outside takes effect without a copy to
// refresh here.
DWORD ListViewProc::Style() const { return static_cast<DWORD>(::GetWindowLong(m_hwnd, GWL_STYLE)); }

// `hdr` must be the header inside the caller's full structure, such as NMLISTVIEW, because the
// parent casts its address back to that type. SendMessage returns only after the parent has
// handled it, so a structure on the caller's stack lives long enough. The result is the parent's
// answer, or 0 without a parent, which callers read as no objection.
LRESULT ListViewProc::Notify(UINT code, NMHDR &hdr)
{
    HWND parent = ::GetParent(m_hwnd);
    if (!parent)
        return 0;
    hdr.hwndFrom = m_hwnd;
    // The control's id travels twice, in the header and as wParam, as WM_NOTIFY expects.
    hdr.idFrom = static_cast<UINT_PTR>(ctl::IdOf(m_hwnd));
    hdr.code = code;
    return ::SendMessage(parent, WM_NOTIFY, hdr.idFrom, reinterpret_cast<LPARAM>(&hdr));
}

LRESULT ListViewProc::OnCreate(WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = Default(WM_CREATE, wParam, lParam);
    // Runs after the default creation step; the header is a window of its own that the list keeps
    // in the pane.
    EnsureHeader();
    return r;
}

LRESULT ListViewProc::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = Default(WM_SETFONT, wParam, lParam);
    // The header draws its own text, so it has to get the same font and redraw flag. It may not
    // exist, hence the test.
    if (m_l->header)
        ::SendMessage(m_l->header, WM_SETFONT, wParam, lParam);
    // Row heights and text widths measured with the former font no longer hold, so they are
    // dropped once the new font has been passed on.
    m_l->MetricsChanged();
    return r;
}

LRESULT ListViewProc::OnStyleChanged(WPARAM, LPARAM)
{
    // The view type is read from the style when needed, so a switch from one view to another needs
    // no more than a new layout.
    m_l->Relayout();
    return 0;
}

// Inside a dialog this keeps arrow keys and typed characters for the list, where they would
// otherwise move the focus or act as mnemonics. Tab, Enter and Escape are not claimed and stay
// with the dialog.
LRESULT ListViewProc::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

}  // namespace platform::lv
