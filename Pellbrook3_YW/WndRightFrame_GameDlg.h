// CWndRightFrame_GameDlg: the right-hand column of the game dialog: a panel
// for one user (name, id, score, coins, games, level, wins, losses), the
// users of my table, the table chat and four buttons (settings, the main
// hall window, leave the table, the rules page). The game dialog makes it as
// its child "RightFrame" and drives it; it draws on the dialog's graph (its
// own when the creator has no dialog).
//
// Its pictures and buttons are rows of the game's configuration table; on a
// skin above 1 a value under a folder named "data" is read from that
// folder with the skin number ("data2", "data3", ...).
#pragma once

#include "Avatar/ZAvatarDownloader.h"
#include "Linkhaven25/GameServerData.h"
#include "Ostrel/CZWnd.h"
#include "Ostrel/ZCriticalSection.h"
#include "Ostrel/ZExcelTable.h"
#include "SwappedFrameButton.h"
#include "UserLevel.h"
#include "RightFrameChildren.h"
#include "UserList.h"
#include "WndChat3.h"
#include "mfc/CString.h"

class GameCreator;
class ZSprite;
namespace Wirefold2 {
class GameServerClient;
}

#ifndef WM_GAMEDLG_BTN
#define WM_GAMEDLG_BTN (WM_USER + 20)  // the game dialog's buttons and its right frame's (id, 0)
#endif

class CWndRightFrame_GameDlg : public CZWnd {
    DECLARE_DYNAMIC(CWndRightFrame_GameDlg)

public:
    enum { IDC_USERLIST = 11, IDC_CHAT = 12 };
    enum { BTN_SETUP = 25, BTN_HALL = 26, BTN_EXIT = 27, BTN_HELP = 28 };
    // The user list's double click on a user: (SHOW_USER, his id).
    enum { SHOW_USER = 100 };
    static constexpr DWORD kRightHidden = RightFrameChildren::kRightHidden;

    explicit CWndRightFrame_GameDlg(GameCreator *creator);
    ~CWndRightFrame_GameDlg() override;
    CWndRightFrame_GameDlg(const CWndRightFrame_GameDlg &) = delete;
    CWndRightFrame_GameDlg &operator=(const CWndRightFrame_GameDlg &) = delete;

    // Empties the list and fills it under the client's user-list lock: my
    // record first (also the list's own record), then every other user at my
    // table who is not hidden.
    void FillUserList();
    // The shown user's copy is refreshed from `user` when it is his record.
    void RefreshUser(const Wirefold2::GS_UserData *user);
    // A line in the table chat, spoken by me.
    void AddChatData(const char *text, BYTE r, BYTE g, BYTE b);
    // The user list's part of the frame, in the frame's parent.
    void GetUserListRect(RECT &rect);
    // Loads the pictures and the buttons again for the skin and places them.
    void ChangeFace(int skin);
    // The picture file of the configuration row `key` (see above).
    CString GetSkinFile(const char *key) const;
    // `value` with the skin number after its first path component named
    // "data" when the skin is above 1; otherwise unchanged.
    static CString SkinFolder(const char *value, int skin);
    // The rules page: the page template filled with the site, the rules page
    // id, user 0 and an empty key, then "&nameid=" and the game id.
    static CString RulesAddress(const char *pageTemplate, int site, int rulePage, int gameId);

    void Draw(RECT *rect) override;

    CUserList &GetUserList() { return m_wndUserList; }
    CWndChat3 &GetChat() { return m_wndChat; }
    const Wirefold2::GS_UserData &GetShownUser() const { return m_showUser; }
    bool IsShownUserChanged() const { return m_bChanged; }
    const ZAvatarDownloader &GetAvatar() const { return m_avatar; }

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnGameDlgBtn(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnUserListNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    Wirefold2::GameServerClient *Client() const;
    ZSprite *LoadPicture(const char *key);
    void ReleasePictures();
    void LoadBtn();
    void ReleaseBtn();
    void Layout(int w, int h);
    void DrawUserInfo();
    // Shows the user with this id (mine, or found in the client).
    void ShowUser(DWORD userId);
    void OpenRules();
    // The hover sound of the buttons.
    void PlayHoverSound();
    int PictureHeight(const ZSprite *sprite) const;

    GameCreator *m_pCreator;
    CUserList m_wndUserList;
    CWndChat3 m_wndChat;
    ZExcelTable m_config;
    ZSprite *m_pUserInfo = nullptr;
    ZSprite *m_pShangLan = nullptr;
    ZSprite *m_pXiaLan = nullptr;
    ZSprite *m_pCoin = nullptr;
    bool m_bCoinTried = false;
    SwappedFrameButton m_btn[4];
    Wirefold2::GS_UserData m_showUser{};
    bool m_bChanged = false;
    // The shown user's head picture.
    ZAvatarDownloader m_avatar;
    UserLevel m_level;
    ZCriticalSection m_lock;
    int m_nHoverBtn = -1;
    bool m_bOverBtn = false;
};
