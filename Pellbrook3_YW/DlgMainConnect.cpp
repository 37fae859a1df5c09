// The main-server connection of the main hall window: the connect worker,
// the client's notifications and the shell states of WM_MAIN_STATE.
//
// The connect worker runs InitClient on the window's thread system. It shows
// and hides the wait box and shows its message boxes itself (both reach the
// UI thread through the platform); everything else it leaves to the UI
// thread by posting: the site choice again (state 1), or WM_CLOSE when the
// hall gives up, so that Exit and its window work run on the UI thread.
#include "DlgMain.h"

#include "CommandLineQuote.h"

#include <arpa/inet.h>

#include <cstring>
#include <string>
#include <vector>

#include "ConnectOrder.h"
#include "DlgLoginEx.h"
#include "DlgQVRelogin.h"
#include "DlgSite.h"
#include "HttpKellixRequest.h"
#include "Linkhaven25/MainServerClient.h"
#include "NtMessage.h"
#include "QVLoginRequest.h"
#include "Ostrel/Debug.h"
#include "mfc/Afx.h"
#include "platform/Application.h"
#include "win32/Error.h"
#include "win32/Handle.h"
#include "win32/Process.h"
#include "win32/WinUser.h"

namespace {

// Login kind of every main-server login of the classic hall.
constexpr DWORD kLoginKind = 1979;
// Wait bound for a connect worker that has only its return left.
constexpr DWORD kEndingWorkerWaitMs = 2000;
// How often a release re-cuts the worker's attempt while it waits.
constexpr DWORD kWorkerPollMs = 20;

constexpr char kConnecting[] = "连接服务器......";
constexpr char kCheckingHall[] = "检查主程序版本......";
constexpr char kVerifying[] = "验证用户名和密码......";
constexpr char kDirectRefused[] = "服务器无法连接,请重新选择服务器!";
constexpr char kNoServerInList[] = "服务器列表中没有可用的服务器,请重新选择服务器!";
constexpr char kConnectFailed[] =
    "连接服务器失败。当前服务器忙或者正处于维护中，您可以从服务器列表中选择其他服务器登陆。";
constexpr char kExitCaption[] = "出错提示";
constexpr char kRetryQuestion[] = " 您是否需要重试？";
constexpr char kKellixRetry[] = "银湾通未能正常启动, 是否重试?";
constexpr char kKellixRetryCaption[] = "登录失败";
constexpr char kAddFriendFailed[] = "添加好友失败！";
constexpr char kAddFriendCaption[] = "添加失败";
constexpr char kKellixProgram[] = "Tembly\\kellix.exe";

// A notification's text: the client's last answer text, copied under its
// lock (the pointer the client posts is its own buffer, which the network
// thread rewrites with the next answer); a text of any other sender as it is.
CString NotifyText(LPARAM value, const Wirefold2::MainServerClient *client)
{
    if (client && (value == 0 || value == reinterpret_cast<LPARAM>(client->GetMsgText())))
        return CString(client->GetMsgTextCopy().c_str());
    return CString(value ? reinterpret_cast<const char *>(value) : "");
}

// The messenger account of the last registration (state 117); the password
// copy is wiped once taken.
bool GetKellixAccount(HttpKellixRequest *request, CString &account, CString &password)
{
    char name[HttpKellixRequest::ACCOUNT_SIZE] = {};
    char secret[HttpKellixRequest::PASSWORD_SIZE] = {};
    const bool got = request->GetAccount(name, secret);
    if (got) {
        account = name;
        password = secret;
    }
    std::memset(secret, 0, sizeof(secret));
    return got;
}

}  // namespace

// ---- the connect worker ------------------------------------------------------

void CDlgMain::Connect()
{
    // A window that is leaving connects no more.
    if (IsExiting())
        return;
    if (m_connectThread.IAmRunning()) {
        // One worker at a time; one that has handed back to the site choice
        // only returns now, so it is waited for.
        if (!m_bConnectEnding || !m_connectThread.WaitForExitThread(kEndingWorkerWaitMs))
            return;
    }
    m_bConnectEnding = false;
    if (m_threadSystem.Init() != 0) {
        Debug("CDlgMain::Connect() the thread system does not start");
        return;
    }
    // The client is made here, on the UI thread, so that the worker only uses it.
    MakeClient();
    if (m_connectThread.CreateThread(&m_threadSystem, ConnectThreadProc, this) != 0)
        Debug("CDlgMain::Connect() the connect thread does not start");
}

DWORD CDlgMain::ConnectThreadProc(void *param)
{
    static_cast<CDlgMain *>(param)->_connect();
    return 0;
}

void CDlgMain::_connect()
{
    ShowInfo(kConnecting);
    const long hr = InitClient();
    if (m_bConnectEnding)
        return;  // back to the site choice; the wait box is hidden already
    ShowInfo(nullptr);
    // A window being released has asked the worker to end: nothing more to say.
    if (FAILED(hr) && ::IsWindow(GetSafeHwnd()) && !m_connectThread.ICanExit() && !IsExiting()) {
        ::MessageBox(GetSafeHwnd(), kConnectFailed, kExitCaption, MB_OK);
        // The window's close handler runs Exit on the UI thread.
        PostMessage(WM_CLOSE);
    }
}

void CDlgMain::MakeClient()
{
    if (m_pMSClient)
        return;
    m_pMSClient = new Wirefold2::MainServerClient(GetSafeHwnd(), WM_MSCLIENT_NOTIFY);
    ASSERT(m_pMSClient != NULL);
}

long CDlgMain::InitClient()
{
    MakeClient();
    auto attempt = [this](const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy, const char *user,
                          const char *password) {
        char address[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &server->sin_addr, address, sizeof(address));
        Debug("CDlgMain::InitClient() %s:%u%s", address, ntohs(server->sin_port), proxy ? " through the proxy" : "");
        return ClientInit(server, proxyType, proxy, user, password);
    };
    auto serverList = [this](DWORD &ip, WORD &port, int i, DWORD &ip2) {
        return m_pHallConfig ? m_pHallConfig->LoadServerList(ip, port, i, ip2) : E_FAIL;
    };
    auto closing = [this] { return IsExiting() || m_connectThread.ICanExit(); };

    switch (RunConnectOrder(m_SiteData, attempt, serverList, closing)) {
    case ConnectResult::Connected: return 0;
    case ConnectResult::BackToSiteChoice:
        ShowInfo(nullptr);
        ::MessageBox(GetSafeHwnd(), kDirectRefused, m_pHallConfig ? m_pHallConfig->SOFT_NAME : "", MB_OK);
        // The site that refused is not taken again by itself: the player
        // chooses (the automatic login would otherwise retry it forever).
        m_bSiteRefused = true;
        // The post is the worker's last step: Connect may wait for its return.
        m_bConnectEnding = true;
        PostState(STATE_SELECTSITE, 0);
        return 0;
    case ConnectResult::Failed: break;
    }
    return ZRet(E_FAIL, "CDlgMain::InitClient() Client Init Fail!");
}

long CDlgMain::ClientInit(const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy, const char *proxyUser,
                          const char *proxyPassword)
{
    return m_pMSClient ? m_pMSClient->Init(&m_threadSystem, server, proxyType, proxy, proxyUser, proxyPassword)
                       : E_FAIL;
}

void CDlgMain::WaitConnectWorker()
{
    if (!m_connectThread.IAmRunning())
        return;
    m_connectThread.SetExit();
    // The worker may be blocked in Init (the client's Release cuts it short;
    // repeated in case it starts another attempt) or waiting for the UI
    // thread to show its message box (the events are served here).
    do {
        if (m_pMSClient)
            m_pMSClient->Release();
        if (platform::IsUiThread())
            platform::ProcessPendingEvents();
    } while (!m_connectThread.WaitForExitThread(kWorkerPollMs));
}

void CDlgMain::ReleaseClient()
{
    m_UserData.logined = 0;
    m_bHallPackChecking = m_bHallPackChecked = false;
    m_bMessengerChecking = false;
    // A version check in flight belongs to the client being released.
    m_nPendingServer = -1;
    // The connect worker uses the client: it ends first.
    WaitConnectWorker();
    if (m_pMSClient) {
        m_pMSClient->Release();
        m_pMSClient->Wait_Release();
        delete m_pMSClient;
        m_pMSClient = nullptr;
    }
}

// ---- the client's notifications ------------------------------------------------

LRESULT CDlgMain::OnClientMessage(WPARAM code, LPARAM value) { return OnClientMsg(code, value); }

long CDlgMain::OnClientMsg(WPARAM code, LPARAM value)
{
    const char *softName = m_pHallConfig ? m_pHallConfig->SOFT_NAME : "";
    switch (code) {
    case Wirefold2::MSC_CONNECTED:
        ShowInfo(kCheckingHall);
        if (m_pMSClient) {
            m_pMSClient->SetVer(HALL_VERSION);
            m_pMSClient->CheckGameVer(SiteVersionKey(SUBJECT_HALL), HALL_VERSION);
        }
        m_nConnectState = 2;
        break;
    case Wirefold2::MSC_VERSION_OK:
        if (TakeMessengerAnswer(static_cast<DWORD>(value))) {
            // Nothing to install: the check just ends.
            Debug("CDlgMain::OnClientMsg() no messenger installer offered");
        } else if (m_nPendingServer >= 0) {
            // The pending game server starts when the answer is its game's
            // (a game's folder only ends its check).
            ShowInfo(nullptr);
            Wirefold2::ServerData server{};
            const bool found = CopyNode(m_nPendingServer, server);
            m_nPendingServer = -1;
            if (found && !server.IsDir() && static_cast<DWORD>(value) == GameVersionKey(server))
                StartGame(&server);
        } else if (!m_bHallPackChecking) {
            m_bHallPackChecking = true;
            CheckHallPackVer();
        } else if (!m_bHallPackChecked) {
            // The hall pack is current.
            m_bHallPackChecked = true;
            m_bHallPackChecking = false;
        }
        break;
    case Wirefold2::MSC_LOGIN_FAIL:
        ShowInfo(nullptr);
        NtMessage(NotifyText(value, m_pMSClient), softName, 10, NTMESSAGE_NOTICE, 1);
        break;
    case Wirefold2::MSC_LOGIN_RETRY: {
        m_CommandLineLogin.Disable();
        ShowInfo(nullptr);
        // The server's text is put in as it is, never read as a format.
        const CString question = CString(NotifyText(value, m_pMSClient)) + kRetryQuestion;
        if (::MessageBox(GetSafeHwnd(), question, softName, MB_OKCANCEL) != IDCANCEL)
            PostState(STATE_LOGIN, 0);
        break;
    }
    case Wirefold2::MSC_LOGIN_OK: OnLoginOk(); break;
    case Wirefold2::MSC_LISTS_READY:
        ShowInfo(nullptr);
        RunGameModule(-1);
        if (!IsLoggedIn())
            PostState(STATE_LOGIN, 0);
        UpdateServiceList();
        UpdateGameList();
        ShowIcon();
        if (m_web.GetSafeHwnd())
            m_web.SetFocus();
        m_bListsReady = true;
        break;
    case Wirefold2::MSC_SYNC_DONE:
        // Counts down towards 0 (the reconnect watch stops there); -1 and 0 stay.
        if (m_nConnectState > 0)
            --m_nConnectState;
        break;
    case Wirefold2::MSC_KICKED:
        if (m_pMSClient) {
            m_nConnectState = -1;
            // A copy: the client's text may change while the box is shown.
            const CString text(m_pMSClient->GetExitTextCopy().c_str());
            Exit(text);
            if (m_pMSClient)
                m_pMSClient->Release();
        }
        break;
    case Wirefold2::MSC_NEW_VERSION:
        if (TakeMessengerAnswer(static_cast<DWORD>(value)))
            OnMessengerVersion();
        else
            OnNewVersion();
        break;
    case Wirefold2::MSC_SERVER_USERS: UpdateGameServerUsers(); break;
    default: break;
    }
    return 0;
}

void CDlgMain::OnLoginOk()
{
    m_UserData.logined = 1;
    ShowInfo(nullptr);
    if (m_CommandLineLogin.IsEnabled() && m_CommandLineLogin.HasServerName() && m_pMSClient) {
        Wirefold2::MSClient_ServerTree *tree = m_pMSClient->GetList();
        Wirefold2::ServerData *server = tree->FindServer_v2(m_CommandLineLogin.GetServerName());
        tree->EndFindServer();
        // Nodes stay valid for the client's life, also outside the lock.
        if (server)
            ComeInGameHall(server);
    }
    m_CommandLineLogin.Disable();
    PostState(STATE_KELLIX_REGUSER, 0);
}

// ---- the shell states ----------------------------------------------------------

LRESULT CDlgMain::OnStateMessage(WPARAM state, LPARAM value) { return OnStateMsg(state, value); }

long CDlgMain::OnStateMsg(WPARAM state, LPARAM value)
{
    // States queued before the window started leaving open no dialog and
    // connect no more.
    switch (state) {
    case STATE_SELECTSITE:
        if (!IsExiting())
            RunSiteChoice();
        break;
    case STATE_SETBOSSKEY: SetBossKey(static_cast<char>(value)); break;
    case STATE_QVLOGIN_OK: {
        ShowInfo(nullptr);
        CString name, password;
        WORD portal = 0;
        if (!GetQVLoginAccount(name, password, portal))
            break;
        m_UserData.name = name;
        m_UserData.password = password;
        m_UserData.portal = portal;
        m_UserData.type = 2;
        m_UserData.logined = 1;
        SendLogin();
        break;
    }
    case STATE_QVLOGIN_FAIL:
        ShowInfo(nullptr);
        if (IsExiting())
            break;
        if (CDlgQVRelogin(this).DoModal() != IDOK)
            PostState(STATE_LOGIN, 0);
        break;
    case STATE_QVLOGIN_START: StartQVLogin(true); break;
    case STATE_LOGIN:
        if (!IsExiting())
            RunLoginDialog();
        break;
    case STATE_KELLIX_REGUSER:
        if (m_bKellixOEMExist && m_pKellixRequest && m_pMSClient) {
            CString userId;
            userId.Format("%u", static_cast<unsigned>(m_pMSClient->GetUserID()));
            char key[33] = {};
            Encode(key, m_UserData.password);
            m_pKellixRequest->RegUser(userId, key);
        }
        break;
    case STATE_KELLIX_START: {
        CString account, password;
        if (m_bKellixOEMExist && m_pKellixRequest && GetKellixAccount(m_pKellixRequest, account, password)) {
            char key[33] = {};
            Encode(key, password);
            // The messenger this hall started is the one its commands go to.
            HANDLE process = nullptr;
            if (StartKellix(account, key, &process))
                m_pKellixRequest->SetMessengerProcess(process);
        }
        break;
    }
    case STATE_KELLIX_FAIL:
        if (::MessageBox(GetSafeHwnd(), kKellixRetry, kKellixRetryCaption, MB_OKCANCEL) == IDOK)
            PostState(STATE_KELLIX_REGUSER, 0);
        break;
    case STATE_KELLIX_ADDFRIEND_FAIL:
        ::MessageBox(GetSafeHwnd(), kAddFriendFailed, kAddFriendCaption, MB_OKCANCEL);
        break;
    default: break;
    }
    return 0;
}

void CDlgMain::RunSiteChoice()
{
    bool chosen = false;
    const bool refused = m_bSiteRefused.exchange(false);
    if (m_CommandLineLogin.IsEnabled() && m_pHallConfig && !refused) {
        // The remembered site when the list has it, else the first.
        const long long remembered = m_SiteData.index;
        const int index = remembered <= m_pHallConfig->ServerCount - 1LL ? static_cast<int>(remembered) : 0;
        chosen = SUCCEEDED(m_pHallConfig->LoadServerList(m_SiteData.ip, m_SiteData.port, index, m_SiteData.ip2));
        // No usable server for the automatic login: the player chooses one.
        if (!chosen)
            ::MessageBox(GetSafeHwnd(), kNoServerInList, m_pHallConfig->SOFT_NAME, MB_OK);
    }
    if (!chosen) {
        CDlgSite dlg(&m_SiteData, this);
        if (dlg.DoModal() != IDOK) {
            Exit(nullptr);
            return;
        }
        dlg.GetSiteData(m_SiteData);
    }
    ShowInfo(kVerifying);
    Connect();
    SaveSiteInfo();
}

void CDlgMain::SendLogin()
{
    ShowInfo(kVerifying);
    if (m_pMSClient)
        m_pMSClient->Login_nonencode(kLoginKind, m_UserData.name, m_UserData.password,
                                     m_pHallConfig ? m_pHallConfig->DefaultSort : 0);
    SaveLastUserInfo(m_UserData);  // a login of type 130 is not written
}

void CDlgMain::RunLoginDialog()
{
    const int sort = m_pHallConfig ? m_pHallConfig->DefaultSort : 0;
    if (m_CommandLineLogin.IsEnabled()) {
        m_UserData.type = 130;
        m_UserData.name = m_CommandLineLogin.GetUserName();
        m_UserData.password = m_CommandLineLogin.GetPassword();
        SendLogin();
        return;
    }
    int mode = CDlgLoginEx::LOGIN_MODE_NORMAL;
    if (sort == 2)
        mode = CDlgLoginEx::LOGIN_MODE_QV;
    else if (m_pHallConfig && m_pHallConfig->iskdsite)
        mode = CDlgLoginEx::LOGIN_MODE_KD;
    CDlgLoginEx dlg(m_UserData.name, m_UserData.type, &m_UserDirList, this);
    dlg.SetMode(mode);
    if (dlg.DoModal() != IDOK)
        return;  // connected and not logged in until something asks for a login again
    if (dlg.GetMode() == CDlgLoginEx::LOGIN_MODE_NORMAL) {
        dlg.GetLoginData(m_UserData);
        SendLogin();
    } else {
        ShowInfo(kVerifying);
        StartQVLogin(false);
    }
    // The answer logs in: MSC_LOGIN_OK, or state 8 for the partner portal.
    m_UserData.logined = 0;
}

bool CDlgMain::GetQVLoginAccount(CString &name, CString &password, WORD &portal)
{
    QVUserData user;
    if (!m_pQVLoginRequest || !m_pQVLoginRequest->GetUser(user, portal))
        return false;
    name = user.name;
    password = user.password;
    return true;
}

void CDlgMain::StartQVLogin(bool useCaught)
{
    if (!m_pQVLoginRequest)
        m_pQVLoginRequest = new QVLoginRequest;
    if (m_threadSystem.Init() != 0 ||
        !m_pQVLoginRequest->Start(&m_threadSystem, GetSafeHwnd(), m_pHallConfig, useCaught)) {
        // The portal's web login instead.
        PostState(STATE_QVLOGIN_FAIL, 0);
    }
}

// ---- the messenger ---------------------------------------------------------------

bool CDlgMain::StartKellix(const char *account, const char *key, HANDLE *process)
{
    const std::vector<std::string> args = {std::string("/g") + (account ? account : ""),
                                           std::string("/p") + (key ? key : ""), "/oyinwan"};
    // The program name in quotes (no escapes there), each argument quoted so
    // that the split gives back exactly this vector; the key is never logged.
    std::string commandLine = std::string("\"") + kKellixProgram + "\"";
    for (const std::string &arg : args)
        commandLine += " " + QuoteArgument(arg);
    // Started with its handle kept, so that the hall knows its messenger.
    STARTUPINFO startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION info{};
    if (!::CreateProcess(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        Debug("CDlgMain::StartKellix() %s does not start (%lu)", kKellixProgram,
              static_cast<unsigned long>(::GetLastError()));
        return false;
    }
    ::CloseHandle(info.hThread);
    if (process)
        *process = info.hProcess;
    else
        ::CloseHandle(info.hProcess);
    return true;
}
