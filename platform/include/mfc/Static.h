// CStatic: labels, pictures and frames ("Static"). Text colour and
// background come from the parent's answer to WM_CTLCOLORSTATIC (OnCtlColor):
// a null or hollow brush leaves the parent's picture showing through.
// SS_NOTIFY makes clicks reach the parent as STN_CLICKED / STN_DBLCLK.
#pragma once

#include "mfc/OwnerDraw.h"
#include "mfc/Wnd.h"
#include "win32/Controls.h"

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic();
    ~CStatic() override;

    virtual BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID = 0xFFFF);

    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;

    // Owner draw (SS_OWNERDRAW) when the parent does not draw the control itself.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;
};
