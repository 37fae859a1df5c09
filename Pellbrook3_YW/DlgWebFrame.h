// CDlgWebFrame: a skinned, modeless window around one browser, for the
// site's pages (props, coffer). It opens web pages (http, https) and
// "about:blank" only; any other address shows "about:blank". Its frame is
// stretchable and the browser fills the space between the frame's top and
// bottom borders.
//
// Made with new and shown with Create; it deletes itself once its window is
// gone (however the window goes), so its creator never deletes it once it
// has a window.
#pragma once

#include "DlgBase.h"
#include "mfc/CString.h"
#include "mfc/WebBrowser.h"

class CDlgWebFrame : public CDlgBase {
    DECLARE_DYNAMIC(CDlgWebFrame)

public:
    enum { IDD = 19227, IDC_WEB = 19085 };
    enum { BTN_FINISH = 70, BTN_QUIT = 71 };

    // An empty title becomes the hall's GAMEDLG_NAME.
    CDlgWebFrame(const char *url, const char *title, int width, int height, CWnd *parent);
    ~CDlgWebFrame() override;

    using CDlgBase::Create;
    // The window (no parent), unless it exists; true when it exists now.
    // False: no window was made, and the object is still its creator's.
    bool Create();

    BOOL OnInitDialog() override;
    void Draw(RECT *rect) override;

    // Shows `url` (see PageUrl) and places the browser between the borders.
    void Navigate(CString url);
    // What the frame opens for `url`: the address itself when it is a web
    // page (http, https) or "about:blank"; "about:blank" for anything else.
    static CString PageUrl(const char *url);

    CIe_main m_web;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;
    void OnCancel() override;
    void PostNcDestroy() override;

    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnBtnNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    // Ends and destroys the window; the object is gone afterwards.
    void Finish();
    int TopBorder() const;
    int BottomBorder() const;

    CString m_strUrl;
    CString m_strTitle;
    int m_nWidth;
    int m_nHeight;
};
