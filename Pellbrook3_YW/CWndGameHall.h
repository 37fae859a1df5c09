// CWndGameHall: the hall of one game server, a child window of the main hall
// window in its game area. Its creator (GameCreator::CreateWndHall) makes the
// object and the main window creates its window; from then on the hall
// connects the module's game-server client and logs in on a worker thread,
// watches the login with a time-out, handles the game server's notifications
// and relays them to the game dialog while a table visit runs, and tells the
// main window (WM_GAMEMODULEMSG) when the connection failed, ended or logged in.
//
// Its code is split by concern:
//   CWndGameHall.cpp            object, window, life cycle and exit
//   CWndGameHallConnect.cpp     the connect worker, the client and the login time-out
//   CWndGameHallNotify.cpp      the game server's notifications and their relay
//   CWndGameHallTexts.cpp       the texts built from server data (friend lines, refusals)
//   CWndGameHallConditions.cpp  the table conditions and the table search dialog
//   CWndGameHallMatch.cpp       table search, quick match, module seating, invitations
//   CWndGameHallLayout.cpp      the frame buttons, the places of the panes, the title line
//   CWndGameHallButtons.cpp     the buttons forwarded to the hall, the skin change, the forwards
//   CWndGameHallAdverts.cpp     the welcome lines and the signed advert lines
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include "CWndHallView.h"
#include "DlgFindTable.h"
#include "WndRightFrame.h"
#include "Linkhaven25/BaseUserData.h"
#include "Ostrel/CZWnd.h"
#include "Ostrel/ZCriticalSection.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZThread.h"
#include "Ostrel/ZWndBack.h"
#include "Ostrel/ZWndButton.h"
#include "mfc/CString.h"

class GameCreator;
class CDlgGame;
namespace Wirefold2 {
class GameServerClient;
struct GS_UserData;
}  // namespace Wirefold2

#ifndef WM_GSCLIENT_NOTIFY
#define WM_GSCLIENT_NOTIFY (WM_USER + 10)  // game-server client (code, value)
#endif
#ifndef WM_HALL_BTN
#define WM_HALL_BTN (WM_USER + 18)  // the main window's buttons forwarded to the hall (id, 0)
#endif

// The codes of WM_GAMEMODULEMSG a hall posts to the main window; the second
// parameter is the creator (0 with GMM_RELAYOUT).
enum GameModuleMsgCode : DWORD {
    GMM_CONNECT_FAILED = 1,
    GMM_DISCONNECTED = 2,
    GMM_RELAYOUT = 3,
};

class CWndGameHall : public CZWnd {
    DECLARE_DYNAMIC(CWndGameHall)

public:
    // Timer 2 ticks every 500 ms; a login waits 20 ticks and is retried at
    // most three times per hall before a time-out counts as a lost connection.
    enum { TIMER_LOGIN = 2, LOGIN_TICK_MS = 500, LOGIN_TICKS = 20, MAX_LOGIN_RETRIES = 3 };
    // The right frame's width and the frame background's place in the hall.
    enum { RIGHT_FRAME_WIDTH = 289, FRAME_BACK_X = 4, FRAME_BACK_Y = 17 };
    // Child ids of the table grid and the right frame.
    enum { IDC_HALLVIEW = 10, IDC_RIGHTFRAME = 11 };
    // The table grid's place: inset from the left and the top, the room it
    // leaves at the right and the bottom, and its first width's margin.
    enum { GRID_LEFT = 6, GRID_TOP = 18, GRID_RIGHT_GAP = 14, GRID_BOTTOM_GAP = 26, GRID_CREATE_GAP = 294 };
    // Bytes of a server name the window's name and title take (the name
    // field of the server record without its zero).
    enum { SERVER_NAME_BYTES = 63 };
    // The ids of WM_HALL_BTN: the main window's room buttons (13 to 17),
    // the hall's own frame buttons (18, 19) and the main window's caption
    // buttons asked for by the hall (20, 21).
    enum {
        HALL_BTN_GAMEDLG = 13,
        HALL_BTN_SEARCH = 14,
        HALL_BTN_CONDITIONS = 15,
        HALL_BTN_EXIT = 16,
        HALL_BTN_QUICKMATCH = 17,
        HALL_BTN_HIDEFRAME = 18,
        HALL_BTN_SHOWFRAME = 19,
        HALL_BTN_MINIMIZE = 20,
        HALL_BTN_CLOSE = 21,
    };
    // The title line's place on the main window's drawing surface and its size.
    enum { TITLE_X = 14, TITLE_Y = 87, TITLE_FONT = 11 };
    // Timer 1174 + i repeats advert entry i; only entries 0 to 20 have a
    // handled timer.
    enum { TIMER_ADVERT_FIRST = 1174, TIMER_ADVERT_LAST = 1194 };
    // System lines the hall keeps for its callers (the newest last).
    enum { RECENT_SYSTEM_LINES = 64 };

    explicit CWndGameHall(GameCreator *creator);
    ~CWndGameHall() override;
    CWndGameHall(const CWndGameHall &) = delete;
    CWndGameHall &operator=(const CWndGameHall &) = delete;

    // The window on the main window's drawing surface; the name is cut to
    // SERVER_NAME_BYTES without splitting a character. Creating it starts the
    // connection.
    using CZWnd::Create;
    BOOL Create(LPCTSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id);

    // ---- life cycle --------------------------------------------------------------
    // Starts the connect worker again (a login retry).
    void Connect();
    // Makes the client on the first call (CreateClient) and connects it; 0 or E_FAIL.
    long InitClient();
    // Leaves the hall: with `ask` and an open game dialog the player is asked
    // first (false when he cancels). Otherwise the hall is marked as leaving
    // and its connection released; the closing notification then tells the
    // main window.
    bool Exit(bool ask);
    void Show();
    void Hide();
    // Frees the frame background and the skin table (the destructor does too).
    void Release();

    // ---- queries --------------------------------------------------------------------
    bool IsShown() const { return m_bShown; }
    bool IsLoginOK() const { return m_bLoginOK; }
    bool IsSeatDown() const { return m_bSeatDown; }
    bool IsWillingExit() const { return m_bWillingExit.load(); }
    bool IsLoginRefused() const { return m_bLoginRefused; }
    bool CanControl() const { return m_bLoginOK && !m_bWillingExit; }
    // A match hall: the server's name holds "]" after its first character.
    bool IsMatchGame() const;
    GameCreator *GetCreator() const { return m_pCreator; }
    CDlgGame *GetDlgGame() const { return m_pDlgGame; }
    Wirefold2::GameServerClient *GetClient() const { return m_pClient.load(); }
    const Wirefold2::BaseUserData &GetMyBaseData() const { return m_myBaseData; }
    ZWndBack_Ex *GetFrameBack() const { return m_pFrameBack; }
    CWndHallView &GetHallView() { return m_wndView; }
    CWndRightFrame &GetRightFrame() { return m_wndRightFrame; }
    // The table grid's scroll bar on the graph while logged in (empty
    // otherwise, or while it does not show): the drawing area leaves it out.
    void GetTablesListRect(RECT &rect) const;
    // The right frame's user list (in this window) and the hall chat's view
    // and input (in the right frame).
    void GetUserListRect(RECT &rect);
    void GetChatWndRect(RECT &rect);
    void GetChatEdtRect(RECT &rect);
    // The engine's drawing area: the whole hall less, while the right frame
    // shows, its user list and the hall chat's view and input, less the
    // grid's scroll bar (while logged in); then the grid redraws.
    void ChangeSize_Area(int w, int h);
    // The show-frame button is hidden: the right frame shows.
    bool IsLeftBtnHide() const { return m_bRightFrameShown; }
    bool IsRightFrameShown() const { return m_bRightFrameShown; }
    // The engine rectangle and the window, both at (x, y), w x h.
    void _MoveWindow(int x, int y, int w, int h);
    ZWndButton &GetShowFrameButton() { return m_btnShowFrame; }
    ZWndButton &GetHideFrameButton() { return m_btnHideFrame; }
    // The title line: "<game> > <server> " (the server's name cut before its
    // first "[" when that comes after its first character).
    CString GetTitleLine() const;

    // ---- forwards -------------------------------------------------------------------
    // The main window's Enter: the hall chat sends its input.
    void DefaultBtn();
    void DisableWebFocus();
    void SetDstUser(const char *name);
    // The right frame's count of users per branch.
    void CalUserNums();
    // The skin changed: the frame background and the right frame are built
    // again, and an open game dialog closes (the table is left).
    void ChangeFace();
    // A table change: the pair is kept as the pending one and the client
    // leaves its table; GSC_LEFTROOM_OK then sends the come-in request.
    void ChangeRoom(long table, long seat);
    WORD GetPendingTable() const { return m_wPendingTable; }
    BYTE GetPendingSeat() const { return m_bPendingSeat; }
    // The table grid's search highlight on the seat.
    void ShowFind(long table, long seat);

    // ---- table conditions and table search (CWndGameHallConditions.cpp) ---------------
    // The table search dialog shown modeless, owned by the hall; when its
    // window exists already only its creator is updated.
    void ShowFindTable();
    CDlgFindTable &GetDlgFindTable() { return m_dlgFindTable; }
    // The conditions of my table: the dialog filled from my record and, after
    // OK, my record's rules written under the client's user-list lock and
    // sent to the server, and the boss key set. Only with the creator's
    // client and the main window.
    void RunConditions();
    // The conditions dialog alone: modal, without owner; nothing is read or
    // written.
    void Config();

    // The skin table's value for `key`, lower-cased; empty without the row.
    CString GetNameFromConfig(const char *key) const;
    // Half-second ticks left before the login times out; -1 while idle.
    long GetLoginCountdown() const { return m_nLoginCountdown.load(); }
    // Login time-outs retried by this hall since its last accepted login.
    int GetLoginRetries() const { return m_nLoginRetries; }
    // Notifications go on to the game dialog (set when a seat is granted).
    bool IsRelayOn() const { return m_bRelay; }
    // The last system line the hall wrote for the right frame (friends
    // coming and going).
    const CString &GetLastSystemLine() const { return m_strLastSystemLine; }
    COLORREF GetLastSystemLineColor() const { return m_crLastSystemLine; }
    // True while the connect worker runs.
    bool IsConnecting() const { return m_connectThread.IAmRunning(); }
    // The newest system lines the hall wrote (at most RECENT_SYSTEM_LINES).
    const std::deque<CString> &GetRecentSystemLines() const { return m_recentSystemLines; }
    // Advert entry i has its timer running.
    bool IsAdvertArmed(int entry) const { return m_armedAdverts.count(entry) != 0; }

    // ---- welcome and advert lines ------------------------------------------------------
    // The welcome lines of "hall1\urllist.ini" as system lines (the site's
    // welcome text alone when no section has any).
    void GetSrvInfo();
    // The signed advert lines of "hall\urllist.ini" for this site: with -1
    // every entry's timer starts; with i entry i is written and its timer
    // starts again.
    void GetUrlInfo(int entry);

    // ---- table search, quick match, invitations (CWndGameHallMatch.cpp) ---------------
    // Every search reads the client's tables under its table lock and never
    // picks a table that plays. A table it finds becomes the search cursor.
    //
    // The search dialog's search. Kinds: 0 an empty table, 1 one seat left,
    // 2 two seats left, 3 some players and not full; any other kind finds
    // nothing. Repeated searches of one kind walk through the matching
    // tables after the cursor and start over; another kind starts from
    // table 1. The found seat is highlighted; returns the table, or 0.
    unsigned short FindTable(int kind);
    // The quick match (retry 0: the fullest tables first) and its retry
    // after a refusal for the same address (1: any table with a free seat,
    // never one this quick match already tried). A found seat goes through
    // the grid's seat rules; returns the table, or 0.
    unsigned short FindMatchTable(int retry);
    // For modules: asks to come into (any seat of) the fullest table that
    // does not play, is not full and is not the search cursor; asks nothing
    // when there is none.
    void AutoSeatDown();
    // Hall button 17.
    void QuickMatch();
    // The start of a quick match: a number in [0, n) (ZRandom::Random unless
    // a test gives its own; an empty source gives the engine's back).
    using RandomSource = std::function<int(int n)>;
    void SetRandomSource(RandomSource source) { m_random = std::move(source); }
    long GetFindCursor() const { return m_nFindCursor; }
    int GetLastFindKind() const { return m_nLastFindKind; }
    // An invitation's question is open.
    bool IsInviteOpen() const { return m_bInviteOpen; }

    // ---- for the modules and the other windows of the hall ---------------------------
    // The main window's info box (null hides it).
    void ShowInfo(const char *text);
    // Posts WM_GAMEMODULEMSG with this code and datum to the main window.
    void MsgToMainDlg(WPARAM code, LPARAM data);
    // Has the private-chat list drain the client's private messages.
    void ManagerPrivateChat();
    // Handles one game-server notification (under the notification lock)
    // and relays it; returns 0.
    long OnClientMsg(WPARAM code, LPARAM value);
    void Draw(RECT *rect) override;

    // ---- texts ----------------------------------------------------------------------------
    // The system line for a friend who came in (`entered`) or left:
    // nickname, "[id]", then " 进入游戏房间。" or " 离开游戏房间。".
    static CString FriendLine(const char *nickname, DWORD userId, bool entered);
    // True when `userId` is among the friend ids of `me` (its friend count
    // bounded by the list's size).
    static bool IsFriend(const Wirefold2::BaseUserData &me, DWORD userId);
    // The text of a come-in refusal; null for the reasons that retry instead (7, 13).
    static const char *ComeInFailText(LPARAM reason);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg LRESULT OnClientNotify(WPARAM code, LPARAM value);
    afx_msg LRESULT OnHallBtn(WPARAM id, LPARAM lParam);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    // The connect worker's entry (param: the hall) and body.
    static DWORD ConnectThreadProc(void *param);
    void _connect();
    // Ends the connect worker and waits for it (WM_DESTROY).
    void StopConnectWorker();
    // Timer 2: the private messages and the login countdown.
    void OnLoginTick();
    // The frame buttons from the skin, placed for a w x h hall.
    void LoadBtn(int w, int h);
    void ReleaseBtn();
    // The frame background from "txt_frameback" at the width the right
    // frame leaves (w x h); none without the row.
    void MakeFrameBack(int w, int h);
    // The places of the frame background, the right frame, the frame
    // buttons and the grid for a cx x cy hall, then the drawing area.
    void Layout(int cx, int cy);
    // Buttons 18 and 19: the right frame hides or shows and the main window
    // relayouts.
    void ShowRightFrame(bool show);
    // Buttons 13 and 17 (a quick match only without an open game dialog).
    void BringGameDlg();
    void QuickMatchButton();
    void DrawTitle();
    void KillAdvertTimers();

    // Notification handlers (CWndGameHallNotify.cpp); false: not relayed.
    bool OnClosed();
    void OnLoginOk();
    void OnUserComeIn(const Wirefold2::GS_UserData *user);
    void OnComeInRoomFail(LPARAM reason);
    bool OnComeInRoomOk();
    bool OnUserState(const Wirefold2::GS_UserData *user);
    void OnUserLeft();
    void OnUserChanged(const Wirefold2::GS_UserData *user);
    void OnLeftRoomOk();
    void OnGmRemind();
    void OnServerFull();
    void OnNoRight();
    // A refused login: told once, the module is released on the close.
    void OnRefusedLogin(const char *text, const char *caption);
    void OnRoomUsers(LPARAM table);
    // The invitation (CWndGameHallMatch.cpp): the question, then on 是 the
    // invited table looked up again and come into or changed to.
    bool OnInvite(const Wirefold2::GS_UserData *inviter);
    bool AcceptInvite(int table);
    // Re-posts the notification to the game dialog's window while relaying.
    void Relay(WPARAM code, LPARAM value);
    // True while the hall made with `serial` exists (reads no member).
    static bool Lives(const CWndGameHall *hall, unsigned long long serial);
    // After a modal box: true while this hall (`serial`, taken before the
    // box) still exists, is still its creator's hall and has its window: the
    // box's loop may have released the module meanwhile. Static: it must not
    // be a member call on a hall that may be gone.
    static bool StillHere(const CWndGameHall *hall, unsigned long long serial);
    // Seam: the right frame's system line ("【系统】 ", speaker "系统").
    void AddSystemLine(const CString &line, COLORREF color);
    // The game dialog's window, or null.
    HWND DlgGameWindow() const;
    const char *SoftName() const;

    GameCreator *m_pCreator;
    CWndHallView m_wndView;
    CWndRightFrame m_wndRightFrame;
    ZThread m_connectThread;
    Wirefold2::BaseUserData m_myBaseData{};
    // Set by the connect worker, read on the UI thread.
    std::atomic<Wirefold2::GameServerClient *> m_pClient{nullptr};
    CDlgGame *m_pDlgGame = nullptr;
    std::atomic<bool> m_bWillingExit{false};
    bool m_bInviteOpen = false;
    bool m_bLoginRefused = false;
    bool m_bSeatDown = false;
    bool m_bShown = true;
    bool m_bLoginOK = false;
    WORD m_wPendingTable = 0;
    BYTE m_bPendingSeat = 0;
    long m_nFindCursor = 0;
    // Per hall: the kind of the last FindTable, -1 before the first.
    int m_nLastFindKind = -1;
    RandomSource m_random;
    // The running quick match: the tables it tried (by number) and the one
    // it asked for last (0: none).
    std::vector<bool> m_matchTried;
    unsigned short m_wMatchAsked = 0;
    ZCriticalSection m_notifyLock;
    // Set by the connect worker after the login request, counted down on the UI thread.
    std::atomic<long> m_nLoginCountdown{-1};
    ZWndBack_Ex *m_pFrameBack = nullptr;
    ZExcelTable *m_pSkinTable = nullptr;
    // Per hall: the login time-outs retried since the last accepted login.
    int m_nLoginRetries = 0;
    // Per hall: notifications are relayed to the game dialog.
    bool m_bRelay = false;
    // The client's Init succeeded once: its Release brings GSC_CLOSED.
    std::atomic<bool> m_bClientInited{false};
    unsigned long long m_nSerial = 0;
    CString m_strLastSystemLine;
    COLORREF m_crLastSystemLine = 0;
    CDlgFindTable m_dlgFindTable;
    std::deque<CString> m_recentSystemLines;
    ZWndButton m_btnShowFrame;  // "btn_left": id 19
    ZWndButton m_btnHideFrame;  // "btn_right": id 18
    bool m_bRightFrameShown = true;
    // The frame button the mouse is over (its id), 0 elsewhere.
    UINT m_nHoverBtn = 0;
    std::set<int> m_armedAdverts;
};
