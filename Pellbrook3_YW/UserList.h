// CUserList: the report list of the users of one game server, in the hall's
// right frame (every user of the server) and, in table mode, in the game
// dialog's right frame (the users of my table).
//
// Each row keeps its own copy of the user's record, taken from the client
// under its user-list lock, and the user's id as its item data; a record the
// client changes reaches the row only through AddUser or ChgUser. My own row
// is always first; then friends, game masters, everybody else and last the
// users of my blacklist, each group in the order of the clicked column.
//
// The owner creates the window as a report list child, sets my record with
// SetMyUserData and fills the list; a double click on a row posts the notify
// message twice: (1, the client's record of the user) and (100, his id).
#pragma once

#include <functional>
#include <unordered_map>

#include "Linkhaven25/GameServerData.h"
#include "UserLevel.h"
#include "ZListCtrl.h"
#include "mfc/ImageList.h"
#include "mfc/Menu.h"

class GameCreator;
namespace Wirefold2 {
class GameServerClient;
}

#ifndef WM_USERLIST_NOTIFY
#define WM_USERLIST_NOTIFY (WM_USER + 11)  // the user list's double click (1, record) then (100, id)
#endif
#ifndef WM_GOTO_SEAT
#define WM_GOTO_SEAT 0x1979  // to the table grid: go to (table, seat)
#endif

class CUserList : public CZListCtrl {
    DECLARE_DYNAMIC(CUserList)
public:
    enum { IDM_USERLIST = 19007, SUBMENU_GM = 1, SUBMENU_PLAYER = 2, SUBMENU_TABLE = 3 };
    enum {
        ID_COPY_NAME = 32801,
        ID_WATCH = 32803,
        ID_PRIVATE_CHAT = 32806,
        ID_INVITE = 32822,
        ID_ADD_FRIEND = 32823,
        ID_GM_KICK = 32864,
        ID_GM_CUT = 32865,
        ID_GM_MUTE = 32867,
        ID_GM_END_GAME = 32868,
    };
    // Images of the image list; the grade icons follow from IMAGE_GRADE on.
    enum {
        IMAGE_IDLE = 0,
        IMAGE_PLAYING = 1,
        IMAGE_DROPPED = 2,
        IMAGE_SEATED = 3,
        IMAGE_READY = 4,
        IMAGE_WATCHING = 5,
        IMAGE_FRIEND = 7,
        IMAGE_GRADE = 11,
    };
    enum { MAX_GRADES = 20, INITIAL_SORT_COLUMN = 4 };
    // The site with the branch column.
    static constexpr int kBranchSite = 30000;

    CUserList(GameCreator *creator, UINT notifyMessage, const char *configPath, bool tableMode);
    ~CUserList() override;

    // My record: the first row, and the friend list and blacklist the rows
    // are coloured and sorted by. Read under the client's lock.
    void SetMyUserData(const Wirefold2::GS_UserData *me);
    // Appends a row for the user, or refreshes his row when he is listed.
    void AddUser(const Wirefold2::GS_UserData *user);
    // Refreshes the user's row, or appends one when he is not listed.
    void ChgUser(const Wirefold2::GS_UserData *user);
    void DelUser(DWORD userId);
    // Empties the list and fills it from the client under its user-list
    // lock: my record first (also the list's own record), then every other
    // user `keep` takes. The client's walk holds my record too; it is listed
    // once.
    void FillMeFirst(Wirefold2::GameServerClient &client,
                     const std::function<bool(const Wirefold2::GS_UserData &user)> &keep);
    // Sorts again by the current column and direction.
    void Sort();
    int FindRow(DWORD userId) const;
    // The row's copy of its user's record, or null.
    const Wirefold2::GS_UserData *RowUser(int row) const;

    int GetSortColumn() const { return m_nSortColumn; }
    bool IsAscending() const { return m_bAscending; }
    // The layout's column of the table number (3, or 4 with the branch column).
    int TableColumn() const { return 3 + m_nShift; }
    int GetGradeCount() const { return m_nGrades; }
    int GetGradeImage(int grade) const { return m_nGradeIcon[grade]; }
    DWORD GetGradeMask(int grade) const { return m_dwGradeMask[grade]; }
    const Wirefold2::GS_UserData *GetMenuUser() const { return m_bMenuUser ? &m_menuUser : nullptr; }

    // The status image of column 2; `tablePlaying`: the user's table plays.
    static int StatusImage(const Wirefold2::GS_UserData &user, bool tablePlaying);
    static int CALLBACK CompareNormal(LPARAM a, LPARAM b, LPARAM list);
    static int CALLBACK CompareMoney(LPARAM a, LPARAM b, LPARAM list);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // The owner's emptying of the list drops the rows' copies too.
    afx_msg LRESULT OnDeleteAllItems(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCustomDrawRows(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnHeaderClick(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnHeaderDblClick(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnRowDblClick(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnRowRClick(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnCopyName();
    afx_msg void OnWatch();
    afx_msg void OnPrivateChat();
    afx_msg void OnInvite();
    afx_msg void OnAddFriend();
    afx_msg void OnGmCommand(UINT id);
    DECLARE_MESSAGE_MAP()

private:
    Wirefold2::GameServerClient *Client() const;
    bool IsMoneyGame() const;
    // The record bounded to what the list can show: a table above the
    // server's tables and a seat off the table become 0.
    Wirefold2::GS_UserData Bounded(const Wirefold2::GS_UserData &user) const;
    void LoadImages();
    void LoadGrades();
    int GradeImage(DWORD rights) const;
    // How a row is filled: by AddUser (a playing table shows its seated
    // users as playing); refreshed in place by ChgUser (the watched name
    // stays); appended by ChgUser (draws and win rate from the games count).
    enum FillMode { FILL_ADDED, FILL_REFRESHED, FILL_APPENDED };
    void FillRow(int row, const Wirefold2::GS_UserData &user, FillMode mode);
    // Keeps the user's copy and fills his row (`listed` when he has one) or
    // appends one (`added`).
    void StoreUser(const Wirefold2::GS_UserData *user, FillMode listed, FillMode added);
    int AppendRow(const Wirefold2::GS_UserData &user, FillMode mode);
    // The nickname at the seat a watcher watches, while his table plays.
    CString WatchedName(const Wirefold2::GS_UserData &user) const;
    bool IsMine(DWORD userId) const { return m_bHaveMe && userId == m_me.dwUserID; }
    int Compare(LPARAM a, LPARAM b, bool money) const;
    int CompareColumn(const Wirefold2::GS_UserData &a, const Wirefold2::GS_UserData &b, bool money) const;
    // Sub-menu 2's information lines for the menu user.
    void FillPlayerMenu(CMenu &menu) const;
    void ShowRefusal(const char *text);

    GameCreator *m_pCreator;
    UINT m_uNotify;
    CString m_strConfig;
    bool m_bTableMode;
    UserLevel m_level;
    int m_nSortColumn = INITIAL_SORT_COLUMN;
    bool m_bAscending = true;
    int m_nShift = 0;  // 1 with the branch column
    Wirefold2::GS_UserData m_me{};
    bool m_bHaveMe = false;
    std::unordered_map<DWORD, Wirefold2::GS_UserData> m_users;  // the rows' copies, by id
    CImageList m_images;
    CMenu m_menu;
    int m_nGrades = 0;
    int m_nGradeIcon[MAX_GRADES];
    DWORD m_dwGradeMask[MAX_GRADES];
    Wirefold2::GS_UserData m_menuUser{};
    bool m_bMenuUser = false;
};
