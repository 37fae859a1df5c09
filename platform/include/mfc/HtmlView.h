// CHtmlView: a view showing web pages, over the web browser pane (CIe_main,
// with its rules on which addresses show). Its first update
// (OnInitialUpdate) runs once, right after the view's window was made. Host
// flags are kept for the page engine, which draws no 3-D border and follows
// the page's own scrolling.
#pragma once

#include "mfc/WebBrowser.h"

#define DOCHOSTUIFLAG_NO3DBORDER 0x00000004
#define DOCHOSTUIFLAG_SCROLL_NO 0x00000008
#define DOCHOSTUIFLAG_NO3DOUTERBORDER 0x00200000

class CHtmlView : public CIe_main {
    DECLARE_DYNCREATE(CHtmlView)
public:
    CHtmlView();
    ~CHtmlView() override;

    using CIe_main::Create;
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT &rect, CWnd *pParentWnd,
                UINT nID, CCreateContext *pContext = nullptr) override;
    virtual void OnInitialUpdate();

    void SetHostFlags(DWORD flags) { m_hostFlags = flags; }
    DWORD GetHostFlags() const { return m_hostFlags; }

private:
    DWORD m_hostFlags = 0;
};
