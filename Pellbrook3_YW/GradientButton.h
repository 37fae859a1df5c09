// CGradientButton: an owner-drawn push button with a rounded black frame, a
// vertical gradient and hover and focus borders (the download dialog's
// cancel button). Subclassing it over a button makes that button
// owner-drawn.
#pragma once

#include "mfc/Button.h"
#include "mfc/DC.h"
#include "mfc/GdiObject.h"

class CGradientButton : public CButton {
public:
    CGradientButton();
    ~CGradientButton() override;

    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd, UINT nID) override;
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd *pParent);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    virtual void DrawGradient(CDC *pDC, CRect *pRect);
    virtual void DrawBorder(CDC *pDC, CRect *pRect);

    // The gradient step of client row y in a rectangle of that height (0..63).
    static int GradientStep(int y, int height);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    CPen m_penFrame;
    CPen m_penNormal[4];
    CPen m_penFocus[4];
    CBrush m_brushHover;
    CBrush m_brushNormal;
    bool m_bHover = false;
    bool m_bTracking = false;
    bool m_bFocused = false;
    bool m_bEmphasised = false;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseHover(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();
    DECLARE_MESSAGE_MAP()

private:
    void MakeOwnerDrawn();
};
