// CDlgProxy: the SOCKS proxy settings of a site. SOCKS5 takes address, port,
// user name and password; SOCKS4 address and port; with neither checked no
// proxy is used. The two check boxes act as a pair: at most one is checked.
#pragma once

#include "DlgBase.h"
#include "SwappedFrameButton.h"
#include "UserData.h"
#include "mfc/Edit.h"
#include "mfc/IPAddressCtrl.h"

class CDlgProxy : public CDlgBase {
    DECLARE_DYNAMIC(CDlgProxy)

public:
    enum { IDD = 19044 };
    enum {
        IDC_PROXY_ADDRESS = 19069,
        IDC_PROXY_PORT = 19013,
        IDC_PROXY_USER = 19066,
        IDC_PROXY_PASSWORD = 19067,
        IDC_PROXY_SOCKS5 = 19068,
        IDC_PROXY_SOCKS4 = 19080,
    };
    enum { BTN_FINISH = 70, BTN_CANCEL = 71 };
    enum { PROXY_NONE = 0, PROXY_SOCKS4 = 1, PROXY_SOCKS5 = 2 };

    CDlgProxy(SiteData *site, CWnd *parent);
    ~CDlgProxy() override;

    // The chosen proxy into `site`: type 1 with SOCKS4, else 2 with SOCKS5,
    // else 0 (then address and port become 0, user and password empty).
    void GetProxy(SiteData &site);

    BOOL OnInitDialog() override;
    void Draw(RECT *rect) override;

    CIPAddressCtrl m_ipAddress;
    CEdit m_edtPort;
    CEdit m_edtUser;
    CEdit m_edtPassword;
    BOOL m_bSocks5;
    BOOL m_bSocks4;
    CString m_strPassword;
    DWORD m_dwAddress;
    WORD m_wPort;
    CString m_strUser;

    SwappedFrameButton &GetFinishBtn() { return m_btnFinish; }
    SwappedFrameButton &GetCancelBtn() { return m_btnCancel; }

protected:
    void DoDataExchange(CDataExchange *pDX) override;

    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnBtnNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnSocks5();
    afx_msg void OnSocks4();
    DECLARE_MESSAGE_MAP()

private:
    void EnableBoxes(bool address, bool login);
    long LoadButton(ZWndButton &button, const char *picture, int x, int y, UINT id);

    SwappedFrameButton m_btnFinish;
    SwappedFrameButton m_btnCancel;
};
