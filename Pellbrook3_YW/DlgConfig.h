// CDlgConfig: the conditions under which others may sit at my table (escape
// rate, drop rate, minimum score, score difference, the same address
// prefix), the table password and the boss-key letter. The hall fills it
// with SetData, runs it modally and, after OK, reads the members back.
//
// Every condition has a check box that enables its edit; an edit's number is
// read (and validated) whether or not its box is checked. The two
// private-chat boxes are shown checked and not stored anywhere.
#pragma once

#include "mfc/CString.h"
#include "mfc/ComboBox.h"
#include "mfc/Dialog.h"

class CDlgConfig : public CDialog {
    DECLARE_DYNAMIC(CDlgConfig)

public:
    enum { IDD = 19019 };
    enum {
        IDC_ESCAPE_ON = 19025,
        IDC_ESCAPE = 19026,
        IDC_DROP_ON = 19019,
        IDC_DROP = 19021,
        IDC_SCORE_ON = 19020,
        IDC_SCORE = 19022,
        IDC_DIFF_ON = 19023,
        IDC_DIFF = 19024,
        IDC_IP_ON = 19027,
        IDC_IP_LEN = 19028,
        IDC_PASSWORD = 19006,
        IDC_BOSSKEY = 19035,
        IDC_NO_PRIVATE_IN_GAME = 19080,
        IDC_NO_BLACK_PRIVATE = 19081,
        IDC_OK = 19037,
        IDC_CANCEL = 19018,
    };
    // The longest table password in bytes (the record's field less its zero).
    enum { MAX_PASSWORD = 17 };
    // Rates are percentages.
    enum { MAX_RATE = 100 };

    explicit CDlgConfig(CWnd *pParent = nullptr);
    ~CDlgConfig() override;

    // Fills the fields: the drop-rate limit, whether the minimum score is a
    // condition, the minimum score, the score difference, a number the
    // dialog does not use, the address-prefix length (3 or 4; below 1 the
    // rule is off), the table password, a flag the dialog does not use, the
    // boss-key letter and the escape-rate limit. A limit's check box is set
    // when the limit is not 0.
    void SetData(int dropLimit, BOOL scoreOn, int minScore, int scoreDiff, int unusedNumber, int ipLength,
                 const char *password, BOOL unusedFlag, char bossKey, int escapeLimit);

    BOOL OnInitDialog() override;

    BOOL m_bEscapeOn = FALSE;
    int m_nEscapeLimit = 0;
    BOOL m_bDropOn = FALSE;
    int m_nDropLimit = 0;
    BOOL m_bScoreOn = FALSE;
    int m_nMinScore = 0;
    BOOL m_bDiffOn = FALSE;
    int m_nScoreDiff = 0;
    BOOL m_bIPOn = FALSE;
    // The prefix length: 3 or 4 while the rule is on (after OK: 3 for the
    // first list item, 4 otherwise).
    int m_nIPLength = 0;
    // At most MAX_PASSWORD bytes after OK, cut at a character's start.
    CString m_strPassword;
    CString m_strBossKey;
    BOOL m_bNoPrivateInGame = TRUE;
    BOOL m_bNoBlackPrivate = TRUE;
    CComboBox m_cmbIPLength;

protected:
    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;
    afx_msg void OnClickedOk();
    afx_msg void OnClickedCancel();
    afx_msg void OnClickedEscape();
    afx_msg void OnClickedDrop();
    afx_msg void OnClickedScore();
    afx_msg void OnClickedDiff();
    afx_msg void OnClickedIP();
    DECLARE_MESSAGE_MAP()

private:
    // Enables the control `id` while the check box `checkId` is checked.
    void EnableWith(int checkId, int id);
};
