// The list view's window procedure: one handler per message over the list's
// pane, and the shared steps (notifications, state changes, clicks) the
// handlers are made of.
//
// A notification may destroy the list; every step that sends one checks
// Alive() before it touches the pane again. Messages the list does not
// handle, and the default steps some handlers run first, go to the window's
// default procedure the caller passes in.
#pragma once

#include <string>

#include "controls/ControlProc.h"
#include "controls/ListViewPane.h"
#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

namespace platform::lv {

class ListViewProc : ControlProc {
public:
    ListViewProc(HWND hwnd, ListViewPane *pane, const DefaultProc &defaultProc)
        : ControlProc(hwnd, defaultProc), m_l(pane)
    {
    }

    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // ---- Steps the handlers share (each in the file of its concept below) ----
    // Copies `text` into a caller's buffer of `size` bytes, cut on a character boundary.
    static void CopyText(const std::string &text, LPSTR out, int size);
    DWORD Style() const;
    LRESULT Notify(UINT code, NMHDR &hdr);
    bool Alive() const { return PaneOf(m_hwnd) == m_l; }
    Item &ItemOf(int i) { return m_l->items[static_cast<size_t>(i)]; }
    // Changes the state bits of item i under `mask`; LVN_ITEMCHANGING may refuse.
    bool SetState(int i, UINT state, UINT mask);
    void SelectOnly(int i);
    int Focused() const;
    int NextItem(int start, UINT flags) const;
    // A left or right click at client point `pt` with the key flags.
    int Click(POINT pt, UINT keys, bool right, int *sub);
    LRESULT Activate(UINT code, int item, int sub, POINT pt, UINT keys);
    void MoveFocus(UINT vk);
    bool Sort(PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex);
    bool EnsureHeader();
    int HitTest(LVHITTESTINFO *info, bool subItems);
    LRESULT ButtonDown(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Scrolled(bool vertical, WPARAM wParam, LPARAM lParam);
    LRESULT FocusChanged(UINT message, WPARAM wParam, LPARAM lParam);

    // ---- Window (ListViewProc.cpp) ----
    LRESULT OnCreate(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    LRESULT OnStyleChanged(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(WPARAM wParam, LPARAM lParam);

    // ---- Colours, images and styles (ListViewLook.cpp) ----
    LRESULT OnGetBkColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetBkColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTextBkColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetTextBkColor(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetImageList(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetImageList(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetExtendedStyle(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetExtendedStyle(WPARAM wParam, LPARAM lParam);

    // ---- Item storage (ListViewItems.cpp) ----
    LRESULT OnGetItemCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnInsertItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteAllItems(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemText(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemText(WPARAM wParam, LPARAM lParam);
    LRESULT OnFindItem(WPARAM wParam, LPARAM lParam);

    // ---- Selection (ListViewSelection.cpp) ----
    LRESULT OnGetItemState(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetItemState(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetNextItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetSelectedCount(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetSelectionMark(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetSelectionMark(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetHotItem(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetHotItem(WPARAM wParam, LPARAM lParam);

    // ---- Sorting (ListViewSort.cpp) ----
    LRESULT OnSortItems(WPARAM wParam, LPARAM lParam);
    LRESULT OnSortItemsEx(WPARAM wParam, LPARAM lParam);

    // ---- Geometry and hit tests (ListViewGeometry.cpp) ----
    LRESULT OnGetItemRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetSubItemRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetItemPosition(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetViewRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetOrigin(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetStringWidth(WPARAM wParam, LPARAM lParam);
    LRESULT OnHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnSubItemHitTest(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetTopIndex(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetCountPerPage(WPARAM wParam, LPARAM lParam);

    // ---- Scrolling (ListViewScroll.cpp) ----
    LRESULT OnEnsureVisible(WPARAM wParam, LPARAM lParam);
    LRESULT OnScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnRelayout(WPARAM wParam, LPARAM lParam);
    LRESULT OnVScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnHScroll(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);

    // ---- Columns and the header (ListViewColumns.cpp) ----
    LRESULT OnInsertColumn(WPARAM wParam, LPARAM lParam);
    LRESULT OnDeleteColumn(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetColumn(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetColumn(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetColumnWidth(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetColumnWidth(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetHeader(WPARAM wParam, LPARAM lParam);
    LRESULT OnNotify(WPARAM wParam, LPARAM lParam);

    // ---- Mouse, keys and focus (ListViewInput.cpp) ----
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClk(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnMouseMove(WPARAM wParam, LPARAM lParam);
    LRESULT OnKeyDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnSetFocus(WPARAM wParam, LPARAM lParam);
    LRESULT OnKillFocus(WPARAM wParam, LPARAM lParam);

    ListViewPane *m_l;
};

}  // namespace platform::lv
