// CButton: push buttons, check boxes, radio buttons, group boxes and
// owner-drawn buttons ("Button"). Clicks reach the parent as BN_CLICKED; an
// owner-drawn button (BS_OWNERDRAW) is painted through WM_DRAWITEM to its
// parent, which hands it to DrawItem when it does not draw it itself.
#pragma once

#include "mfc/OwnerDraw.h"
#include "mfc/Wnd.h"
#include "win32/Controls.h"

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton();
    ~CButton() override;

    virtual BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID);

    UINT GetState() const;
    void SetState(BOOL bHighlight);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
    // A click as the mouse makes it (BM_CLICK).
    void Click();

    // Owner draw: called for BS_OWNERDRAW buttons whose parent does not draw them.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    QWidget *CreateNativeWidget(QWidget *parentWidget, const CREATESTRUCT &cs) override;
};
