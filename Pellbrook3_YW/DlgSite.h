// CDlgSite: the site chooser shown before the hall connects. The servers of
// the hall configuration in a list, the site's web page beside it, a proxy
// button. Connect resolves the chosen server into the dialog's SiteData and
// ends with IDOK; an entry that does not resolve keeps the dialog open.
#pragma once

#include "DlgBase.h"
#include "UserData.h"
#include "mfc/ImageList.h"
#include "mfc/ListCtrl.h"
#include "mfc/WebBrowser.h"

class CDlgProxy;

class CDlgSite : public CDlgBase {
    DECLARE_DYNAMIC(CDlgSite)

public:
    enum { IDD = 19291, IDC_SERVER_LIST = 19101, IDC_WEB = 19102, IDB_SERVER = 19303 };
    enum { BTN_EXIT = 65535, BTN_CONNECT = 65534, BTN_PROXY = 65533 };

    CDlgSite(SiteData *site, CWnd *parent);
    ~CDlgSite() override;

    // The dialog's record (after IDOK: the chosen, resolved server).
    bool GetSiteData(SiteData &out);

    BOOL OnInitDialog() override;
    void Draw(RECT *rect) override;

    // The connect button's work (also a double click in the list).
    void Connect();
    // The proxy button's work.
    void EditProxy();

    CDlgProxy *GetProxyDlg() const { return m_pProxy; }

    CListCtrl m_listServer;
    CImageList m_imageList;
    CIe_main m_web;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnBtnNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnDblclkServerList(NMHDR *pNMHDR, LRESULT *pResult);
    DECLARE_MESSAGE_MAP()

private:
    CDlgProxy *m_pProxy;
    SiteData m_site;
    ZWndButton m_btnExit;
    ZWndButton m_btnConnect;
    ZWndButton m_btnProxy;
};
