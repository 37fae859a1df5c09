// CWndHallAD: the main window's advert pop-up, a borderless frame owned by
// the main window with an HTML view as its pane. The main window navigates
// it, places it over its own top edge and keeps it there as it moves.
#pragma once

#include "HtmlViews.h"
#include "mfc/FrameWnd.h"

class CWndHallAD : public CFrameWnd {
    DECLARE_DYNCREATE(CWndHallAD)
public:
    // Id of the view, the frame's pane.
    enum { IDC_VIEW = AFX_IDW_PANE_FIRST };

    // Makes the pop-up "HallAD" (empty, hidden) owned by `parent`.
    explicit CWndHallAD(CWnd *parent = nullptr);
    ~CWndHallAD() override;

    void Navigate(const char *url);
    CHtmlViews &GetView() { return m_view; }
    CStatusBar &GetStatusBar() { return m_wndStatusBar; }
    CToolBar &GetToolBar() { return m_wndToolBar; }

protected:
    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnNcPaint();
    DECLARE_MESSAGE_MAP()

private:
    CHtmlViews m_view;
    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;
};
