/*
 * Shows the portal's login page in an embedded browser and watches where it navigates.
 * ShowPortalPage loads the page once, and each finished navigation then passes through
 * OnNavigateComplete2, which ignores addresses until a game login address turns up. That address
 * is stored in the shared hall configuration, the main window is told by a posted message, and the
 * dialog closes.
 */
#include "DlgQVRelogin.h"

#include <cstring>

#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "QVLoginRequest.h"
#include "com/ComPtr.h"
#include "mfc/DataExchange.h"
#include "win32/WinUser.h"

#ifndef WM_MAIN_STATE
// Used only when no included header has defined the message. The number has to match the one the
// main window handles.
#define WM_MAIN_STATE (WM_USER + 20)
#endif

namespace {

// The state that starts the portal request with the caught address.
constexpr WPARAM kStateQVLoginStart = 10;

}  // namespace

IMPLEMENT_DYNAMIC(CDlgQVRelogin, CDialog)

BEGIN_MESSAGE_MAP(CDlgQVRelogin, CDialog)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CDlgQVRelogin, CDialog)
ON_EVENT(CDlgQVRelogin, IDC_WEB, DISPID_NAVIGATECOMPLETE2, NavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

CDlgQVRelogin::CDlgQVRelogin(CWnd *parent) : CDialog(IDD, parent), m_pMain(parent) {}

CDlgQVRelogin::~CDlgQVRelogin() = default;

void CDlgQVRelogin::DoDataExchange(CDataExchange *pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_WEB, m_web);
}

CString CDlgQVRelogin::GetLoginPageUrl()
{
    if (!g_pHallConfig || g_pHallConfig->LOGIN_QVSERVER[0] == '\0')
        return CString();
    return CString("https://") + g_pHallConfig->LOGIN_QVSERVER + "/" + g_pHallConfig->URL_QVLOGIN;
}

BOOL CDlgQVRelogin::OnInitDialog()
{
    CDialog::OnInitDialog();
    ShowPortalPage();
    return TRUE;
}

void CDlgQVRelogin::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CDialog::OnShowWindow(bShow, nStatus);
    if (bShow)
        ShowPortalPage();
}

void CDlgQVRelogin::ShowPortalPage()
{
    // Once, whether the window is shown through its first show or its start.
    if (m_bShown)
        return;
    // Never reset, so one object loads its page a single time; a later attempt needs a new dialog.
    m_bShown = true;
    const CString url = GetLoginPageUrl();
    if (url.IsEmpty())
        Debug("CDlgQVRelogin::ShowPortalPage() no portal host");
    else
        m_web.Navigate(url);
    // On a 1920 by 1080 screen this gives x = (1920 - 784) / 2 = 568 and y = (1080 - 600) / 2 =
    // 240.
    const int x = (::GetSystemMetrics(SM_CXSCREEN) - WIDTH) / 2;
    const int y = (::GetSystemMetrics(SM_CYSCREEN) - 600) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, WIDTH, HEIGHT, SWP_NOZORDER);
    // The browser is 16 pixels wider than the dialog, so its right edge is clipped by the window.
    m_web.MoveWindow(0, 0, WEB_WIDTH, WEB_HEIGHT);
}

void CDlgQVRelogin::NavigateComplete2(LPDISPATCH, VARIANT *URL)
{
    // The local holds the converted text, which keeps the pointer valid for the whole call below.
    const _bstr_t address = URL ? _bstr_t(*URL) : _bstr_t();
    OnNavigateComplete2(address);
}

void CDlgQVRelogin::OnNavigateComplete2(const char *url)
{
    const char *host = g_pHallConfig ? g_pHallConfig->LOGIN_QVSERVER : "";
    if (!QVLoginRequest::IsGameLoginUrl(url, host))
        return;
    // An address the hall could keep only cut would not log in.
    if (std::strlen(url) >= sizeof(g_pHallConfig->gameloginUrl)) {
        Debug("CDlgQVRelogin::OnNavigateComplete2() the address is too long");
        return;
    }
    // The address must be stored before the message goes out, since the message carries only the
    // state number. Without a main window the dialog still ends with IDOK.
    g_pHallConfig->SetGameLoginUrl(url);
    if (m_pMain && m_pMain->GetSafeHwnd())
        m_pMain->PostMessage(WM_MAIN_STATE, kStateQVLoginStart, 0);
    EndDialog(IDOK);
}
