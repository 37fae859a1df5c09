// The tree view's dispatch and the window messages every control answers
// (creation and destruction, painting, size, style, font, dialog keys).
#include "controls/TreeViewProc.h"

#include "win32/Gdi.h"
#include "win32/WinUser.h"

namespace platform::tv {

// Routes each window message to its handler and hands the rest to the default procedure. WM_CREATE
// makes the state live for this window, and WM_NCDESTROY ends that. Between the two, handlers may
// assume a live tree, because the check ahead of the switch sends everything else to the default.
// Painting, size, style and font messages are handled here, and the item, look and input messages
// go to the other handlers of the class.
LRESULT TreeViewProc::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE)
        return OnCreate(wParam, lParam);
    // Catches messages that come before WM_CREATE or after WM_NCDESTROY, and a state that is
    // attached to another window. WM_CREATE has to be tested above, since the state is not yet
    // live for this window when it arrives.
    if (!m_tree.Alive() || m_tree.hwnd != m_hwnd)
        return Default(message, wParam, lParam);
    switch (message) {
    case WM_NCDESTROY: return OnNcDestroy(wParam, lParam);
    case WM_ERASEBKGND: return OnEraseBkgnd(wParam, lParam);
    case WM_PAINT:
    // Shares the paint handler, which tells the two apart by the device context in wParam.
    case WM_PRINTCLIENT: return OnPaint(wParam, lParam);
    case WM_SIZE:
    case WM_STYLECHANGED: return OnSizeOrStyle(message, wParam, lParam);
    case WM_SETFONT: return OnSetFont(wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(wParam, lParam);

    case TVM_INSERTITEM: return OnInsertItem(wParam, lParam);
    case TVM_DELETEITEM: return OnDeleteItem(wParam, lParam);
    case TVM_GETCOUNT: return OnGetCount(wParam, lParam);
    case TVM_GETVISIBLECOUNT: return OnGetVisibleCount(wParam, lParam);
    case TVM_GETITEM: return OnGetItem(wParam, lParam);
    case TVM_SETITEM: return OnSetItem(wParam, lParam);
    case TVM_GETITEMSTATE: return OnGetItemState(wParam, lParam);
    case TVM_GETNEXTITEM: return OnGetNextItem(wParam, lParam);
    case TVM_EXPAND: return OnExpand(wParam, lParam);
    case TVM_SELECTITEM: return OnSelectItem(wParam, lParam);
    case TVM_ENSUREVISIBLE: return OnEnsureVisible(wParam, lParam);
    case TVM_SORTCHILDREN: return OnSortChildren(wParam, lParam);
    case TVM_SORTCHILDRENCB: return OnSortChildrenCB(wParam, lParam);
    case TVM_GETITEMRECT: return OnGetItemRect(wParam, lParam);
    case TVM_HITTEST: return OnHitTest(wParam, lParam);

    case TVM_SETIMAGELIST: return OnSetImageList(wParam, lParam);
    case TVM_GETIMAGELIST: return OnGetImageList(wParam, lParam);
    case TVM_SETITEMHEIGHT: return OnSetItemHeight(wParam, lParam);
    case TVM_GETITEMHEIGHT: return OnGetItemHeight(wParam, lParam);
    case TVM_SETINDENT: return OnSetIndent(wParam, lParam);
    case TVM_GETINDENT: return OnGetIndent(wParam, lParam);
    case TVM_SETBKCOLOR: return OnSetBkColor(wParam, lParam);
    case TVM_SETTEXTCOLOR: return OnSetTextColor(wParam, lParam);
    case TVM_SETLINECOLOR: return OnSetLineColor(wParam, lParam);
    case TVM_GETBKCOLOR: return OnGetBkColor(wParam, lParam);
    case TVM_GETTEXTCOLOR: return OnGetTextColor(wParam, lParam);
    case TVM_GETLINECOLOR: return OnGetLineColor(wParam, lParam);

    case WM_LBUTTONDOWN: return OnLButtonDown(wParam, lParam);
    case WM_LBUTTONDBLCLK: return OnLButtonDblClk(wParam, lParam);
    case WM_RBUTTONDOWN: return OnRButtonDown(wParam, lParam);
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    // The second press of a quick right double click ends here, so NM_RCLICK is sent for the first
    // press only.
    case WM_RBUTTONDBLCLK: return OnButtonUp(wParam, lParam);
    case WM_MOUSEWHEEL: return OnMouseWheel(wParam, lParam);
    case WM_VSCROLL: return OnVScroll(wParam, lParam);
    case WM_HSCROLL: return OnHScroll(wParam, lParam);
    case WM_KEYDOWN: return OnKeyDown(wParam, lParam);
    case WM_SETFOCUS: return OnSetFocus(wParam, lParam);
    case WM_KILLFOCUS: return OnKillFocus(wParam, lParam);
    default: return Default(message, wParam, lParam);
    }
}

LRESULT TreeViewProc::OnCreate(WPARAM wParam, LPARAM lParam)
{
    // Attach resets the whole state, so nothing set on the tree before this point survives.
    m_tree.Attach(m_hwnd);
    return Default(WM_CREATE, wParam, lParam);
}

LRESULT TreeViewProc::OnNcDestroy(WPARAM wParam, LPARAM lParam)
{
    // Once detached, the state fails the Alive() check in Dispatch, so a message sent during the
    // default handling no longer reaches the items.
    m_tree.Detach();
    return Default(WM_NCDESTROY, wParam, lParam);
}

LRESULT TreeViewProc::OnEraseBkgnd(WPARAM, LPARAM) { return 1; }  // WM_PAINT fills the background

LRESULT TreeViewProc::OnPaint(WPARAM wParam, LPARAM)
{
    // A device context from the caller is drawn on directly. BeginPaint is left out, as it belongs
    // to WM_PAINT and would clear the window's pending update region.
    if (wParam) {
        m_tree.Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    }
    PAINTSTRUCT ps{};
    HDC dc = ::BeginPaint(m_hwnd, &ps);
    m_tree.Paint(dc);
    // Without a device context BeginPaint failed, and there is no paint to end.
    if (dc)
        ::EndPaint(m_hwnd, &ps);
    return 0;
}

LRESULT TreeViewProc::OnSizeOrStyle(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both messages can change which bars are needed: a new size changes the room, and a new style
    // may switch scrolling off.
    m_tree.Relayout();
    return Default(message, wParam, lParam);
}

LRESULT TreeViewProc::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    const LRESULT r = Default(WM_SETFONT, wParam, lParam);
    // The text measurements must be renewed before the layout, because the default row height and
    // the content width depend on them. The default procedure's result is kept for the sender.
    m_tree.FontChanged();
    m_tree.Relayout();
    return r;
}

// In a dialog the arrow keys would otherwise move the focus between controls and never reach
// OnKeyDown.
LRESULT TreeViewProc::OnGetDlgCode(WPARAM, LPARAM) { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

}  // namespace platform::tv
