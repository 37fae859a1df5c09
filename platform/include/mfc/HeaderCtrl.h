// CHeaderCtrl: the column header ("SysHeader32"), on its own or as the header
// of a report list (LVM_GETHEADER).
//
// The header keeps its items (text, width, format, bitmap, image, lParam)
// and paints them in WM_PAINT like any window without a native widget, so a
// subclass that handles WM_PAINT itself (an owner-painted header) draws the
// whole header through CPaintDC while the item model, hit tests and click
// notifications stay the control's. Clicks report to the parent through
// WM_NOTIFY: HDN_ITEMCLICK (press and release on the same item),
// HDN_ITEMDBLCLICK, HDN_DIVIDERDBLCLICK; dragging a divider changes the
// item's width (HDN_BEGINTRACK, HDN_ITEMCHANGED, HDN_ENDTRACK).
#pragma once

#include <memory>

#include "mfc/ImageList.h"
#include "mfc/Wnd.h"
#include "win32/CommCtrl.h"

namespace platform::hd {
struct HeaderState;
}

class CHeaderCtrl : public CWnd {
    DECLARE_DYNAMIC(CHeaderCtrl)
public:
    CHeaderCtrl();
    ~CHeaderCtrl() override;

    virtual BOOL Create(DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    int GetItemCount() const;
    BOOL GetItem(int nPos, HDITEM *pHeaderItem) const;
    BOOL SetItem(int nPos, HDITEM *pHeaderItem);
    int InsertItem(int nPos, HDITEM *phdi);
    BOOL DeleteItem(int nPos);
    BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
    BOOL Layout(HDLAYOUT *pHeaderLayout);
    int HitTest(LPHDHITTESTINFO pHeaderHitTestInfo);
    CImageList *GetImageList() const;
    CImageList *SetImageList(CImageList *pImageList);
    int OrderToIndex(int nOrder) const;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // The control's own data, kept by the object that is the window's class
    // procedure (see the control pattern in Wnd.h).
    platform::hd::HeaderState &Model();
    std::unique_ptr<platform::hd::HeaderState> m_state;
};
