/*
 * Runs one visit to a game table as a dialog window: it brings up the client, the skin background,
 * the play window and the right frame, redraws on a timer, and hands everything back when the
 * window ends. The creator object is the shared link, supplying the config name, the client, the
 * play window and the hall. Setup happens in OnInitDialog, where a failure goes through Abandon;
 * requests to leave are posted as WM_CLOSE, OnClose decides on them, and OnDestroy does the
 * releasing whichever way the window ended. The m_bExiting flag separates a visit that may still
 * be refused its exit from one already leaving.
 */
#include "DlgGame.h"

#include "DlgMain.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "HttpKellixRequest.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZWndBack.h"
#include "SkinDataPath.h"
#include "WndGame.h"
#include "mfc/Afx.h"
#include "win32/Icon.h"

IMPLEMENT_DYNAMIC(CDlgGame, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgGame, CDlgBase)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_ACTIVATE()
    ON_MESSAGE(WM_GSCLIENT_NOTIFY, OnGsClientNotify)
    ON_MESSAGE(WM_GAMEDLG_BTN, OnGameDlgBtn)
END_MESSAGE_MAP()

namespace {

constexpr const char *kErrorCaption = "出错提示";
// A visit that cannot go on: what the player is told before it closes.
constexpr const char *kNoConfig = "游戏配置文件不存在，无法进入游戏！";
constexpr const char *kNoClient = "游戏客户端创建失败，无法进入游戏！";
constexpr const char *kNoGameWnd = "游戏窗口创建失败，无法进入游戏！";

}  // namespace

CDlgGame::CDlgGame(GameCreator *creator, const char *dlgBack) : CDlgGame(creator, dlgBack, nullptr) {}

CDlgGame::CDlgGame(GameCreator *creator, const char *dlgBack, CWnd *parent)
    : CDlgBase(IDD, parent),
      m_pCreator(creator),
      m_pWndGame(nullptr),
      m_pRightFrame(nullptr),
      m_strDlgBack(dlgBack ? dlgBack : ""),
      m_pOwnConfig(nullptr),
      m_pConfig(new ZExcelTable),
      m_pFrameBack(nullptr),
      m_nReadyCountdown(-1),
      m_bDrawing(1),
      m_bFrameShown(true)
{
    // Open gives 0 on success. A failure is only logged here, since there is no window yet to
    // report it in; OnInitDialog finds the table not open and abandons the visit.
    if (!m_pCreator || m_pConfig->Open(m_pCreator->m_param.config) != 0)
        Debug("CDlgGame::CDlgGame() 游戏配置文件：%s,不存在", m_pCreator ? m_pCreator->m_param.config : "");
    // Without a hall the dialog reads the site itself.
    if (m_pCreator && m_pCreator->m_bNoHall)
        m_pOwnConfig = new HallConfig("ResList.ini");
    // Needs m_pConfig opened and m_pOwnConfig set first, because the name lookup reads the table
    // and takes the skin number from the site config.
    SetDlgBack(GetNameFromConfig("dlgBack"), WM_GAMEDLG_BTN);
}

CDlgGame::~CDlgGame()
{
    // The window's end gives back the pictures its graph holds.
    if (GetSafeHwnd())
        DestroyWindow();
    // Both configs outlive the window, so handlers that run during DestroyWindow can still use
    // them.
    delete m_pConfig;
    m_pConfig = nullptr;
    delete m_pOwnConfig;
    m_pOwnConfig = nullptr;
}

// The dialog's own config wins over the global one. The result can be null, so callers test it.
HallConfig *CDlgGame::GetHallConfig() const { return m_pOwnConfig ? m_pOwnConfig : g_pHallConfig; }

Wirefold2::GameServerClient *CDlgGame::GetClient() const { return m_pCreator ? m_pCreator->m_pClient : nullptr; }

// The argument is ignored and the desktop is the parent. Clearing m_bExiting lets the same object
// serve another visit after an earlier window was destroyed.
bool CDlgGame::Create(CWnd *)
{
    if (GetSafeHwnd())
        return true;
    m_bExiting = false;
    return CDlgBase::Create(IDD, CWnd::GetDesktopWindow()) != FALSE;
}

// Only asks for the close: m_bExiting stays false, so OnClose may still question the player or
// refuse. The result is true in every case and does not tell whether the window went.
bool CDlgGame::Exit(const char *text)
{
    if (m_bExiting)
        return true;
    if (text)
        ::MessageBox(GetSafeHwnd(), text, kErrorCaption, MB_OK);
    if (GetSafeHwnd())
        PostMessage(WM_CLOSE, 0, 0);
    return true;
}

void CDlgGame::Abandon(const char *text)
{
    Debug("CDlgGame: %s", text);
    // The close goes straight through: there is no game to confirm leaving.
    if (GetSafeHwnd())
        ::MessageBox(GetSafeHwnd(), text, kErrorCaption, MB_OK);
    // Set before the post, so that OnClose skips its questions. Posting instead of destroying lets
    // OnInitDialog, the caller, return with its window still alive.
    m_bExiting = true;
    if (GetSafeHwnd())
        PostMessage(WM_CLOSE, 0, 0);
}

void CDlgGame::ConfigGame()
{
    if (m_pWndGame && m_pWndGame->GetSafeHwnd())
        m_pWndGame->ConfigGame();
}

// Looks up a skin file name and fits it to the current skin, 0 when there is no site config. A
// path that fails the check comes back empty, which OnInitDialog takes as no icon. Each call
// overwrites m_strName.
CString CDlgGame::GetNameFromConfig(const char *key)
{
    const HallConfig *site = GetHallConfig();
    m_strName = SkinDataPath::Insert(HallConfig::GetSkinTableName(m_pConfig, key), site ? site->DefaultFace : 0);
    if (!m_strName.IsEmpty() && !SkinDataPath::IsSafe(m_strName)) {
        Debug("CDlgGame::GetNameFromConfig() %s: %s 不是程序目录下的相对路径", key,
              static_cast<const char *>(m_strName));
        m_strName.Empty();
    }
    return m_strName;
}

BOOL CDlgGame::OnInitDialog()
{
    CDlgBase::OnInitDialog();
    m_nReadyCountdown = -1;
    // The right frame shows to begin with.
    m_bFrameShown = true;
    if (!m_pCreator)
        return TRUE;

    // Without a hall the module's own client serves the dialog.
    if (m_pCreator->m_bNoHall) {
        Wirefold2::GameServerClient *client = m_pCreator->CreateClient(m_hWnd, WM_GSCLIENT_NOTIFY,
                                                                       m_pCreator->m_param.baseData);
        if (!client) {
            Abandon(kNoClient);
            return TRUE;
        }
        // Stored in the creator because GetClient reads it from there; the close and destroy
        // handlers reach the client that way.
        m_pCreator->m_pClient = client;
        client->Init_NoClient();
    }
    if (!m_pConfig->IsOpen()) {
        Abandon(kNoConfig);
        return TRUE;
    }

    const CString iconFile = GetNameFromConfig("icon");
    if (!iconFile.IsEmpty()) {
        if (HICON icon = static_cast<HICON>(::LoadImage(nullptr, iconFile, IMAGE_ICON, 11, 12, LR_LOADFROMFILE))) {
            SetIcon(icon, FALSE);
            SetIcon(icon, TRUE);
        } else {
            Debug("CDlgGame::OnInitDialog() 图标：%s,不存在", static_cast<const char *>(iconFile));
        }
    }

    // 774 x 600 is what the maximise toggle gives back later.
    MoveWindow(0, 0, DLG_WIDTH, DLG_HEIGHT, FALSE);
    const HallConfig *site = GetHallConfig();
    SetWindowText(site ? site->GAMEDLG_NAME : "");
    m_maxDlg.MaxDlg(m_hWnd);
    // Measured after MaxDlg, so the background, play window and frame are laid out for the
    // enlarged window, not for DLG_WIDTH by DLG_HEIGHT.
    const CSize client = ClientSize();
    const int w = client.cx, h = client.cy;
    if (m_pDlgBack)
        m_pDlgBack->Init(GetGraph(), GetzWnd(), m_hWnd, w, h);

    // The play window is made once per creator (a module may hand out the
    // same one again) and gets a window per visit, drawing on this visit's
    // back screen.
    if (!m_pWndGame)
        m_pWndGame = m_pCreator->CreateGameWnd(GetGraph());
    if (!m_pWndGame) {
        Abandon(kNoGameWnd);
        return TRUE;
    }
    // Needed on every visit, also for a play window that already existed, because OnDestroy sets
    // its graph to null.
    m_pWndGame->SetGraph(GetGraph());
    LoadFrameBack(h);
    m_pWndGame->Create(nullptr, "GameWnd", WS_CHILD | WS_VISIBLE, GameWndRect(w, h, true), this, IDC_WNDGAME);
    if (!m_pWndGame->GetSafeHwnd()) {
        Abandon(kNoGameWnd);
        return TRUE;
    }
    CreateRightFrame(w, h);
    LoadFrameBtns(w, h);
    UpdateDrawArea();
    // Ten ticks a second; each one redraws and also moves the ready countdown on.
    SetTimer(TIMER_DRAW, 100, nullptr);
    // On a work area narrower than 1024 the right frame starts hidden.
    if (w < 1024)
        PostMessage(WM_GAMEDLG_BTN, BTN_HIDEFRAME, 0);
    AfxGetApp()->m_pMainWnd = this;
    return TRUE;
}

// Enter sends the table chat; nothing ends the visit before it is leaving.
void CDlgGame::OnOK()
{
    SendTableChat();
    if (m_bExiting)
        DestroyWindow();
}

void CDlgGame::OnCancel()
{
    if (!m_bExiting)
        return;
    if (m_pCreator && m_pCreator->m_bNoHall)
        EndDialog(IDCANCEL);
    else
        DestroyWindow();
}

// A player who is not a watcher can be held back here: during play by the question, otherwise by
// the play window's CanClose. Either return leaves m_bExiting false, so the visit simply goes on.
// Watchers and abandoned visits pass straight through.
void CDlgGame::OnClose()
{
    Wirefold2::GameServerClient *client = GetClient();
    if (!m_bExiting && m_pWndGame && client && !client->GetMyUserData()->IsWatcher()) {
        if (client->IsPlaying()) {
            if (::MessageBox(m_hWnd, "您还在游戏中，确定要离开吗？", "提示", MB_OKCANCEL) != IDOK)
                return;
        } else if (m_pWndGame->GetSafeHwnd() && !m_pWndGame->CanClose()) {
            return;
        }
    }
    m_bExiting = true;
    GiveBackMainWnd();
    // The messenger's room link is emptied.
    if (CDlgMain *main = m_pCreator ? m_pCreator->m_param.pDlgMain : nullptr)
        if (HttpKellixRequest *request = main->GetKellixRequest())
            request->ChangeRoom("");
    DestroyWindow();
}

// The order matters: the timers stop first so no tick draws released pictures, the play window is
// destroyed before it loses its graph, and the frame pictures are released before the base class
// handles the destruction.
void CDlgGame::OnDestroy()
{
    KillTimer(TIMER_DRAW);
    KillTimer(TIMER_FACE);
    m_bExiting = true;
    m_nReadyCountdown = -1;
    ReleaseFrameBtns();
    if (m_pWndGame && m_pWndGame->GetSafeHwnd())
        m_pWndGame->DestroyWindow();
    // The graph goes with this window: the play window keeps none of it.
    if (m_pWndGame)
        m_pWndGame->SetGraph(nullptr);
    DestroyRightFrameWindow();
    // Every picture goes back to the graph before it goes with the window.
    ReleaseFrameBack();
    CDlgBase::OnDestroy();
    if (Wirefold2::GameServerClient *client = GetClient())
        client->LeftRoom();
    if (m_pCreator)
        m_pCreator->RestoreVideoMode();
    // Whatever path ended the visit, the hall is the main window again.
    GiveBackMainWnd();
}

void CDlgGame::GiveBackMainWnd()
{
    // Acts only while this dialog, or nothing, is the main window. That makes the second call,
    // from OnDestroy after OnClose, harmless, and leaves another window's claim alone.
    CWinApp *app = AfxGetApp();
    if (!app || (app->m_pMainWnd && app->m_pMainWnd != this))
        return;
    CDlgMain *hall = m_pCreator ? m_pCreator->m_param.pDlgMain : nullptr;
    app->m_pMainWnd = hall && hall->GetSafeHwnd() ? hall : nullptr;
}

void CDlgGame::OnTimer(UINT_PTR nIDEvent)
{
    // One-shot: ends the pause that ChangeFace began and starts the regular drawing again.
    if (nIDEvent == TIMER_FACE) {
        KillTimer(TIMER_FACE);
        SetTimer(TIMER_DRAW, 100, nullptr);
        return;
    }
    if (nIDEvent != TIMER_DRAW) {
        CDlgBase::OnTimer(nIDEvent);
        return;
    }
    // Counts draw ticks, with 0 or below meaning idle: a value of 50 runs out after 50 ticks,
    // about five seconds. It stands still while ChangeFace has the draw timer stopped. Going back
    // to -1 means one close request per countdown, even if OnClose then refuses it.
    if (m_nReadyCountdown > 0 && --m_nReadyCountdown == 0) {
        m_nReadyCountdown = -1;
        if (!m_bExiting)
            PostMessage(WM_CLOSE, 0, 0);
    }
    Draw(nullptr);
    m_maxDlg.OnTimer(m_hWnd);
}

void CDlgGame::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // Only a double click on the bare background toggles the size; one on a child element does
    // not.
    OstrelWnd *hit = GetzWnd()->HitTest(point.x, point.y);
    if (!hit || hit == GetzWnd())
        m_maxDlg.MaxDlg(m_hWnd);
    CDlgBase::OnLButtonDblClk(nFlags, point);
}

void CDlgGame::OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized)
{
    CDlgBase::OnActivate(nState, pWndOther, bMinimized);
    // Coming from another window of this program changes nothing. Windows passes no other window
    // when the activation comes from another application, and then the flashing started by
    // FlashDlg is ended and the dialog becomes the main window.
    if (nState == WA_INACTIVE || bMinimized || (pWndOther && pWndOther != this))
        return;
    ::FlashWindow(m_hWnd, FALSE);
    AfxGetApp()->m_pMainWnd = this;
}

void CDlgGame::FlashDlg()
{
    if (GetSafeHwnd())
        ::FlashWindow(m_hWnd, TRUE);
}

void CDlgGame::ChangeFace(int skin)
{
    m_bDrawing = 0;
    // No tick may draw while the pictures are being exchanged.
    KillTimer(TIMER_DRAW);
    // Must come before the lookups below, which build their paths from DefaultFace. With a hall
    // this is the shared config, so the new skin number is seen by its other users too.
    if (HallConfig *site = GetHallConfig())
        site->DefaultFace = skin;
    const CSize client = ClientSize();
    if (m_pDlgBack) {
        m_pDlgBack->OnDestroy();
        m_pDlgBack->Release();
    }
    // The old background is destroyed and released first, as this call replaces it. Without a
    // window it is only chosen here, and OnInitDialog initialises it later.
    SetDlgBack(GetNameFromConfig("dlgBack"), WM_GAMEDLG_BTN);
    if (GetSafeHwnd() && m_pDlgBack)
        m_pDlgBack->Init(GetGraph(), GetzWnd(), m_hWnd, client.cx, client.cy);
    LoadFrameBack(client.cy);
    ReleaseFrameBtns();
    if (GetSafeHwnd()) {
        LoadFrameBtns(client.cx, client.cy);
    }
    ChangeRightFrameFace(skin);
    m_bDrawing = 1;
    if (GetSafeHwnd()) {
        // Shows the new skin at once; regular drawing resumes when TIMER_FACE fires three seconds
        // later.
        Draw(nullptr);
        SetTimer(TIMER_FACE, 3000, nullptr);
    }
}

// Gives 0 by 0 while there is no window.
CSize CDlgGame::ClientSize() const
{
    RECT r{0, 0, 0, 0};
    if (m_hWnd)
        ::GetClientRect(m_hWnd, &r);
    return CSize(r.right - r.left, r.bottom - r.top);
}
