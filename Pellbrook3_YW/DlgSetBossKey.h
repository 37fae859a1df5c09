// CDlgSetBossKey: the plain dialog that sets the boss key's letter (Alt and
// the letter hide the hall). One character can be typed; after IDOK the
// letter is the first character of the text, or 0 for an empty text. The
// main window decides what it takes (CDlgMain::SetBossKey).
#pragma once

#include "mfc/CString.h"
#include "mfc/Dialog.h"

class CDlgSetBossKey : public CDialog {
    DECLARE_DYNAMIC(CDlgSetBossKey)

public:
    enum { IDD = 19040, IDC_KEY = 19057 };

    CDlgSetBossKey(char letter, CWnd *parent);
    ~CDlgSetBossKey() override;

    char GetKey() const { return m_cKey; }

    char m_cKey;
    CString m_strKey;

protected:
    void DoDataExchange(CDataExchange *pDX) override;

    afx_msg void OnBnClickedOk();
    DECLARE_MESSAGE_MAP()
};
