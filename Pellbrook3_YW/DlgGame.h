// CDlgGame: the top-level window of one table visit. One object per creator,
// made on the first granted seat (or by the module through ordinal 4) and
// reused for every later visit of the same hall; its window is made when the
// game server grants a seat and destroyed when the player leaves, never
// hidden. It holds the play window from GameCreator::CreateGameWnd, passes
// every game-server notification on to it and gives back the desktop's
// resolution when its window goes. Exported: modules derive their own.
#pragma once

#include "Ostrel/CZDialog.h"
#include "mfc/CString.h"
#include "win32/WinTypes.h"

class GameCreator;
class CWndGame;

class CDlgGame : public CZDialog {
    DECLARE_DYNAMIC(CDlgGame)

public:
    enum { IDD = 19017 };
    enum { IDC_WNDGAME = 33 };  // the play window's child id

    // Modeless use: `dlgBack` is the game configuration's "dlgBack" value.
    CDlgGame(GameCreator *creator, const char *dlgBack);
    // Modal use (GameCreator::CreateGameDlg_Modal): bound to the template
    // and `parent` (may be null).
    CDlgGame(GameCreator *creator, const char *dlgBack, CWnd *parent);
    ~CDlgGame() override;

    // True at once when the window exists; otherwise makes the modeless
    // window with the desktop as parent (`parent` is not used).
    bool Create(CWnd *parent);
    // Closes the window (a non-null text is shown first); true.
    bool Exit(const char *text);
    bool IsExiting() const { return m_bExiting != 0; }

    // Passes a game-server notification on, unchanged, to the play window's
    // window (when it has one).
    virtual long OnClientMsg(WPARAM code, LPARAM data);

    GameCreator *GetCreator() const { return m_pCreator; }
    CWndGame *GetWndGame() const { return m_pWndGame; }
    const CString &GetDlgBack() const { return m_strDlgBack; }

    GameCreator *m_pCreator;
    CWndGame *m_pWndGame;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg LRESULT OnGsClientNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    BYTE m_bExiting;
    CString m_strDlgBack;
};
