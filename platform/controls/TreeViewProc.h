// The tree view's window procedure: one handler per message over the
// tree's state. Messages the tree does not handle, and the default steps
// some handlers run first, go to the window's default procedure the caller
// passes in.
#pragma once

#include "controls/ControlProc.h"
#include "controls/TreeState.h"
#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

namespace platform::tv {

// Wraps one tree window for message handling: messages enter at Dispatch, and the handlers behind
// it work on the TreeState passed in, so the tree's data lives outside this object. ControlProc is
// a private base, so outside code cannot treat a TreeViewProc as a ControlProc; the window handle
// and the default procedure go to that base at construction.
class TreeViewProc : ControlProc {
public:
    TreeViewProc(HWND hwnd, TreeState &state, const DefaultProc &defaultProc)
        : ControlProc(hwnd, defaultProc), m_tree(state)
    {
    }

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Reinterprets the parameter's bits as an item handle and checks nothing: zero becomes a null
    // handle, and whether the handle still names an item is for the caller to find out.
    static HTREEITEM ItemOf(LPARAM lParam) { return reinterpret_cast<HTREEITEM>(lParam); }
    // The callback and its value are parameters, so a sort in the caller's own order and a plain
    // one can share this body.
    LRESULT SortChildren(HTREEITEM parent, bool recurse, PFNTVCOMPARE compare, LPARAM value);
    // The slot is a reference, so one body can work on whichever colour field the caller names.
    LRESULT SetColor(COLORREF &slot, LPARAM lParam);
    // wParam is not passed on, so the key flags a mouse message carries there are out of reach
    // here.
    LRESULT ButtonDown(UINT message, LPARAM lParam);
    LRESULT Scrolled(bool vertical, WPARAM wParam, LPARAM lParam);
    LRESULT FocusChanged(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Window (TreeViewProc.cpp) ----
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcDestroy(WPARAM wParam, LPARAM lParam);
    LRESULT OnEraseBkgnd(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaint(WPARAM wParam, LPARAM lParam);
    // Gets the message as well, because size and style changes both arrive here and their
    // parameters mean different things.
    LRESULT OnSizeOrStyle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);

    // ---- Items (TreeViewItems.cpp) ----
    LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetVisibleCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemState(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetNextItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnExpand(WPARAM wParam, LPARAM lParam);
    LRESULT OnSelectItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnsureVisible(WPARAM wParam, LPARAM lParam);
    LRESULT OnSortChildren(WPARAM wParam, LPARAM lParam);
    LRESULT OnSortChildrenCB(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnHitTest(WPARAM wParam, LPARAM lParam);

    // ---- Looks (TreeViewLook.cpp) ----
    LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetImageList(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemHeight(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemHeight(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetIndent(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetIndent(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetBkColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetLineColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetBkColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetLineColor(WPARAM wParam, LPARAM lParam);

    // ---- Mouse, keys, scrolling and focus (TreeViewInput.cpp) ----
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);

    // Held by reference and not owned: the TreeState must outlive this object.
    TreeState &m_tree;
};

}  // namespace platform::tv
