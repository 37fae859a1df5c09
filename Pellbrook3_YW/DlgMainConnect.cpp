// The main-server connection of the main hall window: the connect worker,
// the client's notifications and the shell states of WM_MAIN_STATE.
#include "DlgMain.h"

#include "Linkhaven25/MainServerClient.h"

void CDlgMain::Connect() {}
void CDlgMain::_connect() {}
DWORD CDlgMain::ConnectThreadProc(void *param)
{
    static_cast<CDlgMain *>(param)->_connect();
    return 0;
}
long CDlgMain::InitClient() { return E_FAIL; }
long CDlgMain::ClientInit(const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy,
                          const char *proxyUser, const char *proxyPassword)
{
    return m_pMSClient ? m_pMSClient->Init(&m_threadSystem, server, proxyType, proxy, proxyUser, proxyPassword)
                       : E_FAIL;
}
void CDlgMain::ReleaseClient()
{
    m_UserData.logined = 0;
    m_bHallPackChecking = m_bHallPackChecked = false;
    if (m_pMSClient) {
        m_pMSClient->Wait_Release();
        delete m_pMSClient;
        m_pMSClient = nullptr;
    }
}
long CDlgMain::OnClientMsg(WPARAM, LPARAM) { return 0; }
long CDlgMain::OnStateMsg(WPARAM, LPARAM) { return 0; }
LRESULT CDlgMain::OnClientMessage(WPARAM code, LPARAM value) { return OnClientMsg(code, value); }
LRESULT CDlgMain::OnStateMessage(WPARAM state, LPARAM value) { return OnStateMsg(state, value); }
void CDlgMain::CheckHallPackVer() {}
void CDlgMain::OnLoginOk() {}
void CDlgMain::RunLoginDialog() {}
void CDlgMain::RunSiteChoice() {}
