// CTreeCtrl: the tree view ("SysTreeView32").
//
// Items carry a GBK text, an image and a selected image (indexes into the
// normal image list), a data value and a state (TVIS_SELECTED, TVIS_EXPANDED,
// TVIS_BOLD, ...). An HTREEITEM names one item until that item (or an
// ancestor) is deleted; handles are never reused, so a deleted item's handle
// simply fails (null / FALSE) in every call.
//
// The control has no native widget: it paints in WM_PAINT through a paint DC
// (or into the DC a WM_PAINT's wParam names, so a subclass can have the tree
// draw itself into an off-screen picture), with the custom-draw stages
// (NM_CUSTOMDRAW with NMTVCUSTOMDRAW: prepaint, item prepaint, item
// post-paint, post-paint) sent to the parent, where a reflecting subclass
// answers them. The tree scrolls by whole items; the vertical and horizontal
// bars appear when the rows do not fit (never with TVS_NOSCROLL, no
// horizontal one with TVS_NOHSCROLL), and WM_VSCROLL / WM_HSCROLL / the wheel
// scroll it as well.
//
// Notifications to the parent (WM_NOTIFY, reflected first): TVN_SELCHANGING
// (non-zero refuses) and TVN_SELCHANGED with the old and new items and the
// cause (TVC_BYMOUSE, TVC_BYKEYBOARD, TVC_UNKNOWN for the program);
// TVN_ITEMEXPANDING (non-zero refuses) and TVN_ITEMEXPANDED; TVN_DELETEITEM;
// TVN_KEYDOWN; NM_CLICK, NM_DBLCLK (unanswered, a double click on an item
// with children opens or closes it), NM_RCLICK (unanswered, WM_CONTEXTMENU
// follows), NM_SETFOCUS / NM_KILLFOCUS. A click on an item's button opens or
// closes it; a click on the item selects it. As the system's controls do,
// Expand from the program notifies only until the item has been expanded
// once (TVIS_EXPANDEDONCE); the mouse and the keys always notify.
//
// Not built: label editing, drag and drop, check boxes, state images, text
// callbacks (LPSTR_TEXTCALLBACK), tool tips.
#pragma once

#include "mfc/CString.h"
#include "mfc/ImageList.h"
#include "mfc/Wnd.h"
#include "win32/CommCtrl.h"

namespace platform::tv {
struct TreeState;
}

class CTreeCtrl : public CWnd {
    DECLARE_DYNAMIC(CTreeCtrl)
public:
    CTreeCtrl();
    ~CTreeCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
    using CWnd::Create;
    using CWnd::CreateEx;

    // ---- Looks ----
    COLORREF GetBkColor() const;
    COLORREF SetBkColor(COLORREF clr);
    COLORREF GetTextColor() const;
    COLORREF SetTextColor(COLORREF clr);
    COLORREF GetLineColor() const;
    COLORREF SetLineColor(COLORREF clrNew = CLR_DEFAULT);
    SHORT GetItemHeight() const;
    SHORT SetItemHeight(SHORT cyHeight);
    UINT GetIndent() const;
    void SetIndent(UINT nIndent);
    CImageList *GetImageList(int nImageList) const;
    CImageList *SetImageList(CImageList *pImageList, int nImageListType);

    // ---- Items ----
    HTREEITEM InsertItem(LPTVINSERTSTRUCT lpInsertStruct);
    HTREEITEM InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState, UINT nStateMask,
                         LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter);
    HTREEITEM InsertItem(LPCTSTR lpszItem, HTREEITEM hParent = TVI_ROOT, HTREEITEM hInsertAfter = TVI_LAST);
    HTREEITEM InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent = TVI_ROOT,
                         HTREEITEM hInsertAfter = TVI_LAST);
    BOOL DeleteItem(HTREEITEM hItem);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    UINT GetVisibleCount() const;

    BOOL GetItem(TVITEM *pItem) const;
    BOOL SetItem(TVITEM *pItem);
    BOOL SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                 UINT nStateMask, LPARAM lParam);
    CString GetItemText(HTREEITEM hItem) const;
    BOOL SetItemText(HTREEITEM hItem, LPCTSTR lpszItem);
    DWORD_PTR GetItemData(HTREEITEM hItem) const;
    BOOL SetItemData(HTREEITEM hItem, DWORD_PTR dwData);
    BOOL GetItemImage(HTREEITEM hItem, int &nImage, int &nSelectedImage) const;
    BOOL SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage);
    UINT GetItemState(HTREEITEM hItem, UINT nStateMask) const;
    BOOL SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask);
    BOOL ItemHasChildren(HTREEITEM hItem) const;

    // ---- Navigation ----
    HTREEITEM GetNextItem(HTREEITEM hItem, UINT nCode) const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM hItem) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM hItem) const;
    HTREEITEM GetParentItem(HTREEITEM hItem) const;
    HTREEITEM GetFirstVisibleItem() const;
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const;
    HTREEITEM GetLastVisibleItem() const;
    HTREEITEM GetSelectedItem() const;
    HTREEITEM GetDropHilightItem() const;

    // ---- Opening, selection, scrolling ----
    BOOL Expand(HTREEITEM hItem, UINT nCode);
    BOOL Select(HTREEITEM hItem, UINT nCode);
    BOOL SelectItem(HTREEITEM hItem);
    BOOL SelectDropTarget(HTREEITEM hItem);
    BOOL SelectSetFirstVisible(HTREEITEM hItem);
    BOOL EnsureVisible(HTREEITEM hItem);

    // ---- Geometry ----
    BOOL GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const;
    HTREEITEM HitTest(CPoint pt, UINT *pFlags = nullptr) const;
    HTREEITEM HitTest(TVHITTESTINFO *pHitTestInfo) const;

    // ---- Sorting (null or TVI_ROOT: the top level) ----
    BOOL SortChildren(HTREEITEM hItem);
    BOOL SortChildrenCB(LPTVSORTCB pSort);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    platform::tv::TreeState *m_state = nullptr;
};
