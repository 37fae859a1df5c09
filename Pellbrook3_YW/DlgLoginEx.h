// CDlgLoginEx: the classic login dialog. The remembered accounts of this
// computer in a combo box, a password box that only the dialog itself can
// read, a remember box, an on-screen keyboard that opens below the dialog
// while the password box has the focus, the clear and help links, the
// registration button and, on broadband and partner sites, a second tab
// for the partner-portal login. It hands the typed account out through
// GetLoginData and never talks to a server itself.
#pragma once

#include "DlgBase.h"
#include "PasswordEdit.h"
#include "SoftKeyboard.h"
#include "UserData.h"
#include "mfc/ComboBox.h"

class UserDirList;
class ZFont;
class ZSprite;

class CDlgLoginEx : public CDlgBase {
    DECLARE_DYNAMIC(CDlgLoginEx)

public:
    enum { IDD = 19043, IDC_USER = 19062, IDC_PASSWORD = 19063, IDC_REMEMBER = 19064 };
    enum { BTN_LOGIN = 12288, BTN_CANCEL = 12289, BTN_REG = 12290, BTN_TAB_NORMAL = 4096, BTN_TAB_SECOND = 4097 };
    enum { LOGIN_MODE_NORMAL = 130, LOGIN_MODE_KD = 131, LOGIN_MODE_QV = 132 };
    enum { TAB_NORMAL = 1, TAB_SECOND = 2 };
    enum { WIDTH = 292, HEIGHT = 202, KEYBOARD_HEIGHT = 348 };
    enum { MAX_NAME = 32, MAX_PASSWORD = 16 };

    CDlgLoginEx(CString initialName, int initialTab, UserDirList *accounts, CWnd *parent);
    ~CDlgLoginEx() override;

    // The account typed (after IDOK).
    bool GetLoginData(UserData &out);

    void SetMode(int mode) { m_nMode = mode; }
    int GetMode() const { return m_nMode; }
    int GetTab() const { return m_nTab; }
    bool IsKeyboardShown() const { return m_bKeyboardShown; }
    bool IsShift() const { return m_bShift; }
    const CSoftKeyboard &GetKeyboard() const { return m_keyboard; }

    // Shuffles the on-screen keyboard again with another random source
    // (the constructor uses the time and the process's generator).
    void BuildKeyboard(unsigned t, const CSoftKeyboard::RandomSource &random);

    // The one password with a space that is accepted: [Login] SpacePassword
    // of the hall configuration's file when that is 11 bytes beginning with a
    // space (written quoted), else the built-in text.
    static CString SpacePassword();

    BOOL OnInitDialog() override;
    void Draw(RECT *rect) override;

    void Login();
    void SelectTab(int tab);
    void ClearAccount();
    void OpenHelp();
    void ShowKeyboard();
    void HideKeyboard();

    CComboBox m_cbUser;
    CPasswordEdit m_edtPassword;
    CString m_strPassword;
    BOOL m_bRemember;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;

    afx_msg LRESULT OnBtnNotify(WPARAM wParam, LPARAM lParam);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    afx_msg void OnSelchangeUser();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnSetfocusPassword();
    afx_msg void OnKillfocusPassword();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    void FillUserList();
    void LoadUserFile(const CString &name);
    void SaveUserFile(const CString &name);
    void UpdateArea(int width, int height);
    void ShowControls(bool show);
    void DrawTabs();
    void DrawKeyboard();
    // The keyboard shown or not, the window as high as it then is.
    void SetKeyboardShown(bool shown, int height);
    void KeyboardClick(int x, int y);
    void OpenPage(int pageId);
    bool HasSecondTab() const { return m_nMode == LOGIN_MODE_KD || m_nMode == LOGIN_MODE_QV; }
    void SetRemember(bool on);
    void SetPasswordText(const CString &text);

    UserDirList *m_pUserDirList;
    UserData m_result;
    int m_nTab;
    bool m_bKeyboardShown;
    bool m_bShift;
    CString m_strInitialName;
    int m_nMode;
    ZSprite *m_sprTabBack[2];
    ZSprite *m_sprKeyBoard;
    ZFont *m_pLinkFont;
    RECT m_rcHelp;
    RECT m_rcClear;
    CSoftKeyboard m_keyboard;
    ZWndButton m_btnLogin;
    ZWndButton m_btnCancel;
    ZWndButton m_btnReg;
    ZWndButton m_btnTabNormal;
    ZWndButton m_btnTabSecond;
};
