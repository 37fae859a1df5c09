// CListCtrl: the list view ("SysListView32") in its report, list, small-icon
// and icon views.
//
// Items carry a GBK text per column (sub-items), an image per column, a
// data value and a state (selected, focused). In report view the columns
// live in a header child window (LVM_GETHEADER, class "SysHeader32") whose
// item widths are the column widths; the header's clicks reach the list
// first (WM_NOTIFY to its parent, the list), where a subclass may take them;
// otherwise the list sends LVN_COLUMNCLICK to its own parent and passes
// HDN_ITEMCLICK / HDN_ITEMDBLCLICK on with the list as sender.
//
// Drawing goes through GDI with the custom-draw stages (NM_CUSTOMDRAW with
// NMLVCUSTOMDRAW: prepaint, item prepaint, sub-item prepaint, post-paint)
// sent to the parent, where a reflecting subclass answers them. A selected
// row shows the highlight colours unless custom draw chose colours for it.
//
// Mouse and keys are handled in the window procedure: a click selects
// (Ctrl toggles, Shift extends, unless LVS_SINGLESEL) and sends NM_CLICK;
// double click NM_DBLCLK; right click selects and sends NM_RCLICK, then
// WM_CONTEXTMENU when the parent did not answer it. State changes (also
// by program) send LVN_ITEMCHANGED.
//
// SortItems calls the comparison with the items' data values; it sorts a
// copy with a merge sort, so a comparison that is not a consistent order
// (one that never answers "equal", or answers at random) still ends with
// every item present exactly once.
//
// Not built: virtual lists (LVS_OWNERDATA), label editing, drag images,
// owner-drawn lists (LVS_OWNERDRAWFIXED draws as a plain list).
#pragma once

#include "mfc/CString.h"
#include "mfc/HeaderCtrl.h"
#include "mfc/ImageList.h"
#include "mfc/Wnd.h"
#include "win32/CommCtrl.h"

class CListCtrl : public CWnd {
    DECLARE_DYNAMIC(CListCtrl)
public:
    CListCtrl();
    ~CListCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);
    using CWnd::CreateEx;

    // ---- Colours and images ----
    COLORREF GetBkColor() const;
    BOOL SetBkColor(COLORREF cr);
    COLORREF GetTextColor() const;
    BOOL SetTextColor(COLORREF cr);
    COLORREF GetTextBkColor() const;
    BOOL SetTextBkColor(COLORREF cr);
    CImageList *GetImageList(int nImageList) const;
    CImageList *SetImageList(CImageList *pImageList, int nImageListType);

    // ---- Items ----
    int GetItemCount() const;
    BOOL SetItemCount(int nItems);
    BOOL GetItem(LVITEM *pItem) const;
    BOOL SetItem(const LVITEM *pItem);
    BOOL SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState, UINT nStateMask,
                 LPARAM lParam);
    int InsertItem(const LVITEM *pItem);
    int InsertItem(int nItem, LPCTSTR lpszItem);
    int InsertItem(int nItem, LPCTSTR lpszItem, int nImage);
    int InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage, LPARAM lParam);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    CString GetItemText(int nItem, int nSubItem) const;
    int GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const;
    BOOL SetItemText(int nItem, int nSubItem, LPCTSTR lpszText);
    DWORD_PTR GetItemData(int nItem) const;
    BOOL SetItemData(int nItem, DWORD_PTR dwData);
    UINT GetItemState(int nItem, UINT nMask) const;
    BOOL SetItemState(int nItem, UINT nState, UINT nMask);
    BOOL SetItemState(int nItem, LVITEM *pItem);
    int GetNextItem(int nItem, int nFlags) const;
    int GetSelectedCount() const;
    int GetSelectionMark() const;
    int SetSelectionMark(int iIndex);
    int GetHotItem() const;
    int SetHotItem(int iIndex);
    int FindItem(LVFINDINFO *pFindInfo, int nStart = -1) const;
    BOOL SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);
    BOOL SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData);

    // ---- Geometry ----
    BOOL GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const;
    BOOL GetSubItemRect(int iItem, int iSubItem, int nArea, CRect &ref) const;
    BOOL GetItemPosition(int nItem, LPPOINT lpPoint) const;
    BOOL GetViewRect(LPRECT lpRect) const;
    BOOL GetOrigin(LPPOINT lpPoint) const;
    int GetStringWidth(LPCTSTR lpsz) const;
    int HitTest(LVHITTESTINFO *pHitTestInfo) const;
    int HitTest(CPoint pt, UINT *pFlags = nullptr) const;
    int SubItemHitTest(LPLVHITTESTINFO pInfo);
    BOOL EnsureVisible(int nItem, BOOL bPartialOK);
    BOOL Scroll(CSize size);
    BOOL RedrawItems(int nFirst, int nLast);
    BOOL Update(int nItem);
    BOOL Arrange(UINT nCode);
    int GetTopIndex() const;
    int GetCountPerPage() const;

    // ---- Columns ----
    BOOL GetColumn(int nCol, LVCOLUMN *pColumn) const;
    BOOL SetColumn(int nCol, const LVCOLUMN *pColumn);
    int InsertColumn(int nCol, const LVCOLUMN *pColumn);
    int InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat = LVCFMT_LEFT, int nWidth = -1,
                     int nSubItem = -1);
    BOOL DeleteColumn(int nCol);
    int GetColumnWidth(int nCol) const;
    BOOL SetColumnWidth(int nCol, int cx);
    CHeaderCtrl *GetHeaderCtrl() const;

    // ---- Styles ----
    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD dwNewStyle);

    // Owner-drawn lists call this for each item (not drawn by this stand-in).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;
};
