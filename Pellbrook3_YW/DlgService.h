// CDlgService: the request to the game masters. Two fixed requests and a
// free text of 2 to 199 bytes; sending leaves the text with the main window
// (SetSendTaskText) and tells it with WM_SENDTASK. Modal; Enter and Escape
// end it only once it is leaving.
#pragma once

#include "DlgBase.h"
#include "mfc/CString.h"

class CDlgMain;

class CDlgService : public CDlgBase {
    DECLARE_DYNAMIC(CDlgService)

public:
    enum { IDD = 19286 };
    enum { IDC_RADIO_NOPLAY = 19097, IDC_RADIO_DISMISS = 19098, IDC_RADIO_OTHER = 19099, IDC_TEXT = 19063 };
    enum { BTN_SEND = 30, BTN_CANCEL = 31, BTN_FINISH = 70, BTN_QUIT = 71 };
    // A free text of this many bytes or more is refused.
    enum { MAX_TEXT = 200 };

    // `url` is not used; an empty title becomes the hall's GAMEDLG_NAME.
    CDlgService(const char *url, const char *title, int width, int height, CDlgMain *parent);
    ~CDlgService() override;

    BOOL OnInitDialog() override;
    void Draw(RECT *rect) override;

    // The send button's work.
    void Send();

    ZWndButton &GetSendBtn() { return m_btnSend; }
    ZWndButton &GetCancelBtn() { return m_btnCancel; }

protected:
    afx_msg void OnDestroy();
    afx_msg LRESULT OnBtnNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnRadioFixed();
    afx_msg void OnRadioOther();
    DECLARE_MESSAGE_MAP()

private:
    CDlgMain *m_pMain;
    CString m_strTitle;
    int m_nWidth;
    int m_nHeight;
    ZWndButton m_btnSend;
    ZWndButton m_btnCancel;
};
