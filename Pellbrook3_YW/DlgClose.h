// CDlgClose: the question the main window's close button asks: close the
// hall, close the current room, log in again, or cancel. Modal; the main
// window reads the choice from the three flags after IDOK. Enter ends it
// with IDOK and no flag set, Escape with IDCANCEL.
#pragma once

#include "DlgBase.h"
#include "mfc/CString.h"

class CDlgClose : public CDlgBase {
    DECLARE_DYNAMIC(CDlgClose)

public:
    enum { IDD = 19018 };
    enum { BTN_CANCEL = 20, BTN_CLOSEHALL = 21, BTN_CLOSEROOM = 22, BTN_RELOGIN = 23 };
    enum { BTN_FINISH = 70, BTN_QUIT = 71 };

    // `url` is not used; an empty title becomes the hall's GAMEDLG_NAME.
    CDlgClose(const char *url, const char *title, int width, int height, CWnd *parent);
    ~CDlgClose() override;

    BOOL OnInitDialog() override;
    void Draw(RECT *rect) override;

    ZWndButton &GetButton(int index) { return m_btn[index]; }

    bool m_bCloseHall;
    bool m_bCloseRoom;
    bool m_bRelogin;

protected:
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnDestroy();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnBtnNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void Centre();

    CString m_strTitle;
    int m_nWidth;
    int m_nHeight;
    // Close hall, close room, log in again, cancel: left to right.
    ZWndButton m_btn[4];
    bool m_bCentring;
};
