// CDlgFindTable: the modeless search for a table with free seats, a member of
// the hall window. Its check boxes give the kind of table wanted; "找座位" asks
// the creator's hall for the next such table and then the client to sit
// there (any seat). On a match server ("[AM]" in its name) the player is
// told to use the match button instead.
//
// Enter and Escape do nothing until a close request set the closing mark
// (the first close request closes the window, a second is ignored).
#pragma once

#include "mfc/Dialog.h"
#include "win32/WinTypes.h"

class GameCreator;

class CDlgFindTable : public CDialog {
    DECLARE_DYNAMIC(CDlgFindTable)

public:
    enum { IDD = 19038 };
    enum {
        IDC_ONE_LEFT = 19048,
        IDC_TWO_LEFT = 19049,
        IDC_NOT_EMPTY = 19050,
        IDC_EMPTY = 19051,
        IDC_FIND = 19052,
        IDC_CANCEL = 19011,
    };
    // A timer whose ticks do nothing.
    enum { TIMER_TICK = 1, TICK_MS = 1000 };

    explicit CDlgFindTable(GameCreator *creator = nullptr);
    ~CDlgFindTable() override;

    GameCreator *GetCreator() const { return m_pCreator; }
    void SetCreator(GameCreator *creator) { m_pCreator = creator; }
    // The search kind of the hall's FindTable: 3 for "非空桌的座位", or-ed with 2
    // for "有2个空位的桌台" and 1 for "只有一个空位的桌台"; nothing set is 0, the
    // empty tables ("空桌的座位" adds nothing).
    static int KindOf(BOOL oneLeft, BOOL twoLeft, BOOL notEmpty);
    // The table the last search found (0: none).
    WORD GetFoundTable() const { return m_wFoundTable; }
    bool IsClosing() const { return m_bClosing; }

    BOOL OnInitDialog() override;

    BOOL m_bOneLeft = FALSE;
    BOOL m_bTwoLeft = FALSE;
    BOOL m_bNotEmpty = TRUE;
    BOOL m_bEmpty = FALSE;

protected:
    // The next table of this kind from the creator's hall (0: none).
    virtual WORD Find(int kind);

    void DoDataExchange(CDataExchange *pDX) override;
    void OnOK() override;
    void OnCancel() override;
    afx_msg void OnClickedFind();
    afx_msg void OnClickedCancel();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    GameCreator *m_pCreator;
    WORD m_wFoundTable = 0;
    bool m_bClosing = false;
};
