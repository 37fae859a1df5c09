#include "DlgMain.h"

#include "CWndGameHall.h"
#include "DlgDownload.h"
#include "GameCreator.h"
#include "HttpKellixRequest.h"
#include "LoginFiles.h"
#include "QVLoginRequest.h"
#include "WndHallAD.h"
#include "ZFaceSpr.h"
#include "Avatar/ZAvatarDownloader.h"
#include "Avatar/ZAvatarSystem.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/MD5.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZNet2.h"
#include "Ostrel/ZSprite.h"
#include "platform/ModuleExports.h"
#include "platform/ProcessImage.h"
#include "mfc/Afx.h"
#include "mfc/DataExchange.h"
#include "mfc/WinApp.h"
#include "win32/File.h"
#include "win32/Icon.h"
#include "win32/Rect.h"
#include "win32/WinUser.h"

// The runtime-class and message-map macros name the base itself.
IMPLEMENT_DYNAMIC(CDlgMain, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgMain, CDlgBase)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtnMsg)
    ON_MESSAGE(WM_MAIN_STATE, OnStateMessage)
    ON_MESSAGE(WM_MSCLIENT_NOTIFY, OnClientMessage)
    ON_MESSAGE(WM_SENDTASK, OnSendTask)
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_MESSAGE(WM_GAMEMODULEMSG, OnGameModuleMsg)
    ON_NOTIFY(NM_DBLCLK, IDC_TREE_GAME, OnNMDblclkTreeGame)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_TRAY_NOTIFY, OnTrayMsg)
    ON_NOTIFY(NM_CLICK, IDC_TREE_GAME, OnNMClickTreeGame)
    ON_NOTIFY(NM_RCLICK, IDC_TREE_GAME, OnNMRClickTreeGame)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE_GAME, OnTvnSelchangedTreeGame)
    ON_NOTIFY(TVN_SELCHANGED, IDC_TREE_SERVICE, OnTvnSelchangedTreeService)
    ON_NOTIFY(NM_CLICK, IDC_TREE_SERVICE, OnNMClickTreeService)
    ON_NOTIFY(NM_RCLICK, IDC_TREE_SERVICE, OnNMRClickTreeService)
    ON_COMMAND(32808, OnEmptyCommand)
    ON_COMMAND(32851, OnEmptyCommand)
    ON_COMMAND(32852, OnEmptyCommand)
    ON_COMMAND(32810, OnMenuShow)
    ON_COMMAND(32809, OnMenuExit)
    ON_COMMAND(32825, OnTraySetbosskey)
    ON_COMMAND(32844, OnTreeMenuComeIn)
    ON_MESSAGE(WM_HOTKEY, OnHotKey)
    ON_FOREIGN_MESSAGE(WM_UPDATE_NOTIFY, OnInstall)
    ON_MESSAGE(WM_DOWNLOAD_NOTIFY, OnUrlListDownload)
    ON_WM_MOUSEMOVE()
    ON_WM_ACTIVATE()
    ON_NOTIFY(TVN_ITEMEXPANDED, IDC_TREE_GAME, OnTvnItemexpandedTreeGame)
    ON_COMMAND(32845, OnTreeDownload)
    ON_COMMAND(32846, OnTreeShousuo)
    ON_COMMAND(32848, OnModuleExit)
    ON_WM_RBUTTONDOWN()
    ON_COMMAND_RANGE(19291, 19300, OnFaceMenu)
END_MESSAGE_MAP()

namespace {

// The tree panel, the web pane and the halls' area (client coordinates;
// right and bottom edges are measured from the client size).
constexpr int kListLeft = 33, kListTop = 158, kListRight = 270, kListBottomGap = 47;
constexpr int kWebLeft = 281, kWebTop = 116, kWebRightGap = 11, kWebBottomGap = 47;
constexpr int kHallTop = 80, kHallBottomGap = 38;
// The advert pane's place, left out of the redraw area while the pane exists.
constexpr RECT kAdvertRect{200, 18, 468, 70};
// The bottom strip of tabs: the web tab, then one tab per running hall.
constexpr int kTabStripHeight = 33;
constexpr int kWebTabX = 120, kHallTabX = 205;
// The left tabs: 28 pixels of each look, side by side in the picture; tabs
// overlap by 18 pixels.
constexpr int kLeftTabX = 3, kLeftTabY = 87, kLeftTabWidth = 28, kLeftTabOverlap = 18;
// Hall tab labels of this many bytes or more are not drawn.
constexpr int kTabLabelMax = 128;
constexpr WORD kWhite = rgb(255, 255, 255);
// The inactive hall tabs' label colour, 0xdf8902 read as red, green, blue
// (an orange): the engine draws 5-6-5 values, like the white beside it.
constexpr WORD kTabLabelColor = rgb(0xdf, 0x89, 0x02);
// How often a close that waits for the connect worker looks again.
constexpr UINT kCloseRetryMs = 20;

// Draws the left or the right half of a two-look picture.
void DrawHalf(ZSprite *picture, ZSprite *target, int x, int y, bool left)
{
    const int half = picture->GetWidth() / 2;
    picture->SetSrcRect(left ? 0 : half, 0, left ? half : 2 * half, picture->GetHeight());
    picture->Draw_ck(target, x, y);
    picture->SetSrcRect(nullptr);
}

}  // namespace

CDlgMain::CDlgMain(CDialog *pParent) : CDlgBase(IDD, pParent), m_pAvatarOwn(std::make_unique<ZAvatarDownloader>())
{
    m_bExiting = false;
    m_pHallConfig = new HallConfig("ResList.ini");
    g_pHallConfig = m_pHallConfig;

    // The remembered account and site; loading the site selects its server
    // (an index outside the server list falls back to the first).
    LoadLastUserInfo(m_UserData);
    LoadSiteInfo();
    m_UserDirList.Reload();

    m_strHomeUrl = m_pHallConfig->GetPageUrl(m_pHallConfig->URL_INDEX, 0, "");

    // The left panel is shown, with the first of its two looks.
    m_flagA.Show(false);
    m_flagD.Show(false);

    m_pSkinTable = new ZExcelTable;
    const CString skin = m_pHallConfig->GetSkinTablePath();
    if (m_pSkinTable->Open(skin) != 0)
        Debug("CDlgMain::CDlgMain() 文件：%s,不存在", static_cast<const char *>(skin));
    SetDlgBack(GetNameFromConfig("txt_dlgback"), WM_BTN_NOTIFY);
}

CDlgMain::~CDlgMain()
{
    // A window that never ran (or never reached its release) still owns
    // its configuration.
    Release();
    // Only forgotten: the array is the host's.
    m_CommandLineLogin.args = nullptr;
    m_CommandLineLogin.enabled = false;
}

void CDlgMain::SetCommamdLineArray(CStringArray *args) { m_CommandLineLogin.Enable(args); }

bool CDlgMain::SaveLastUserInfo(const UserData &user) { return LoginFiles::SaveLastUserInfo(user); }

bool CDlgMain::LoadLastUserInfo(UserData &user) { return LoginFiles::LoadLastUserInfo(user); }

void CDlgMain::SavePSW(const char *name) { LoginFiles::SavePSW(name); }

bool CDlgMain::LoadSiteInfo() { return LoginFiles::LoadSiteInfo(m_SiteData, *m_pHallConfig); }

bool CDlgMain::SaveSiteInfo() { return LoginFiles::SaveSiteInfo(m_SiteData); }

BOOL CDlgMain::OnInitDialog()
{
    CDlgBase::OnInitDialog();
    m_nUserCountTicks = 0;
    m_nTabUnderMenu = -1;

    HICON icon = static_cast<HICON>(::LoadImage(nullptr, "hall.ico", IMAGE_ICON, 32, 32, LR_LOADFROMFILE));
    if (!icon)
        icon = ::LoadIcon(HallThisModule(), MAKEINTRESOURCE(IDI_MAIN));
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);

    ASSERT(m_pSprFace == NULL);
    m_pSprFace = new ZFaceSpr(&m_face, GetGraph());
    ASSERT(m_pSprFace != NULL);

    m_threadSystem.Init();
    // One SocketInit for the one SocketRelease of the release.
    if (!m_bSocketInit)
        m_bSocketInit = ZNet2::SocketInit();

    MoveWindow(0, 0, MAIN_WIDTH, MAIN_HEIGHT);
    SetWindowText(m_pHallConfig ? m_pHallConfig->HALLDLG_NAME : "");
    m_maxDlg.MaxDlg(m_hWnd);
    const CSize client = GetClientSize();
    const int w = client.cx, h = client.cy;
    if (m_pDlgBack)
        m_pDlgBack->Init(GetGraph(), CDlgBase::GetzWnd(), m_hWnd, w, h);

    LoadBtn();
    LoadSprite();
    DownloadUrlList();
    m_dlgInfo.Create();
    m_dlgInfo.Hide();

    InitGameList();
    InitOffLineGameList();
    InitWeb();

    if (!m_pHallAD)
        m_pHallAD = new CWndHallAD(this);
    InitHallAD();
    ChangeSize_GameList(w, h);
    ChangeSize_Area(w, h);

    InitGameModule();
    SetTimer(TIMER_MAIN, 100);
    ToTray();
    if (!m_menuMain.LoadMenu(IDM_MAIN))
        Debug("CDlgMain::OnInitDialog() 菜单 %d 不存在", IDM_MAIN);
    InitMenu(&m_menuFace);

    // The messenger's request object: enabled when the messenger is here (an
    // installer may bring it later).
    m_bKellixOEMExist = !platform::ProgramFile("Tembly\\kellix.exe").empty();
    if (!m_pKellixRequest)
        m_pKellixRequest = new HttpKellixRequest;
    if (m_pHallConfig)
        m_pKellixRequest->SetService(m_pHallConfig->KELLIX_HOST, m_pHallConfig->REPLY_ALPHABET,
                                     m_pHallConfig->REPLY_KEY);
    if (m_bKellixOEMExist && m_threadSystem.Init() == 0)
        m_pKellixRequest->Init(&m_threadSystem, GetSafeHwnd());
    ZAvatarSystem::SetThreadSystem(&m_threadSystem);

    SetBossKey('G');
    PostState(STATE_SELECTSITE, 0);
    return TRUE;
}

bool CDlgMain::Exit(const char *text)
{
    ShowInfo(nullptr);
    if (m_bExiting)
        return false;
    if (IsGameDialogOpen()) {
        ::MessageBox(GetSafeHwnd(), "您还在游戏中，请先退出游戏！", nullptr, MB_OK);
        return false;
    }
    if (text)
        ::MessageBox(GetSafeHwnd(), text, "出错提示", MB_OK);
    m_bExiting = true;
    DelTray();
    PostMessage(WM_CLOSE);
    return true;
}

void CDlgMain::OnClose()
{
    Exit(nullptr);
    // The default handling ends the dialog through OnCancel once exiting;
    // CDlgBase's own close would set the exiting flag even after a refusal.
    CZDialog::OnClose();
}

void CDlgMain::OnOK()
{
    if (!m_bExiting) {
        // Enter sends the active hall's chat line.
        if (CWndGameHall *hall = ActiveHall())
            hall->DefaultBtn();
        return;
    }
    FinishClose(IDOK);
}

void CDlgMain::OnCancel()
{
    if (!m_bExiting)
        return;
    FinishClose(IDCANCEL);
}

void CDlgMain::FinishClose(int result)
{
    if (!m_bReleased && m_connectThread.IAmRunning()) {
        // Its attempt is cut short; a box it shows ends with its answer.
        m_connectThread.SetExit();
        if (m_pMSClient)
            m_pMSClient->Release();
        m_nCloseResult = result;
        if (!m_bCloseWaiting && GetSafeHwnd()) {
            m_bCloseWaiting = true;
            SetTimer(TIMER_CLOSE, kCloseRetryMs);
        }
        return;
    }
    if (m_bCloseWaiting) {
        m_bCloseWaiting = false;
        if (GetSafeHwnd())
            KillTimer(TIMER_CLOSE);
    }
    Release();
    if (result == IDOK) {
        // Ended directly: the exchange of CDialog::OnOK would look for the
        // controls the release has destroyed.
        EndDialog(IDOK);
    } else {
        CDlgBase::OnCancel();
    }
}

void CDlgMain::Release()
{
    if (m_bReleased)
        return;
    m_bReleased = true;

    // 1. Every running hall leaves without asking; then the creators still
    //    held, in the slots and waiting for their workers: GameCreator::Release
    //    and the module's release entry. The libraries stay loaded. This comes
    //    before the frame's drawing surface goes: the halls' pictures are its.
    ReleaseGameModule();
    for (GameModuleSlot &slot : m_slots)
        FreeModule(slot);
    m_nRunning = 0;
    m_nActiveSlot = -1;
    FreeRetiredModules();

    // 2. The account and the main-server client (ReleaseClient cuts a
    //    connect worker's attempt short and waits for it: it uses the client).
    //    The messenger's and the portal's requests end too (each waits with
    //    a bound).
    ReleaseClient();
    delete m_pKellixRequest;
    m_pKellixRequest = nullptr;
    delete m_pQVLoginRequest;
    m_pQVLoginRequest = nullptr;

    // 3. Threads, skin, sockets, the frame and the timer. The own avatar goes
    //    first: its download runs on the thread system and its pictures are
    //    the graph's, which goes with the base's destroy handling below.
    m_pAvatarOwn->Release();
    ReleaseUrlListDownload();
    if (ZAvatarSystem::GetThreadSystem() == &m_threadSystem)
        ZAvatarSystem::SetThreadSystem(nullptr);
    m_threadSystem.Release();
    ReleaseBtn();
    ReleaseSprite();
    // The face pictures are the graph's, which goes with the base's destroy
    // handling below: they are given back now, the cache deleted in step 5.
    if (m_pSprFace)
        m_pSprFace->Release();
    if (m_bSocketInit) {
        ZNet2::SocketRelease();
        m_bSocketInit = false;
    }
    if (GetSafeHwnd())
        CDlgBase::OnDestroy();
    if (m_pDlgBack) {
        m_pDlgBack->Release();
        delete m_pDlgBack;
        m_pDlgBack = nullptr;
    }
    if (GetSafeHwnd())
        KillTimer(TIMER_MAIN);

    // 4. The windows that exist.
    delete m_pHallAD;
    m_pHallAD = nullptr;
    if (m_dlgInfo.GetSafeHwnd())
        m_dlgInfo.DestroyWindow();
    if (m_web.GetSafeHwnd())
        m_web.DestroyWindow();
    m_dlgChatFace.Exit();
    m_privateChatMgr.DestroyAll();
    for (CTreeCtrl *tree : {&m_treeGame, &m_treeService}) {
        if (!tree->GetSafeHwnd())
            continue;
        tree->DeleteAllItems();
        tree->DestroyWindow();
    }

    // 5. Boss key, menus, the face-picture cache and the skin table (the own
    //    avatar went with the graph's pictures in step 3).
    UnBossKey();
    m_menuMain.DestroyMenu();
    m_menuFace.DestroyMenu();
    delete m_pSprFace;
    m_pSprFace = nullptr;
    delete m_pSkinTable;
    m_pSkinTable = nullptr;

    // 6. (The creators went with the halls in step 1.)

    // 7. The hall configuration.
    if (m_pHallConfig) {
        if (g_pHallConfig == m_pHallConfig)
            g_pHallConfig = nullptr;
        delete m_pHallConfig;
        m_pHallConfig = nullptr;
    }
}

CString CDlgMain::GetNameFromConfig(const char *key) const { return HallConfig::GetSkinTableName(m_pSkinTable, key); }

// ---- timer, size, activation ----------------------------------------------------

void CDlgMain::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == TIMER_CLOSE) {
        if (m_bCloseWaiting)
            FinishClose(m_nCloseResult);
        return;
    }
    if (nIDEvent == TIMER_MODULES) {
        FreeRetiredModules();
        return;
    }
    // Nothing at all until the first connection attempt made a client.
    if (!m_pMSClient)
        return;
    if (nIDEvent == TIMER_MAIN) {
        // Both counters belong to the one main window's timer.
        static int s_lostTicks = 0;
        static int s_advertTicks = 0;

        Draw(nullptr);
        m_maxDlg.OnTimer(m_hWnd);

        // A lost link (positive odd state) gets 60 s to come back by itself;
        // a window that is leaving does not connect again, and a running
        // connect worker is not waited for here (this tick may run inside
        // the loop of a box that worker waits for).
        if (!m_bExiting && !IsConnecting() && m_nConnectState > 0 && (m_nConnectState & 1) && ++s_lostTicks > 600) {
            s_lostTicks = 0;
            ReleaseClient();
            m_nConnectState = -1;
            Connect();
        }
        // The client may just have been released for the reconnection.
        if (++m_nUserCountTicks > 3000) {
            if (m_pMSClient)
                RequestServerUsers();
            m_nUserCountTicks = 0;
        }
        if (++s_advertTicks % 9 == 0 && m_pHallAD)
            GetArea().Sub(kAdvertRect);
    }
    CDlgBase::OnTimer(nIDEvent);
}

void CDlgMain::RequestServerUsers()
{
    if (m_pMSClient)
        m_pMSClient->RequestGameServerUsers();
}

void CDlgMain::OnSize(UINT nType, int cx, int cy)
{
    CDlgBase::OnSize(nType, cx, cy);
    PlaceHallAD();
    if (cx < 1 || cy < 1)
        return;
    // The frame, the buttons and the tree panel follow the size as well, so
    // that maximising and restoring leave nothing where the old size had it.
    if (m_pDlgBack && IsReady())
        m_pDlgBack->ChangeSize(cx, cy);
    PlaceBtn(cx);
    Relayout(cx, cy);
}

void CDlgMain::OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized)
{
    CDlgBase::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE)
        AfxGetApp()->m_pMainWnd = this;
    else if (!pWndOther || pWndOther == this)
        DisableWebFocus();
}

void CDlgMain::OnDestroy()
{
    // The release has done the base's destroy handling already.
}

// ---- layout ---------------------------------------------------------------------

bool CDlgMain::IsLeftPanelShown() const { return m_flagB.IsShow(); }

void CDlgMain::ShowLeftPanel(bool show)
{
    m_flagB.Show(show);
    m_flagA.Show(!show);
    const CSize client = GetClientSize();
    Relayout(client.cx, client.cy);
}

void CDlgMain::Relayout(int cx, int cy)
{
    ChangeSize_GameList(cx, cy);
    ChangeSize_Web(cx, cy);
    ChangeSize_GameModule(cx, cy);
    ChangeSize_Area(cx, cy);
}

CSize CDlgMain::GetClientSize() const
{
    RECT rc{0, 0, 0, 0};
    if (GetSafeHwnd())
        GetClientRect(&rc);
    return CSize(rc.right - rc.left, rc.bottom - rc.top);
}

void CDlgMain::GetGameListRect(RECT &rect)
{
    const CSize client = GetClientSize();
    const int w = client.cx, h = client.cy;
    rect = RECT{0, 0, 0, 0};
    if (IsLeftPanelShown() && w >= 1 && h >= 1)
        rect = RECT{kListLeft, kListTop, kListRight, h - kListBottomGap};
}

void CDlgMain::GetGameModuleRect(RECT &rect)
{
    const CSize client = GetClientSize();
    const int w = client.cx, h = client.cy;
    if (m_nActiveSlot < 0)
        rect = RECT{kWebLeft, kWebTop, w - kWebRightGap, h - kWebBottomGap};
    else
        rect = RECT{0, kHallTop, w, h - kHallBottomGap};
}

void CDlgMain::ChangeSize_GameList(int, int)
{
    RECT rect;
    GetGameListRect(rect);
    const bool shown = IsLeftPanelShown();
    for (CTreeCtrl *tree : {&m_treeGame, &m_treeService}) {
        if (!tree->GetSafeHwnd())
            continue;
        tree->MoveWindow(&rect);
        if (shown)
            tree->ShowWindow((tree == &m_treeGame) == (m_nLeftTab == 0) ? SW_SHOW : SW_HIDE);
    }
}

void CDlgMain::ChangeSize_Web(int, int)
{
    if (!m_web.GetSafeHwnd())
        return;
    if (m_nActiveSlot >= 0) {
        HideWeb();
        return;
    }
    RECT rect;
    GetGameModuleRect(rect);
    m_web.MoveWindow(&rect);
}

void CDlgMain::OnMove(int x, int y)
{
    CDlgBase::OnMove(x, y);
    PlaceHallAD();
}

void CDlgMain::PlaceHallAD()
{
    if (!m_pHallAD || !m_pHallAD->GetSafeHwnd() || !GetSafeHwnd())
        return;
    POINT at{kAdvertRect.left, kAdvertRect.top};
    ::ClientToScreen(m_hWnd, &at);
    ::SetWindowPos(m_pHallAD->GetSafeHwnd(), nullptr, at.x, at.y, kAdvertRect.right - kAdvertRect.left,
                   kAdvertRect.bottom - kAdvertRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CDlgMain::ChangeSize_Area(int cx, int cy)
{
    ZArea &area = GetArea();
    area.Clear();
    area.Add(0, 0, cx, cy);
    RECT list;
    GetGameListRect(list);
    if (!::IsRectEmpty(&list))
        area.Sub(list);
    if (m_nActiveSlot >= 0) {
        // Seam: the active hall's own panes (user list, table grid, chat) are
        // left out here once the halls exist.
    } else if (m_web.GetSafeHwnd()) {
        RECT web;
        GetGameModuleRect(web);
        area.Sub(web);
        if (m_pHallAD)
            area.Sub(kAdvertRect);
    }
}

int CDlgMain::GetTabLabelIndent(int length)
{
    static const int kIndent[] = {30, 30, 30, 30, 44, 44, 38, 38, 31, 31, 24, 24, 18, 18, 14, 14};
    if (length < 0)
        return kIndent[0];
    return length < static_cast<int>(std::size(kIndent)) ? kIndent[length] : 10;
}

CString CDlgMain::GetTabLabel(const char *serverName)
{
    CString label(serverName ? serverName : "");
    const int open = label.Find('(');
    if (open > 0)
        label = label.Left(open);
    const int close = label.Find(']');
    if (close > 0)
        label = label.Left(close + 1);
    if (label.GetLength() >= kTabLabelMax)
        return CString();
    return label;
}

bool CDlgMain::GetLeftTabRect(int tab, RECT &rect) const
{
    rect = RECT{0, 0, 0, 0};
    if (tab < 0 || tab > 1 || !m_sprLeftTitle[tab])
        return false;
    const int height = m_sprLeftTitle[tab]->GetHeight();
    const int top = kLeftTabY + (height - kLeftTabOverlap) * tab;
    rect = RECT{kLeftTabX, top, kLeftTabX + kLeftTabWidth, top + height};
    return true;
}

int CDlgMain::LeftTabAt(int x, int y) const
{
    // The selected tab is drawn last, over the part the two share.
    const int selected = m_nLeftTab == 1 ? 1 : 0;
    for (int tab : {selected, 1 - selected}) {
        RECT rect;
        if (GetLeftTabRect(tab, rect) && x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom)
            return tab;
    }
    return -1;
}

// ---- skin -------------------------------------------------------------------------

long CDlgMain::LoadSprite()
{
    ZGraph *graph = GetGraph();
    if (!graph)
        return E_FAIL;
    long result = S_OK;
    const auto load = [&](const char *key) -> ZSprite * {
        ZSprite *picture = graph->Load(GetNameFromConfig(key), ZLOAD_MEMORY | ZLOAD_COLORKEY);
        if (!picture) {
            Debug("CDlgMain::LoadSprite() %s 图片不存在", key);
            result = E_FAIL;
        }
        return picture;
    };
    m_sprTreeRight = load("spr_treeright");
    for (int n = 1; n <= 2; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "spr_lefttitle%d", n);
        m_sprLeftTitle[n - 1] = load(key);
        std::snprintf(key, sizeof key, "spr_toptitle%d", n);
        m_sprTopTitle[n - 1] = load(key);
    }
    m_sprGame = load("spr_game");
    m_sprHall = load("spr_hall");
    return result;
}

void CDlgMain::ReleaseSprite()
{
    ZGraph *graph = GetGraph();
    ZSprite **pictures[] = {&m_sprTreeRight,   &m_sprLeftTitle[0], &m_sprLeftTitle[1], &m_sprTopTitle[0],
                            &m_sprTopTitle[1], &m_sprGame,         &m_sprHall};
    for (ZSprite **picture : pictures) {
        if (graph)
            graph->ReleaseZSprite(*picture);
        *picture = nullptr;
    }
}

void CDlgMain::LoadBtn()
{
    ZGraph *graph = GetGraph();
    if (!graph)
        return;
    const auto load = [&](ZWndButton &button, const char *key, UINT id) {
        if (button.LoadEx(graph, GetNameFromConfig(key), 0, 0, id, GetzWnd(), WM_BTN_NOTIFY) != 0)
            Debug("CDlgMain::LoadBtn() %s 按钮图片不存在", key);
    };
    load(m_btnFace, "btn_Face", BTN_FACE);
    static const UINT kRoomIds[5] = {BTN_ROOM1, BTN_ROOM2, BTN_ROOM3, BTN_ROOM4, BTN_ROOM5};
    for (int n = 1; n <= 5; ++n) {
        char key[32];
        std::snprintf(key, sizeof key, "btn_roombtn%d", n);
        load(m_btnRoom[n - 1], key, kRoomIds[n - 1]);
        m_btnRoom[n - 1].Show(false);
    }
    static const struct {
        const char *key;
        UINT id;
    } kTop[8] = {{"btn_prop", BTN_PROP}, {"btn_pay", BTN_PAY}, {"btn_bbs", BTN_BBS},   {"btn_show", BTN_SHOW},
                 {"btn_mbox", BTN_MBOX}, {"btn_gm", BTN_GM},   {"btn_chat", BTN_CHAT}, {"btn_exit", BTN_EXIT}};
    for (int i = 0; i < 8; ++i)
        load(m_btnTop[i], kTop[i].key, kTop[i].id);
    PlaceBtn(GetClientSize().cx);
}

void CDlgMain::PlaceBtn(int cx)
{
    m_btnFace.Move(cx - 90, 3);
    static const int kRoomX[5] = {480, 545, 610, 675, 740};
    for (int i = 0; i < 5; ++i)
        m_btnRoom[i].Move(kRoomX[i], 18);
    // The top buttons spread out as the window grows beyond its first width.
    const int gap = (std::max(cx - 517, 420) - 420) / 10;
    int x = 485;
    for (ZWndButton &button : m_btnTop) {
        button.Move(x, 18);
        x += (button.GetRect().right - button.GetRect().left) + gap;
    }
}

void CDlgMain::ReleaseBtn()
{
    m_btnFace.Release();
    for (ZWndButton &button : m_btnRoom)
        button.Release();
    for (ZWndButton &button : m_btnTop)
        button.Release();
}

// ---- drawing ----------------------------------------------------------------------

void CDlgMain::Draw(RECT *rect)
{
    if (!GetGraph() || !IsReady() || !m_pDlgBack)
        return;
    m_pDlgBack->Draw();
    DrawFrame();
    DrawLeftTitle();
    // Without the left panel the active hall draws itself after the web tab.
    if (IsLeftPanelShown()) {
        DrawUserInfo();
        DrawWebTab();
    } else {
        DrawWebTab();
        if (m_nActiveSlot >= 0 && m_nActiveSlot < m_nRunning && m_slots[m_nActiveSlot].creator)
            if (CWndGameHall *hall = m_slots[m_nActiveSlot].creator->m_pWndHall)
                hall->Draw(nullptr);
    }
    DrawGameModuleHead();
    CDlgBase::Draw(rect);
}

void CDlgMain::DrawFrame()
{
    if (!m_sprTreeRight || m_sprTreeRight->GetHeight() < 1)
        return;
    ZSprite *back = GetGraph()->GetBackScreen();
    const int bottom = back->GetHeight() - kListBottomGap;
    const int tile = m_sprTreeRight->GetHeight();
    for (int y = kListTop; y < bottom; y += tile) {
        m_sprTreeRight->SetSrcRect(0, 0, m_sprTreeRight->GetWidth(), std::min(tile, bottom - y));
        m_sprTreeRight->Draw_ck(back, kListRight, y);
    }
    m_sprTreeRight->SetSrcRect(nullptr);
}

void CDlgMain::DrawLeftTitle()
{
    ZSprite *back = GetGraph()->GetBackScreen();
    const int selected = m_nLeftTab == 1 ? 1 : 0;
    for (int tab : {1 - selected, selected}) {
        RECT rect;
        if (!GetLeftTabRect(tab, rect))
            continue;
        ZSprite *picture = m_sprLeftTitle[tab];
        const int srcLeft = tab == selected ? kLeftTabWidth : 0;
        picture->SetSrcRect(srcLeft, 0, srcLeft + kLeftTabWidth, picture->GetHeight());
        picture->Draw_ck(back, rect.left, rect.top);
        picture->SetSrcRect(nullptr);
    }
    if (ZSprite *header = m_sprTopTitle[selected])
        header->Draw_ck(back, kListLeft, kListTop - header->GetHeight());
}

void CDlgMain::DrawWebTab()
{
    if (!m_sprHall)
        return;
    ZSprite *back = GetGraph()->GetBackScreen();
    DrawHalf(m_sprHall, back, kWebTabX, back->GetHeight() - kTabStripHeight, m_nActiveSlot < 0);
}

void CDlgMain::DrawGameModuleHead()
{
    if (!m_sprGame)
        return;
    ZSprite *back = GetGraph()->GetBackScreen();
    const int h = back->GetHeight();
    const int half = m_sprGame->GetWidth() / 2;
    for (int i = 0; i < m_nRunning && i < MAX_SLOTS; ++i) {
        const bool active = i == m_nActiveSlot;
        const int x = kHallTabX + i * half;
        DrawHalf(m_sprGame, back, x, h - kTabStripHeight, active);
        if (!m_pMSClient)
            continue;
        const CString label = GetTabLabel(m_slots[i].serverName);
        if (label.IsEmpty())
            continue;
        back->Print(GetGraph()->GetDefaultFont(), x + GetTabLabelIndent(label.GetLength()), active ? h - 29 : h - 27,
                    active ? kWhite : kTabLabelColor, label);
    }
}

void CDlgMain::DrawUserInfo()
{
    if (!m_pMSClient || !m_bListsReady)
        return;
    ZSprite *back = GetGraph()->GetBackScreen();
    if (!IsLoggedIn()) {
        back->Print(12, 90, 95, kWhite, "未登陆");
        return;
    }
    // A copy: the network thread assigns the record while this draws.
    const Wirefold2::BaseUserData me = m_pMSClient->GetMyBaseDataCopy();
    back->Printf(ZFont::GetStock(12), 90, 95, kWhite, "用户： %s", me.szNickName);
    back->Printf(ZFont::GetStock(12), 90, 119, kWhite, "I D ： %d", static_cast<int>(me.dwUserID));
    // The user id enters the address as a number (the template's
    // substitution); a click on it reaches ZAvatarSystem's click receiver.
    const CString link = m_pHallConfig ? m_pHallConfig->GetPageUrl(m_pHallConfig->URL_AVATARDL, me.dwUserID, "")
                                       : CString();
    m_pAvatarOwn->Draw(GetGraph(), link, me.dwUserID, me.bFace, me.bSex, 47, 93, 47, 54, 84, 95, 255, true);
}

// ---- mouse ------------------------------------------------------------------------

void CDlgMain::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_pAvatarOwn->OnLButtonDown(point.x, point.y);
    const CSize client = GetClientSize();
    if (IsOnWebTab(point)) {
        if (m_nActiveSlot != -1)
            RunGameModule(-1);
        return;
    }
    const int slot = HallTabAt(point);
    if (slot >= 0) {
        if (slot != m_nActiveSlot)
            RunGameModule(slot);
        return;
    }
    const int tab = LeftTabAt(point.x, point.y);
    if (tab >= 0) {
        m_nLeftTab = tab;
        ChangeSize_GameList(client.cx, client.cy);
    }
    // Outside the widgets and unless maximised: a move, or a sizing from
    // the left edge.
    CDlgBase::OnLButtonDown(nFlags, point);
}

void CDlgMain::ShowInfo(const char *text) { m_dlgInfo.Show(GetSafeHwnd(), text); }

void CDlgMain::Encode(char *out, const char *text)
{
    if (!out)
        return;
    Ostrel3::MD5::EncodeHex(text ? text : "", out, true);
}

OstrelWnd *CDlgMain::GetzWnd() { return CDlgBase::GetzWnd(); }

void CDlgMain::PostState(DWORD state, DWORD lParam)
{
    PostMessage(WM_MAIN_STATE, static_cast<WPARAM>(state), static_cast<LPARAM>(lParam));
}

void CDlgMain::DisableWebFocus()
{
    if (CWndGameHall *hall = ActiveHall())
        hall->DisableWebFocus();
}

void CDlgMain::DrawBack() {}
void CDlgMain::OnGMMenuNote() {}
void CDlgMain::OnGMMenuTalk() {}

void CDlgMain::DoDataExchange(CDataExchange *pDX)
{
    CDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WEB, m_web);
    DDX_Control(pDX, IDC_TREE_GAME, m_treeGame);
    DDX_Control(pDX, IDC_TREE_SERVICE, m_treeService);
}

void CDlgMain::OnEmptyCommand() {}
