// CFrameWnd: a frame window holding one pane, the child with id
// AFX_IDW_PANE_FIRST, which it keeps over its whole client area. There is
// no document, menu or control-bar layout: a frame's bars are constructed
// and never shown.
#pragma once

#include "mfc/Wnd.h"

#ifndef AFX_IDW_PANE_FIRST
#define AFX_IDW_PANE_FIRST 0xE900
#endif

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // A frame with its style; `parent` is the owner of a pop-up frame.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                const RECT &rect = rectDefault, CWnd *pParentWnd = nullptr, LPCTSTR lpszMenuName = nullptr,
                DWORD dwExStyle = 0, CCreateContext *pContext = nullptr);
    // The pane over the client area again.
    virtual void RecalcLayout(BOOL bNotify = TRUE);

    static const RECT rectDefault;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};

// The bars a frame may hold: constructed, never created or shown here.
class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)
};
