// CDlgMain: the main hall window of the classic hall, the single object the
// host creates with CreateDlgMain, runs as a dialog and deletes with
// ReleaseDlgMain. It owns everything of the shell: the skinned 800 x 574
// frame with its buttons and tabs, the main-server client and the shell's
// state machine, the game and service trees, the web pane, the tray icon
// and the boss key.
//
// Its code is split by concern:
//   DlgMain.cpp         life cycle, timer, layout, drawing, mouse
//   DlgMainShell.cpp    tray icon, boss key, web pane
//   DlgMainButtons.cpp  the engine buttons, the site's pages, the close question
//   DlgMainSkins.cpp    the skin menu and the change of skin
//   DlgMainHover.cpp    hover sounds and cursors
//   DlgMainMessenger.cpp the calls into the messenger
//   DlgMainConnect.cpp  the main-server connection, its notifications and
//                       the states of WM_MAIN_STATE
//   DlgMainTrees.cpp    the game and service trees, the local game table
//   DlgMainGames.cpp    the game-module slots the trees and tabs start
//   DlgMainUpdate.cpp   version answers, the downloads of the hall pack and
//                       the installers, the installers' notices
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommandLineLogin.h"
#include "DlgBase.h"
#include "DlgChatFace.h"
#include "DlgInfo.h"
#include "GameModuleSlot.h"
#include "HallConfig.h"
#include "IniHelper.h"
#include "PrivateChatMgr.h"
#include "UserData.h"
#include "UserDirList.h"
#include "ZFace.h"
#include "Ostrel/ZArea.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZThread.h"
#include "Ostrel/ZThreadSystem.h"
#include "Ostrel/ZWndButton.h"
#include "mfc/CStringArray.h"
#include "mfc/ImageList.h"
#include "mfc/Menu.h"
#include "mfc/TreeCtrl.h"
#include "mfc/WebBrowser.h"

#include <netinet/in.h>

class OstrelWnd;
class GameCreator;
class HttpKellixRequest;
class QVLoginRequest;
class CWndGameHall;
class CWndHallAD;
class ZSprite;
class ZFaceSpr;
class ZAvatarDownloader;
namespace Ostrel3 {
class DownloadFile;
}
namespace Wirefold2 {
class MainServerClient;
struct ServerData;
}  // namespace Wirefold2

#ifndef WM_BTN_NOTIFY
#define WM_BTN_NOTIFY (WM_USER + 10)  // engine button clicks (id, 0)
#endif
#ifndef WM_MSCLIENT_NOTIFY
#define WM_MSCLIENT_NOTIFY (WM_USER + 12)  // main-server client (code, value)
#endif
#ifndef WM_GAMEMODULEMSG
#define WM_GAMEMODULEMSG (WM_USER + 13)  // halls to the main window (code, creator)
#endif
#ifndef WM_TRAY_NOTIFY
#define WM_TRAY_NOTIFY (WM_USER + 16)  // tray icon (id, mouse message)
#endif
#ifndef WM_UPDATE_NOTIFY
#define WM_UPDATE_NOTIFY (WM_USER + 17)  // installers (code, 0)
#endif
#ifndef WM_SENDTASK
#define WM_SENDTASK (WM_USER + 18)  // a pending request text
#endif
#ifndef WM_MAIN_STATE
#define WM_MAIN_STATE (WM_USER + 20)  // the shell's state machine (state, value)
#endif

// The shell states of WM_MAIN_STATE.
enum MainState : DWORD {
    STATE_SELECTSITE = 1,
    STATE_SETBOSSKEY = 6,
    STATE_QVLOGIN_OK = 8,
    STATE_QVLOGIN_FAIL = 9,
    STATE_QVLOGIN_START = 10,
    STATE_LOGIN = 11,
    STATE_KELLIX_REGUSER = 12,
    STATE_KELLIX_START = 117,
    STATE_KELLIX_FAIL = 118,
    STATE_KELLIX_ADDFRIEND_FAIL = 119,
};

// Local game table entry: a game the server offers and where its files live.
struct LocalGameEntry {
    CString name;
    int nameId = 0;
    CString configPath;   // folder + "\config.txt"
    CString playingPath;  // folder + "\playing.orq"
};

class CDlgMain : public CDlgBase {
    DECLARE_DYNAMIC(CDlgMain)

public:
    enum { IDD = 19000, IDC_TREE_GAME = 19000, IDC_WEB = 19001, IDC_TREE_SERVICE = 19096 };
    // TIMER_CLOSE retries a close that waits for the connect worker;
    // TIMER_MODULES frees the modules whose halls' connect workers ran on.
    enum { TIMER_MAIN = 1, TIMER_CLOSE = 2, TIMER_MODULES = 3, MAIN_WIDTH = 800, MAIN_HEIGHT = 574 };
    enum { MAX_SLOTS = 8, MAX_LOCALGAMES = 100, ICON_FIRST_ID = 5, ICON_COUNT = 128, ICON_PATH = 64 };
    // At most MAX_RUNNING games at once; the halls' child ids are
    // FIRST_HALL_ID .. FIRST_HALL_ID + MAX_SLOTS - 1, on a stack with room
    // for HALL_ID_ROOM; a configuration path longer than CONFIG_PATH_MAX
    // bytes does not fit the module's block.
    enum { MAX_RUNNING = 5, FIRST_HALL_ID = 80, HALL_ID_ROOM = 128, CONFIG_PATH_MAX = 32 };
    // The tab menu: submenu 6 of menu 19007 ("关闭", 32848).
    enum { IDM_TREE = 19007, TAB_SUBMENU = 6 };
    // Hall version sent with SetVer and the hall check.
    enum { HALL_VERSION = 701080 };
    // The subjects of the site's version-check keys besides the games.
    enum { SUBJECT_HALLPACK = 2, SUBJECT_HALL = 3, SUBJECT_MESSENGER = 4 };
    // Boss key and tray icon.
    enum { HOTKEY_BOSS = 1001, TRAY_ID = 19293 };
    // Menus (the tray menu is submenu 0 of IDM_MAIN, the skin menu submenu 0
    // of IDM_FACE) and the window icon when "hall.ico" is missing.
    enum { IDM_MAIN = 19023, IDM_FACE = 19290, IDI_MAIN = 19293 };
    // Engine button ids.
    enum {
        BTN_CLOSE = 1,
        BTN_MAX = 2,
        BTN_MIN = 3,
        BTN_ROOM2 = 13,
        BTN_ROOM3 = 14,
        BTN_ROOM4 = 15,
        BTN_ROOM5 = 16,
        BTN_ROOM1 = 17,
        BTN_PROP = 60,
        BTN_PAY = 61,
        BTN_BBS = 62,
        BTN_SHOW = 63,
        BTN_MBOX = 64,
        BTN_GM = 65,
        BTN_EXIT = 66,
        BTN_FACE = 67,
        BTN_CHAT = 68,
    };
    // Layout switches the shell posts itself: the left panel hidden (a hall
    // is in front) or shown (the web pane), and its second or first look.
    enum { LAYOUT_HIDELEFT = 50, LAYOUT_SHOWLEFT = 51, LAYOUT_SECONDLOOK = 52, LAYOUT_FIRSTLOOK = 53 };

    explicit CDlgMain(CDialog *pParent = nullptr);
    ~CDlgMain() override;

    // ---- host --------------------------------------------------------------
    // The host's argument list (2 or more entries switch the automatic login
    // on; fewer change nothing). Not copied: the host keeps it alive.
    void SetCommamdLineArray(CStringArray *args);
    CommandLineLogin &GetCommandLineLogin() { return m_CommandLineLogin; }
    const CommandLineLogin &GetCommandLineLogin() const { return m_CommandLineLogin; }

    // ---- for the halls and the game modules -----------------------------------
    // Shows the shared wait box with the text over the main window; null
    // hides it. Any thread may call it (the box does its work on the UI thread).
    void ShowInfo(const char *text);
    // The shared wait box itself, lent to the game modules.
    CDlgInfo *GetDlgInfo() { return &m_dlgInfo; }
    // The one chat face picker of the library, lent to the game modules.
    CDlgChatFace *GetDlgChatFace() { return &m_dlgChatFace; }
    // The face table and the face-picture cache lent to the game modules
    // (the cache null until OnInitDialog and after Release).
    ZFace *GetFace() { return &m_face; }
    ZFaceSpr *GetSprFace() { return m_pSprFace; }
    // The private-chat windows of every hall, lent to the game modules.
    PrivateChatMgr *GetPrivateChatMgr() { return &m_privateChatMgr; }
    char GetBossKey() const { return m_cBossKey; }
    // Registers Alt + the letter as the boss key (a-z become upper case);
    // anything but a letter keeps the current key.
    void SetBossKey(char key);
    void UnBossKey();
    const UserData &GetUserData() const { return m_UserData; }
    UserData GetUserData() { return m_UserData; }
    const SiteData &GetSiteData() const { return m_SiteData; }
    // Null before the first connection attempt and after the client is released.
    Wirefold2::MainServerClient *GetMSClient() { return m_pMSClient; }
    // The messenger-service request object (null until the messenger is set up).
    HttpKellixRequest *GetKellixRequest() { return m_pKellixRequest; }
    bool IsKellixOEMExist() const { return m_bKellixOEMExist; }
    // MD5 of the text as 32 upper-case hexadecimal characters and a zero
    // (`out` holds 33 bytes): the key of every link and command line that
    // carries a password.
    static void Encode(char *out, const char *text);
    OstrelWnd *GetzWnd();
    void PostState(DWORD state, DWORD lParam);
    // Posts WM_GAMEMODULEMSG (code, creator); any thread may call it.
    void PostGameModuleMsg(DWORD code, GameCreator *creator);
    // Releases the slot of this creator (nothing for a creator in no slot).
    void ReleaseGameModule(GameCreator *creator);
    // Every running hall leaves without asking.
    void ReleaseGameModule();
    // The game's name for a game id: a single blank for ids from 300 up, an
    // empty text for an id not in the map.
    CString GetGameName(int nameId);
    void DisableWebFocus();
    // The main server takes no request for the game masters: always false
    // (nothing is sent).
    bool SendGMData(CString text);
    // The request text the service dialog leaves for OnSendTask.
    void SetSendTaskText(const CString &text) { m_strSendTask = text; }
    const CString &GetSendTaskText() const { return m_strSendTask; }
    // The library's hand (19242) or arrow (19241) as the window's class
    // cursor and as the current one.
    static void ChangeCursor(HWND hWnd, bool hand);
    // A skin menu command (IDM_FACE + skin): refused while a game dialog is
    // open; the current skin again changes nothing.
    void OnFaceMenu(UINT commandId);
    // Writes nothing: makes the frame, the pictures and the buttons of the
    // main window and of every running hall again in the skin.
    void ChangeFace(int skin);
    void OnTreeDownload();
    void OnTreeShousuo();
    void OnModuleExit();
    // Kept for the halls and modules that call them; they do nothing.
    void DrawBack();
    void OnGMMenuNote();
    void OnGMMenuTalk();

    // ---- life cycle ---------------------------------------------------------------
    BOOL OnInitDialog() override;
    // Starts leaving: shows `text` (when given) captioned "出错提示", sets the
    // exiting flag, removes the tray icon and posts WM_CLOSE. True only when
    // this call started the close: false while a game dialog is open (the
    // player is told) and when the window is already exiting.
    bool Exit(const char *text);
    // Tear-down before the dialog ends; the last step deletes the hall
    // configuration and clears the library-wide pointer. Runs once: later
    // calls (the destructor's) do nothing.
    void Release();
    void Draw(RECT *rect) override;

    // Enter forwards to the active hall; Enter and Escape end the dialog
    // only once it is exiting.
    void OnOK() override;
    void OnCancel() override;

    // The skin table's value for `key` (column 1 of the row whose column 0
    // is the key), lower-cased; empty when the row or the table is missing.
    CString GetNameFromConfig(const char *key) const;

    // ---- layout ---------------------------------------------------------------------
    // The tree panel: (33, 158)-(270, h - 47) while the left panel is shown.
    void GetGameListRect(RECT &rect);
    // The client area's size (0 x 0 before the window exists).
    CSize GetClientSize() const;
    // The web pane while it is active, else the active hall's rectangle.
    void GetGameModuleRect(RECT &rect);
    void ChangeSize_GameList(int cx, int cy);
    void ChangeSize_Web(int cx, int cy);
    void ChangeSize_GameModule(int cx, int cy);
    void ChangeSize_Area(int cx, int cy);
    void HideMainFrame();
    void HideWeb();
    // Left offset of a hall tab's label for its length in bytes.
    static int GetTabLabelIndent(int length);
    // A server name as a hall tab shows it: cut before its first "(" and
    // after its first "]" (each only when it stands after the first byte).
    // Empty when what is left has 128 bytes or more: such a tab has no label.
    static CString GetTabLabel(const char *serverName);
    // Where left tab i (0 game tree, 1 service tree) is drawn: 28 pixels wide
    // at x 3, stepping down by its picture's height less 18; false without
    // its picture.
    bool GetLeftTabRect(int tab, RECT &rect) const;
    // The left tab drawn at (x, y), the selected one on top; -1 for none.
    int LeftTabAt(int x, int y) const;
    const ZArea &GetRedrawArea() const { return m_area; }
    int GetLeftTab() const { return m_nLeftTab; }
    // Layout flag B: the left panel (trees, user box) is shown.
    bool IsLeftPanelShown() const;
    void ShowLeftPanel(bool show);

    // ---- skin --------------------------------------------------------------------
    long LoadSprite();
    void ReleaseSprite();
    void LoadBtn();
    void ReleaseBtn();

    // ---- tray, boss key, web pane, menus ---------------------------------------
    void ToTray();
    void DelTray();
    void InitWeb();
    void InitHallAD();
    // The advert pop-up at (200, 18) of the client area, in screen
    // coordinates, 268 x 52: placed again whenever the window moves.
    void PlaceHallAD();
    CWndHallAD *GetHallAD() const { return m_pHallAD; }
    void InitMenu(CMenu *menu);
    CIe_main &GetWeb() { return m_web; }
    // The hall and its game dialogs are shown (the boss key hides them).
    bool IsHallVisible() const { return m_bHallVisible; }
    // A site page for the logged-in player: the page template with the site,
    // the page, the own user id and the key (see PageKey).
    CString GetSitePageUrl(int pageId);
    // The messenger has been set up and can be shown, hidden and closed.
    bool IsMessengerPresent() const;

    // ---- main-server connection (worker thread and notifications) ---------------
    // Starts the connect worker unless it runs already.
    void Connect();
    // The worker's body: InitClient, and the hall closes when it fails.
    void _connect();
    // 0 when connected or handed back to the site choice, else E_FAIL.
    long InitClient();
    void ReleaseClient();
    long OnClientMsg(WPARAM code, LPARAM value);
    long OnStateMsg(WPARAM state, LPARAM value);
    void CheckHallPackVer();
    // The version-check key ((DefaultSort + 1) << 16) | subject of the site.
    DWORD SiteVersionKey(DWORD subject) const;

    // ---- version answers and updates (DlgMainUpdate.cpp) ------------------------
    // Fetches the new version `file` (a plain file name, appended to the
    // download servers of "[DlServer]") whose SHA-256 the version answer
    // stated: silently as the hall pack (no pending server, hall-pack
    // checking on), otherwise as an installer through the server choice.
    // Nothing is unpacked or started unless the downloaded file has that
    // digest; without a digest (not 64 hexadecimal digits) nothing is fetched.
    void Download(const char *file, const std::string &sha256);
    // Server i's base address followed by `file`; `file` alone for an i
    // outside the servers.
    void GetCompleteUrl(CString &out, const char *file, int i);
    // Unpacks the archive (in the current folder) into the current folder,
    // "hallpack.txt" last; false when the archive is refused or an entry
    // fails, before "hallpack.txt" is written.
    bool UnZipFile(const char *archive);
    // Fetches the site's message list into "hall1\urllist.ini" (finished
    // when its downloader reports to the window).
    void DownloadUrlList();
    bool IsHallPackChecking() const { return m_bHallPackChecking; }
    bool IsHallPackChecked() const { return m_bHallPackChecked; }
    // The messenger installer's version check is under way.
    bool IsMessengerChecking() const { return m_bMessengerChecking; }
    // A version answer's file name that may be appended to an address and
    // become a local name: one safe name component (platform::IsSafeComponent:
    // no separators, ':', '?' or control characters) without ".." or '#'.
    static bool IsPlainFileName(const char *file);
    // The digest when it is 64 hexadecimal digits, else "" (missing).
    static std::string CheckedDigest(const std::string &sha256);
    // -1, 0 or a positive count, see the connection notifications.
    int GetConnectState() const { return m_nConnectState; }
    bool IsListsReady() const { return m_bListsReady; }
    bool IsLoggedIn() const { return m_UserData.logined != 0; }
    bool IsConnecting() const { return m_connectThread.IAmRunning(); }
    // A close that waits, on TIMER_CLOSE, for the connect worker to end.
    bool IsCloseWaiting() const { return m_bCloseWaiting; }
    // Starts the messenger hidden: "Tembly\kellix.exe" with the arguments
    // "/g<account>", "/p<key>" and "/oyinwan", as an argument vector (no
    // shell). `key` is the Encode text of the messenger password. True when
    // it started; `process` (when given) then takes the messenger's process
    // handle, which the caller closes.
    static bool StartKellix(const char *account, const char *key, HANDLE *process = nullptr);

    // ---- game and service trees -------------------------------------------------
    void InitGameList();
    void InitOffLineGameList();
    void UpdateGameList();
    void UpdateServiceList();
    void UpdateGameServerUsers();
    void ShowIcon();
    void InitGameNameList();
    int GetLocalGameID(const Wirefold2::ServerData *node, bool unused = false);
    bool HasThisGame(WORD nameId);
    // Depth-first from `from` (TVI_ROOT: from the top) for the item of the node.
    HTREEITEM FindGameTreeItem(HTREEITEM from, const Wirefold2::ServerData *node);
    // "满座" when users > max * 9 / 10, else "有座".
    static CString GetUserDescribe(DWORD users, DWORD maxUsers);
    // The node an item of either tree stands for, looked up in the current
    // client's server tree (null for items without a node, and when no
    // client or no such node exists any more).
    Wirefold2::ServerData *GetItemNode(const CTreeCtrl &tree, HTREEITEM item);
    CTreeCtrl &GetGameTree() { return m_treeGame; }
    CTreeCtrl &GetServiceTree() { return m_treeService; }
    int GetLocalGameCount() const { return m_nLocalGames; }
    const LocalGameEntry &GetLocalGame(int i) const { return m_localGames[i]; }
    const char *GetIconPath(int nameId) const;
    // Navigates the web pane unless it shows the address already.
    void NavigateWeb(const CString &url, bool compare = true);

    // ---- game-module slots --------------------------------------------------------
    int GetRunningCount() const { return m_nRunning; }
    int GetActiveSlot() const { return m_nActiveSlot; }
    // The hall of the active slot, or null (the web pane is active).
    CWndGameHall *ActiveHall() const;
    // True while any slot's game dialog window exists.
    bool IsGameDialogOpen() const;
    // Brings slot i (-1: the web pane) to the front.
    void RunGameModule(int slot);
    // Starts entering a game server: its game's version check first.
    virtual void ComeInGameHall(Wirefold2::ServerData *server);
    // Loads and starts the module of the game server (a record copy) after
    // its version was accepted.
    void StartGame(const Wirefold2::ServerData *server);
    // The slot whose game server is this node (by node id), else -1.
    int FindGameModule(const Wirefold2::ServerData *server) const;
    // The slot holding this creator, else -1.
    int FindGameModule(const GameCreator *creator) const;
    // A game server is being entered (its version check runs).
    bool HasPendingServer() const { return m_nPendingServer >= 0; }
    void InitGameModule();
    // The hall tab under a client point (-1 for none), and whether the
    // point is on the web tab.
    int HallTabAt(CPoint point) const;
    bool IsOnWebTab(CPoint point) const;
    // The child ids free for the next halls, the next one given last.
    int GetFreeHallIdCount() const { return m_nFreeHallIds; }
    UINT GetFreeHallId(int i) const { return m_freeHallIds[i]; }
    // Modules released while their halls' connect workers still ran.
    int GetRetiredModuleCount() const { return static_cast<int>(m_retired.size()); }

    // ---- remembered account and site -------------------------------------------
    // lastuser.dat: the last account that logged in (types 1 and 2 only).
    bool SaveLastUserInfo(const UserData &user);
    bool LoadLastUserInfo(UserData &user);
    // Forgets the remembered password of an account (an empty user.dat).
    void SavePSW(const char *name);
    // lastsite.dat: the chosen site with its proxy; loading also selects the
    // site's server in the hall configuration.
    bool LoadSiteInfo();
    bool SaveSiteInfo();
    // The account folders of "user\", handed to the login dialog.
    UserDirList &GetUserDirList() { return m_UserDirList; }

protected:
    void DoDataExchange(CDataExchange *pDX) override;

    // One connection attempt of the connect order; the client's Init.
    // Tests put a scripted one in its place.
    virtual long ClientInit(const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy, const char *proxyUser,
                            const char *proxyPassword);
    // The account, password and user number the partner-portal login
    // received (state 8); false while there is none.
    virtual bool GetQVLoginAccount(CString &name, CString &password, WORD &portal);
    // Starts the partner-portal login with the portal's login address, or
    // with the caught "gamelogin" address.
    void StartQVLogin(bool useCaught);
    // The client whose server tree the game and service trees show: the
    // window's own. Tests lend an unconnected one whose tree they fill.
    virtual Wirefold2::MainServerClient *GetTreeClient() { return m_pMSClient; }
    // Asks the main server for the game servers' user counts (the timer's
    // request every 300 s). Tests count the requests.
    virtual void RequestServerUsers();
    // A version check (CheckGameVer of the client): a game's, the hall's or
    // the hall pack's. Tests record it.
    virtual void SendVersionCheck(DWORD key, DWORD version);
    // The module digest the accepted version answer for `key` stated ("" for
    // none). Tests state their own.
    virtual std::string GetVersionDigest(DWORD key);
    // True while the hall of the creator runs its connect worker (module
    // code). Tests hold a worker "running".
    virtual bool IsHallConnecting(const GameCreator *creator) const;
    // The file and digest the last refused version answer offered, copied
    // together from the client. Tests state their own.
    virtual void GetNewVersion(std::string &file, std::string &sha256);
    // The messenger installer's download. Tests record it.
    virtual void DownloadMessenger();
    // The account the service links carry, for a subclass that stands in
    // for the login.
    UserData &GetLoginAccount() { return m_UserData; }

    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnClose();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized);
    afx_msg LRESULT OnBtnMsg(WPARAM id, LPARAM lParam);
    afx_msg LRESULT OnStateMessage(WPARAM state, LPARAM value);
    afx_msg LRESULT OnClientMessage(WPARAM code, LPARAM value);
    afx_msg LRESULT OnSendTask(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnGameModuleMsg(WPARAM code, LPARAM lParam);
    afx_msg LRESULT OnTrayMsg(WPARAM id, LPARAM mouseMessage);
    afx_msg LRESULT OnHotKey(WPARAM id, LPARAM lParam);
    afx_msg LRESULT OnInstall(WPARAM code, LPARAM lParam);
    afx_msg LRESULT OnUrlListDownload(WPARAM code, LPARAM value);
    afx_msg void OnNMDblclkTreeGame(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnNMClickTreeGame(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnNMRClickTreeGame(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnTvnSelchangedTreeGame(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnTvnItemexpandedTreeGame(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnNMClickTreeService(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnNMRClickTreeService(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnTvnSelchangedTreeService(NMHDR *pNMHDR, LRESULT *pResult);
    afx_msg void OnTreeMenuComeIn();
    afx_msg void OnMenuShow();
    afx_msg void OnMenuExit();
    afx_msg void OnTraySetbosskey();
    afx_msg void OnEmptyCommand();
    DECLARE_MESSAGE_MAP()

private:
    // The connect worker's entry (param: the window).
    static DWORD ConnectThreadProc(void *param);
    // Releases and ends the dialog with `result` once it is exiting. While
    // the connect worker runs it is only asked to end and the close comes
    // back on TIMER_CLOSE: this handler may run inside the loop of a box the
    // worker waits for, so waiting here would never end.
    void FinishClose(int result);
    // Ends a running connect worker (its attempt is cut short) and waits for
    // it, serving the window work it hands to the UI thread meanwhile.
    void WaitConnectWorker();
    // Drawing pieces of Draw.
    // Every pane and the redraw area to the client size.
    void Relayout(int cx, int cy);
    void DrawFrame();
    void DrawLeftTitle();
    void DrawWebTab();
    void DrawGameModuleHead();
    void DrawUserInfo();
    // Places the top, room and skin buttons for the client width.
    void PlaceBtn(int cx);
    // Buttons (DlgMainButtons.cpp): the close question and its choices, the
    // site's pages in the system's browser or in a web frame (owned by
    // `owner`, null for none), the skin menu.
    void RunCloseDialog();
    void Relogin();
    void OpenSitePage(int pageId);
    void OpenWebFrame(int pageId, CWnd *owner);
    void ShowSkinMenu();
    // "host[:port]" of the platform's own web pages; empty for none.
    CString GetPlatformWebHost() const;
    // Hover feedback at a client point (DlgMainHover.cpp).
    void HoverAt(CPoint point);
    // The messenger's windows shown or hidden; the messenger closed.
    void ToggleMessenger();
    void CloseMessenger();
    // Tree building pieces.
    void ResetImageList();
    // The page a tree item leads to; false when it leads nowhere. The
    // service tree's page without a node loads without the comparison with
    // the last address (`compare` false).
    bool GetGameTreePage(HTREEITEM item, CString &url);
    bool GetServiceTreePage(HTREEITEM item, bool click, CString &url, bool &compare);
    // Navigates for a tree's selection change (see DlgMainTrees.cpp).
    void NavigateFromTree(const CString &url, bool compare, bool withoutOldItem);
    // Selects the tree's item under the pointer; that item, or null.
    HTREEITEM SelectItemUnderCursor(CTreeCtrl &tree);
    void OnLoginOk();
    // The main-server client bound to this window, made when there is none.
    void MakeClient();
    // Sends the account of m_UserData to the main server and remembers it.
    void SendLogin();
    void RunLoginDialog();
    void RunSiteChoice();
    // Game modules (DlgMainGames.cpp).
    // A double click in the game tree or its menu's "进入游戏".
    void ComeInSelected(bool fromMenu);
    // The version-check key of a game server's game.
    DWORD GameVersionKey(const Wirefold2::ServerData &server) const;
    // The node's record, copied under the tree's lock; false without it.
    bool CopyNode(int nodeId, Wirefold2::ServerData &out);
    // The first local game entry of the game id (only one whose
    // configuration table and busy picture exist with `installed`).
    const LocalGameEntry *FindLocalGame(WORD nameId, bool installed) const;
    // The slot's hall leaves (`ask`: the player may be asked); a hall whose
    // client never connected is released at once.
    void ExitHall(int slot, bool ask);
    // The library of a slot taken out of the slots: freed now, or once its
    // hall's connect worker ended (TIMER_MODULES).
    void RetireModule(GameModuleSlot &slot);
    void FreeModule(GameModuleSlot &slot);
    void FreeRetiredModules();
    // A module that does not load or is not the file vouched for.
    void ModuleLoadFailed(DWORD error);
    // Updates (DlgMainUpdate.cpp).
    void OnNewVersion();
    void DownloadHallPack(const char *file, const std::string &sha256);
    void DownloadInstaller(const char *file, const std::string &sha256, const CString &title);
    // The hall-pack check ends without a new pack (checked on, checking off).
    void EndHallPackCheck();
    // True when a version answer of `key` is the messenger installer's; it
    // ends that check.
    bool TakeMessengerAnswer(DWORD key);
    // The messenger installer offered: fetched as an installer whatever the
    // hall pack and the games are doing.
    void OnMessengerVersion();
    // The download dialog's title for an installer.
    CString InstallerTitle();
    void ReleaseUrlListDownload();
    UINT PopHallId();
    void PushHallId(UINT id);

    // ---- frame and drawing ----
    ZExcelTable *m_pSkinTable = nullptr;  // "hall%d\\config.txt"
    ZSprite *m_sprTreeRight = nullptr;
    ZSprite *m_sprLeftTitle[2] = {};
    ZSprite *m_sprTopTitle[2] = {};
    ZSprite *m_sprGame = nullptr;
    ZSprite *m_sprHall = nullptr;

    // ---- windows ----
    CIe_main m_web;
    CTreeCtrl m_treeGame;
    CTreeCtrl m_treeService;
    std::unique_ptr<CImageList> m_pImageList;  // shared by both trees
    CWndHallAD *m_pHallAD = nullptr;           // the advert pop-up
    CDlgInfo m_dlgInfo;
    CDlgChatFace m_dlgChatFace;
    PrivateChatMgr m_privateChatMgr;
    CMenu m_menuMain;  // 19023, the tray menu is its submenu 0
    CMenu m_menuFace;  // 19290
    ZFace m_face{"Face\\NewFace.txt"};
    ZFaceSpr *m_pSprFace = nullptr;
    BYTE m_faceTable[10] = {};
    // Hover: the target under the mouse (0 none; 1 to 7 and 30 the top
    // buttons, 8 the web tab, 9 a hall tab, 10 and 11 the left tabs) and the
    // room button last hovered (0 none, 1 to 5).
    int m_nHoverTarget = 0;
    int m_nHoverRoom = 0;
    int m_nTabUnderMenu = -1;

    // ---- buttons (children of the root light widget) ----
    ZWndButton m_btnTop[8];   // prop, pay, bbs, show, mbox, gm, chat (the messenger), exit
    ZWndButton m_btnRoom[5];  // room buttons 1 to 5
    ZWndButton m_btnFace;
    // Layout flags A to D: only their shown / hidden states are used.
    ZWndButton m_flagA, m_flagB, m_flagC, m_flagD;
    // Whether C was shown when the left panel was last hidden.
    bool m_bFlagCWasShown = true;

    // ---- connection ----
    ZThreadSystem m_threadSystem;
    ZThread m_connectThread;
    // Set by the connect worker once only its return is left (it handed
    // back to the site choice): Connect may then wait for it.
    std::atomic<bool> m_bConnectEnding{false};
    // Set by the connect worker when the direct connection was refused: the
    // next site choice asks the player even with the automatic login.
    std::atomic<bool> m_bSiteRefused{false};
    bool m_bCloseWaiting = false;
    int m_nCloseResult = IDCANCEL;
    Wirefold2::MainServerClient *m_pMSClient = nullptr;
    int m_nConnectState = 0;
    bool m_bHallPackChecking = false;
    bool m_bHallPackChecked = false;
    bool m_bMessengerChecking = false;
    bool m_bListsReady = false;
    UserData m_UserData;
    SiteData m_SiteData;
    CommandLineLogin m_CommandLineLogin;
    bool m_bKellixOEMExist = false;
    HttpKellixRequest *m_pKellixRequest = nullptr;
    // The message list's download, from DownloadUrlList until it reports
    // its end to the window.
    Ostrel3::DownloadFile *m_pUrlListDownload = nullptr;
    // The partner-portal login, made with its first start.
    QVLoginRequest *m_pQVLoginRequest = nullptr;
    UserDirList m_UserDirList;

    // ---- games ----
    GameModuleSlot m_slots[MAX_SLOTS];
    UINT m_freeHallIds[HALL_ID_ROOM] = {};
    int m_nFreeHallIds = 0;
    // Released modules waiting for their halls' connect workers.
    std::vector<GameModuleSlot> m_retired;
    int m_nRunning = 0;
    int m_nActiveSlot = -1;  // -1: the web pane
    int m_nLeftTab = 0;      // 0 game tree, 1 service tree
    // Node id of the server being entered, -1 for none (looked up again,
    // as the tree items are: the client and its tree may be gone).
    int m_nPendingServer = -1;
    LocalGameEntry m_localGames[MAX_LOCALGAMES];
    int m_nLocalGames = 0;
    char m_iconPaths[ICON_COUNT][ICON_PATH] = {};
    std::map<int, CString> m_mapGameName;

    // ---- other ----
    HallConfig *m_pHallConfig = nullptr;  // owned until Release
    IniHelper m_ini;
    char m_cBossKey = 'G';
    bool m_bBossKeyRegistered = false;
    bool m_bHallVisible = true;
    bool m_bTray = false;
    CString m_strHomeUrl;
    CString m_strLastWebUrl;  // the web pane's last address (both trees)
    CString m_strSendTask;    // the pending service request (WM_SENDTASK)
    int m_nUserCountTicks = 0;
    bool m_bReleased = false;
    bool m_bSocketInit = false;  // SocketInit succeeded: Release owes one SocketRelease
    // The own avatar in the user box (made with the window; the host knows
    // this header without the avatar library); its download runs on
    // m_threadSystem, declared before it, and its pictures are the graph's.
    std::unique_ptr<ZAvatarDownloader> m_pAvatarOwn;

    // The window tests reach the slots and the client through it.
    friend struct DlgMainTestAccess;
};

// The host's entry points, exported under their plain names.
extern "C" CDlgMain *CreateDlgMain(CStringArray *args);
extern "C" void ReleaseDlgMain();
