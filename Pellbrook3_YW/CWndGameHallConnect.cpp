// CWndGameHall: the connect worker, the game-server client and the login
// time-out with its retries.
#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>
#include <exception>

#include "CWndGameHall.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/Debug.h"
#include "win32/Error.h"
#include "win32/WinUser.h"

namespace {

constexpr char kConnecting[] = "正在连接游戏服务器......";
constexpr char kVerifying[] = "正在从游戏服务器验证用户信息......";
constexpr char kConnectException[] = "连接游戏服务器时出现 异常！请重新下载安装本游戏后再试 或 请报告客服！";
constexpr char kPrompt[] = "提示";

// Takes address and port in host order and swaps both to network order: port 8000 (0x1F40) is
// stored as the bytes 1F 40.
sockaddr_in Address(DWORD ipHostOrder, WORD port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(ipHostOrder);
    return a;
}

}  // namespace

void CWndGameHall::Connect()
{
    m_connectThread.CreateThread(m_pCreator ? m_pCreator->m_param.pThreadSystem : nullptr, ConnectThreadProc, this);
}

DWORD CWndGameHall::ConnectThreadProc(void *param)
{
    static_cast<CWndGameHall *>(param)->_connect();
    return 0;
}

// Runs on the connect thread. InitClient starts the connection, then the leaving checks come
// before the login, so a hall being closed never sends the password.
void CWndGameHall::_connect()
{
    try {
        ShowInfo(kConnecting);
        const long init = InitClient();
        // The window is going: its creator releases everything next.
        if (m_connectThread.ICanExit()) {
            ShowInfo(nullptr);
            return;
        }
        if (init != 0) {
            ShowInfo(nullptr);
            MsgToMainDlg(GMM_CONNECT_FAILED, reinterpret_cast<LPARAM>(m_pCreator));
            return;
        }
        // InitClient returned 0, so it has set m_pClient.
        Wirefold2::GameServerClient *client = m_pClient;
        if (m_bWillingExit) {
            // The hall was left while connecting: end the connection; its
            // GSC_CLOSED tells the main window.
            ShowInfo(nullptr);
            client->Release();
            return;
        }
        ShowInfo(kVerifying);
        char password[GameCreatorParam::TEXT_SIZE];
        std::memcpy(password, m_pCreator->m_param.password, sizeof password);
        // The copied field may be full, so its last byte is forced to zero before LoginEx reads it
        // as a string.
        password[sizeof password - 1] = '\0';
        client->LoginEx(password);
        std::memset(password, 0, sizeof password);
        // Arms the login time-out: OnLoginTick counts this down, and the notification handlers set
        // it to -1 once the server has answered.
        m_nLoginCountdown = LOGIN_TICKS;
    } catch (...) {
        Debug("CWndGameHall::_connect() Fail,LastError : %d", static_cast<int>(::GetLastError()));
        ShowInfo(nullptr);
        ::MessageBox(GetSafeHwnd(), kConnectException, kPrompt, MB_OK);
    }
}

// Returns 0 once the client's Init succeeded, E_FAIL otherwise. The client is kept in m_pClient
// even when Init fails, so the next attempt reuses it.
long CWndGameHall::InitClient()
{
    if (!m_pCreator)
        return ZRet(E_FAIL, "CGameHallWnd::InitClient() Client Init Fail!");
    GameCreatorParam &param = m_pCreator->m_param;
    Wirefold2::GameServerClient *client = m_pClient;
    if (!client) {
        // Made once per hall: a retry connects the same object again.
        client = m_pCreator->CreateClient(GetSafeHwnd(), WM_GSCLIENT_NOTIFY, param.baseData);
        m_pClient = client;
    }
    if (!client)
        return ZRet(E_FAIL, "CGameHallWnd::InitClient() Client Init Fail!");
    const sockaddr_in server = Address(param.ip, param.port);
    long result = E_FAIL;
    const SiteData *site = param.pDlgMain ? &param.pDlgMain->GetSiteData() : nullptr;
    // A proxy address of 0, or no main dialog to ask, means a direct connection. Empty proxy
    // credentials are passed as null pointers.
    if (site && site->proxyIp) {
        const sockaddr_in proxy = Address(site->proxyIp, site->proxyPort);
        const char *user = site->proxyUser.IsEmpty() ? nullptr : static_cast<const char *>(site->proxyUser);
        const char *password = site->proxyPassword.IsEmpty() ? nullptr : static_cast<const char *>(site->proxyPassword);
        result = client->Init(param.pThreadSystem, &server, site->proxyType, &proxy, user, password);
    } else {
        result = client->Init(param.pThreadSystem, &server, 0, nullptr, nullptr, nullptr);
    }
    if (result != 0)
        return ZRet(E_FAIL, "CGameHallWnd::InitClient() Client Init Fail!");
    m_bClientInited = true;
    return 0;
}

void CWndGameHall::OnTimer(UINT_PTR nIDEvent)
{
    // One timer id drives the login countdown; the advert ids map to an index from 0, so
    // TIMER_ADVERT_FIRST + 2 asks for 2.
    if (nIDEvent == TIMER_LOGIN)
        OnLoginTick();
    else if (nIDEvent >= TIMER_ADVERT_FIRST && nIDEvent <= TIMER_ADVERT_LAST)
        GetUrlInfo(static_cast<int>(nIDEvent - TIMER_ADVERT_FIRST));
}

void CWndGameHall::OnLoginTick()
{
    // Runs on every tick, before the countdown is looked at, so it does not depend on a login
    // being under way.
    ManagerPrivateChat();
    long left = m_nLoginCountdown;
    // Only the tick that takes the countdown from 1 to 0 goes on: 5 becomes 4 and returns, 0 and
    // -1 return untouched. If another thread changes the value between the read and the exchange,
    // the exchange fails and that newer value stands.
    if (left <= 0 || !m_nLoginCountdown.compare_exchange_strong(left, left - 1) || left - 1 != 0)
        return;
    Wirefold2::GameServerClient *client = m_pClient;
    // OnClosed tells the two cases apart by the countdown: at 0 it connects again, at -1 it goes
    // on to the disconnect handling. OnLoginOk sets the retry count back to 0.
    if (m_nLoginRetries >= MAX_LOGIN_RETRIES) {
        // No retry left: the close takes the disconnected path.
        ShowInfo(nullptr);
        m_nLoginCountdown = -1;
    } else {
        // The close finds the countdown at 0 and connects again.
        ++m_nLoginRetries;
    }
    // Comes last, since the close it causes is judged by the countdown left above.
    if (client)
        client->Release();
}
