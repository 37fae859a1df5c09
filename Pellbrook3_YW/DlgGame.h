// CDlgGame: the top-level window of one table visit. One object per creator,
// made on the first granted seat (or by the module through ordinal 4) and
// reused for every later visit of the same hall; its window is made when the
// game server grants a seat and destroyed when the player leaves, never
// hidden. A skinned dialog of 774 x 600 that opens maximised: the play window
// from GameCreator::CreateGameWnd on the left, the right frame (the table's
// users, the shown user's panel, the table chat) on the right, two buttons
// between them that show and hide the frame. It passes every game-server
// notification on to the play window, closes itself 20 s after everybody
// else at the table is ready, leaves the table when it goes and gives back
// the desktop's resolution. Exported: modules derive their own.
#pragma once

#include "DlgBase.h"
#include "SwappedFrameButton.h"
#include "mfc/CString.h"
#include "win32/WinTypes.h"
#include "win32/WinUser.h"

class GameCreator;
class CWndGame;
class CWndRightFrame_GameDlg;
class HallConfig;
class ZExcelTable;
class ZWndBack_Ex;
namespace Wirefold2 {
class GameServerClient;
struct GS_UserData;
}  // namespace Wirefold2

#ifndef WM_GSCLIENT_NOTIFY
#define WM_GSCLIENT_NOTIFY (WM_USER + 10)
#endif
// The game dialog's buttons and its frame's: the id in wParam.
#ifndef WM_GAMEDLG_BTN
#define WM_GAMEDLG_BTN (WM_USER + 20)
#endif

class CDlgGame : public CDlgBase {
    DECLARE_DYNAMIC(CDlgGame)

public:
    enum { IDD = 19017 };
    enum { IDC_WNDGAME = 33, IDC_RIGHTFRAME = 34 };  // child ids
    // WM_GAMEDLG_BTN of the frame (close, maximise, minimise) and of the two
    // buttons that show and hide the right frame.
    enum { BTN_CLOSE = 1, BTN_MAX = 2, BTN_MIN = 3, BTN_SHOWFRAME = 18, BTN_HIDEFRAME = 19 };
    enum { TIMER_DRAW = 1, TIMER_FACE = 2 };
    // The size the maximise toggle restores; the right frame's column.
    enum { DLG_WIDTH = 774, DLG_HEIGHT = 600, FRAMEBACK_WIDTH = 287 };
    // Ticks of 100 ms a player who keeps the others waiting is given.
    enum { READY_TICKS = 200 };

    // Modeless use: `dlgBack` is the game configuration's "dlgBack" value.
    CDlgGame(GameCreator *creator, const char *dlgBack);
    // Modal use (GameCreator::CreateGameDlg_Modal): bound to the template
    // and `parent` (may be null).
    CDlgGame(GameCreator *creator, const char *dlgBack, CWnd *parent);
    ~CDlgGame() override;

    // True at once when the window exists; otherwise makes the modeless
    // window with the desktop as parent (`parent` is not used).
    bool Create(CWnd *parent);
    using CDlgBase::Create;
    // Closes the window; a non-null text is shown first ("出错提示"). True.
    bool Exit(const char *text);

    // Passes a game-server notification on, unchanged, to the play window's
    // window after the dialog's own part (the table list, the readiness
    // check, the table's lines and chat).
    virtual long OnClientMsg(WPARAM code, LPARAM data);
    // The play window's settings.
    virtual void ConfigGame();

    // A coloured line in the table chat.
    void AddChat(const char *text, BYTE r, BYTE g, BYTE b);
    // The table chat's addressee.
    void SetDstUser(const char *name);
    // The right frame's window is owned by `window` from now on.
    bool ChangeParent(CWnd *window);
    void HideRightFrame();
    // The right frame shows (the show-frame button is hidden).
    bool IsHideLeft() const;
    void FlashDlg();
    // The nickname on seat 1..8 of my table; empty at no valid table, on an
    // empty seat or for another seat number.
    CString GetUserNameA(int seat);
    // The record on seat 1..8 of my table, or null.
    Wirefold2::GS_UserData *GetUserData(int seat);
    // Column 1 of the game configuration's row `key`, lower case, with the
    // site's skin number after its first folder named "data" (skin 2: data2);
    // empty without the row or for a name that is not a relative name under
    // the program folder.
    CString GetNameFromConfig(const char *key);
    // The whole dialog in skin `skin`; drawing resumes 3 s later.
    void ChangeFace(int skin);

    // The site configuration the dialog reads: the hall's, or its own when it
    // runs without a hall.
    HallConfig *GetHallConfig() const;
    Wirefold2::GameServerClient *GetClient() const;
    GameCreator *GetCreator() const { return m_pCreator; }
    CWndGame *GetWndGame() const { return m_pWndGame; }
    CWndRightFrame_GameDlg *GetRightFrame() const { return m_pRightFrame; }
    const CString &GetDlgBack() const { return m_strDlgBack; }
    long GetReadyCountdown() const { return m_nReadyCountdown; }
    const ZArea &GetDrawArea() { return GetArea(); }
    bool IsDrawing() const { return m_bDrawing != 0; }
    ZWndButton &GetShowFrameBtn() { return m_btnShowFrame; }
    ZWndButton &GetHideFrameBtn() { return m_btnHideFrame; }

    void Draw(RECT *rect) override;

    GameCreator *m_pCreator;
    CWndGame *m_pWndGame;
    CWndRightFrame_GameDlg *m_pRightFrame;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnGsClientNotify(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGameDlgBtn(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    // Ends a visit that cannot go on: the player is told, the window closes
    // and the table is left with it.
    void Abandon(const char *text);
    // The readiness check: a countdown while I alone keep the table waiting,
    // none once that no longer holds.
    void CheckReady();
    // The notifications of my table: its user list, its lines, its chat.
    void OnTableMsg(WPARAM code, LPARAM data);
    // The right frame made and placed (not without a hall).
    void CreateRightFrame(int width, int height);
    void PlaceRightFrame(int width, int height);
    // Both frame buttons loaded, the show-frame one hidden.
    void LoadFrameBtns(int width, int height);
    void PlaceFrameBtns(int width, int height);
    void ReleaseFrameBtns();
    void LoadFrameBack(int height);
    void ReleaseFrameBack();
    // The play window's rectangle for the right frame shown or hidden.
    RECT GameWndRect(int width, int height, bool frameShown) const;
    // Shows or hides the right frame (buttons, play window, frame, area).
    void ShowRightFrame(bool show);
    // The part of the client area the dialog itself renders.
    void UpdateDrawArea();
    // The main hall window is the application's main window again.
    void GiveBackMainWnd();
    CSize ClientSize() const;

    // ---- the right frame ----------------------------------------------------------
    void DestroyRightFrameWindow();
    void ShowRightFrameWindow(bool show);
    // Takes the frame's list, chat view and chat input out of `area`.
    void SubRightFrameWindows(ZArea &area);
    void DrawRightFrame();
    void ChangeRightFrameFace(int skin);
    void SendTableChat();
    // The table list again from the client: me, then everybody at my table.
    void RebuildTableList();
    // A user at my table gets his row; one elsewhere rebuilds the list.
    void UpdateTableRow(const Wirefold2::GS_UserData *user);
    // The frame's panel follows the shown user's record.
    void RefreshShownUser(const Wirefold2::GS_UserData *user);
    void DrainTableChat();

    CString m_strDlgBack;
    CString m_strName;         // the last GetNameFromConfig
    HallConfig *m_pOwnConfig;  // without a hall only
    ZExcelTable *m_pConfig;
    ZWndBack_Ex *m_pFrameBack;
    SwappedFrameButton m_btnShowFrame;  // "leftBtn"
    SwappedFrameButton m_btnHideFrame;  // "rightBtn"
    long m_nReadyCountdown;
    BYTE m_bDrawing;
    bool m_bFrameShown;  // the show-frame button is the hidden one
};
