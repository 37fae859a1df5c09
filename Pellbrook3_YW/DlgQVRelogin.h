// CDlgQVRelogin: the partner portal's own login page, shown when the portal
// login of the hall failed. Once the page leads to the portal's "gamelogin"
// address (https on the portal host), the hall keeps that address, asks the
// portal again with it (WM_MAIN_STATE 10) and the dialog ends with IDOK.
#pragma once

#include "com/EventSink.h"
#include "mfc/CString.h"
#include "mfc/Dialog.h"
#include "mfc/WebBrowser.h"

class CDlgQVRelogin : public CDialog {
    DECLARE_DYNAMIC(CDlgQVRelogin)

public:
    enum { IDD = 19263, IDC_WEB = 19095 };
    enum { WIDTH = 784, HEIGHT = 580, WEB_WIDTH = 800, WEB_HEIGHT = 580 };

    // `parent`: the main hall window, which gets state 10.
    explicit CDlgQVRelogin(CWnd *parent);
    ~CDlgQVRelogin() override;

    // The portal's login page: "https://" LOGIN_QVSERVER "/" URL_QVLOGIN
    // ("" without a portal host).
    static CString GetLoginPageUrl();

    // The browser's NavigateComplete2: a caught address is kept and ends
    // the dialog; every other address is only shown.
    void OnNavigateComplete2(const char *url);

    BOOL OnInitDialog() override;

    CIe_main m_web;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    void NavigateComplete2(LPDISPATCH pDisp, VARIANT *URL);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    // The portal's page and the dialog's place and size.
    void ShowPortalPage();

    CWnd *m_pMain;
    bool m_bShown = false;
};
