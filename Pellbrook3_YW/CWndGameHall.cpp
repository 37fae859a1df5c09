// CWndGameHall: the object, its window, its life cycle and its exit.
#include "CWndGameHall.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZGraph.h"
#include "platform/Application.h"
#include "platform/Dbcs.h"
#include "win32/WinUser.h"

IMPLEMENT_DYNAMIC(CWndGameHall, CZWnd)

BEGIN_MESSAGE_MAP(CWndGameHall, CZWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_WM_SIZE()
    ON_MESSAGE(WM_GSCLIENT_NOTIFY, OnClientNotify)
    ON_MESSAGE(WM_HALL_BTN, OnHallBtn)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

namespace {

constexpr char kAskLeaveGame[] = "您还在游戏中，点击确定将强行退出。";
constexpr char kPrompt[] = "提示";
constexpr DWORD kWorkerPollMs = 20;

// The halls that exist, each with the serial it got at construction: a
// handler that comes back from a modal box asks here before it touches its
// object again (the box's loop may have deleted it, and a new hall may have
// been made at the same address).
std::mutex g_hallsLock;
std::map<const CWndGameHall *, unsigned long long> g_halls;
unsigned long long g_nextHallSerial = 0;

ZGraph *MainGraph(GameCreator *creator)
{
    return creator && creator->m_param.pDlgMain ? creator->m_param.pDlgMain->GetGraph() : nullptr;
}

}  // namespace

CWndGameHall::CWndGameHall(GameCreator *creator)
    : CZWnd(MainGraph(creator)), m_pCreator(creator), m_wndView(creator), m_wndRightFrame(creator)
{
    {
        std::lock_guard<std::mutex> l(g_hallsLock);
        m_nSerial = ++g_nextHallSerial;
        g_halls[this] = m_nSerial;
    }
    if (m_pCreator)
        m_myBaseData = m_pCreator->m_param.baseData;
    m_pSkinTable = new ZExcelTable;
    m_pSkinTable->Open(HallConfig::CurrentSkinPath("hall%d\\config.txt"));
}

CWndGameHall::~CWndGameHall()
{
    {
        std::lock_guard<std::mutex> l(g_hallsLock);
        g_halls.erase(this);
    }
    // The worker may still be inside its connect: it reads this object.
    m_connectThread.WaitForExitThread();
    if (GetSafeHwnd())
        DestroyWindow();
    Release();
}

bool CWndGameHall::Lives(const CWndGameHall *hall, unsigned long long serial)
{
    std::lock_guard<std::mutex> l(g_hallsLock);
    const auto it = g_halls.find(hall);
    return it != g_halls.end() && it->second == serial;
}

bool CWndGameHall::StillHere(const CWndGameHall *hall, unsigned long long serial)
{
    return Lives(hall, serial) && hall->m_pCreator && hall->m_pCreator->m_pWndHall == hall && hall->GetSafeHwnd();
}

BOOL CWndGameHall::Create(LPCTSTR windowName, DWORD style, const RECT &rect, CWnd *parent, UINT id)
{
    const char *name = windowName ? windowName : "";
    const CString cut(name, static_cast<int>(platform::CutBytes(name, SERVER_NAME_BYTES)));
    return CZWnd::Create(nullptr, cut, style, rect, parent, id);
}

int CWndGameHall::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CZWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    const int w = lpCreateStruct ? lpCreateStruct->cx : 0;
    const int h = lpCreateStruct ? lpCreateStruct->cy : 0;
    m_bRightFrameShown = true;
    // The frame background covers the hall left of the right frame.
    MakeFrameBack(w, h);
    LoadBtn(w, h);
    // The right frame at the hall's right edge; the first WM_SIZE gives its place.
    const RECT &engine = GetEngineRect();
    m_wndRightFrame.SetGraph(GetGraph());
    m_wndRightFrame.SetEngineRect(engine.left + w - RIGHT_FRAME_WIDTH, engine.top, RIGHT_FRAME_WIDTH, std::max(1, h));
    const RECT frameRect{w - RIGHT_FRAME_WIDTH, 0, w, std::max(1, h)};
    if (!m_wndRightFrame.Create(nullptr, "rightFrame", WS_CHILD | WS_VISIBLE, frameRect, this, IDC_RIGHTFRAME))
        Debug("CWndGameHall::OnCreate() rightFrame 创建失败");
    // The grid at the hall's top-left; the first WM_SIZE gives its place.
    const int gridWidth = std::max(1, w - GRID_CREATE_GAP);
    m_wndView.SetGraph(GetGraph());
    m_wndView.SetEngineRect(engine.left, engine.top, gridWidth, std::max(1, h));
    const RECT gridRect{0, 0, gridWidth, std::max(1, h)};
    if (!m_wndView.Create(nullptr, "HallView", WS_CHILD | WS_VISIBLE | WS_VSCROLL, gridRect, this, IDC_HALLVIEW))
        Debug("CWndGameHall::OnCreate() HallView 创建失败");
    m_bWillingExit = false;
    m_bInviteOpen = false;
    m_bLoginRefused = false;
    m_bSeatDown = false;
    m_bLoginOK = false;
    m_nLoginCountdown = -1;
    Connect();
    SetTimer(TIMER_LOGIN, LOGIN_TICK_MS);
    return 0;
}

void CWndGameHall::OnDestroy()
{
    KillTimer(TIMER_LOGIN);
    // The creator frees the client right after the windows: the worker that
    // uses it ends first.
    StopConnectWorker();
    KillAdvertTimers();
    ReleaseBtn();
    if (m_wndRightFrame.GetSafeHwnd())
        m_wndRightFrame.DestroyWindow();
    if (m_wndView.GetSafeHwnd())
        m_wndView.DestroyWindow();
    CZWnd::OnDestroy();
    if (m_pCreator && m_pCreator->m_param.pPrivateChatMgr)
        m_pCreator->m_param.pPrivateChatMgr->CloseFor(m_pCreator);
}

void CWndGameHall::StopConnectWorker()
{
    if (!m_connectThread.IAmRunning())
        return;
    m_connectThread.SetExit();
    // The worker may be inside Init (the client's Release cuts it short) or
    // waiting for the UI thread to show its box (the events are served here).
    do {
        if (Wirefold2::GameServerClient *client = m_pClient)
            client->Release();
        if (platform::IsUiThread())
            platform::ProcessPendingEvents();
    } while (!m_connectThread.WaitForExitThread(kWorkerPollMs));
}

void CWndGameHall::Release()
{
    delete m_pFrameBack;
    m_pFrameBack = nullptr;
    delete m_pSkinTable;
    m_pSkinTable = nullptr;
}

bool CWndGameHall::Exit(bool ask)
{
    CDlgGame *dlg = m_pCreator ? m_pCreator->m_pDlgGame : nullptr;
    if (ask && dlg && dlg->GetSafeHwnd()) {
        const unsigned long long serial = m_nSerial;
        const int answer = ::MessageBox(GetSafeHwnd(), kAskLeaveGame, kPrompt, MB_OKCANCEL);
        if (!Lives(this, serial))
            return false;
        if (answer != IDOK)
            return false;
        if (m_pCreator && m_pCreator->m_pDlgGame == dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
    }
    m_bWillingExit = true;
    Wirefold2::GameServerClient *client = m_pClient;
    if (client && m_bClientInited) {
        // GSC_CLOSED follows and tells the main window.
        client->Release();
    } else if (!IsConnecting()) {
        // No connection was ever made, so no closing notification will come.
        MsgToMainDlg(GMM_DISCONNECTED, reinterpret_cast<LPARAM>(m_pCreator));
    }
    // Otherwise the connect worker sees the mark and ends the connection it made.
    return true;
}

void CWndGameHall::Show()
{
    m_bShown = true;
    if (GetSafeHwnd())
        ShowWindow(SW_SHOW);
}

void CWndGameHall::Hide()
{
    m_bShown = false;
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
}

bool CWndGameHall::IsMatchGame() const
{
    if (!m_pCreator)
        return false;
    const Wirefold2::ServerData &server = m_pCreator->m_param.serverData;
    const std::string_view name(server.szName, strnlen(server.szName, sizeof server.szName));
    // "]" after the first character, never a trail byte.
    std::size_t pos = name.empty() ? 0 : platform::CharLength(name, 0);
    while (pos < name.size()) {
        if (name[pos] == ']')
            return true;
        pos += platform::CharLength(name, pos);
    }
    return false;
}

CString CWndGameHall::GetNameFromConfig(const char *key) const
{
    return HallConfig::GetSkinTableName(m_pSkinTable, key);
}

void CWndGameHall::ShowInfo(const char *text)
{
    if (m_pCreator)
        m_pCreator->ShowInfo(text);
}

void CWndGameHall::MsgToMainDlg(WPARAM code, LPARAM data)
{
    CDlgMain *main = m_pCreator ? m_pCreator->m_param.pDlgMain : nullptr;
    if (!main)
        return;
    // Every datum a hall sends is its creator (or none).
    main->PostGameModuleMsg(static_cast<DWORD>(code), reinterpret_cast<GameCreator *>(data));
}

void CWndGameHall::ManagerPrivateChat()
{
    if (m_pCreator && m_pCreator->m_param.pPrivateChatMgr)
        m_pCreator->m_param.pPrivateChatMgr->Receive(m_pCreator);
}

void CWndGameHall::Draw(RECT *rect)
{
    if (!m_bShown || m_bWillingExit || !GetGraph())
        return;
    const RECT &r = GetEngineRect();
    if (m_pFrameBack)
        m_pFrameBack->Draw(GetGraph()->GetBackScreen(), r.left, r.top);
    if (m_wndView.GetSafeHwnd())
        m_wndView.Draw(nullptr);
    if (m_bRightFrameShown && m_wndRightFrame.GetSafeHwnd())
        m_wndRightFrame.Draw(nullptr);
    DrawTitle();
    CZWnd::Draw(rect);
}

void CWndGameHall::ChangeRoom(long table, long seat)
{
    Wirefold2::GameServerClient *client = m_pClient;
    if (!client)
        return;
    m_wPendingTable = static_cast<WORD>(table);
    m_bPendingSeat = static_cast<BYTE>(seat);
    client->LeftRoom();
}

void CWndGameHall::ShowFind(long table, long seat) { m_wndView.ShowFind(table, seat); }
