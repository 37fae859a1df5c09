/*
 * Lets the player choose a server and edit the proxy, collecting both in m_site, a copy of the
 * caller's data. Connect fills in the server's address and closes the dialog, while EditProxy
 * touches only the proxy fields, so the two can be used in either order. The caller reads the
 * result with GetSiteData. A list row serves as the server number throughout.
 */
#include "DlgSite.h"

#include "DlgProxy.h"
#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "mfc/Afx.h"
#include "mfc/DataExchange.h"

IMPLEMENT_DYNAMIC(CDlgSite, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgSite, CDlgBase)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtnNotify)
    ON_NOTIFY(NM_DBLCLK, IDC_SERVER_LIST, OnDblclkServerList)
END_MESSAGE_MAP()

namespace {

constexpr int kWidth = 474;
constexpr int kHeight = 309;

}  // namespace

CDlgSite::CDlgSite(SiteData *site, CWnd *parent) : CDlgBase(IDD, parent), m_pProxy(nullptr)
{
    SetDlgBack(HallConfig::CurrentSkinPath("Hall%d\\site\\site.txt"), WM_BTN_NOTIFY);
    if (site)
        m_site = *site;
}

CDlgSite::~CDlgSite()
{
    delete m_pProxy;
    m_pProxy = nullptr;
}

bool CDlgSite::GetSiteData(SiteData &out)
{
    out = m_site;
    return true;
}

void CDlgSite::DoDataExchange(CDataExchange *pDX)
{
    CDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SERVER_LIST, m_listServer);
    DDX_Control(pDX, IDC_WEB, m_web);
}

BOOL CDlgSite::OnInitDialog()
{
    CDlgBase::OnInitDialog();
    SetWindowText("选择服务器");
    // OnDestroy sets this flag, so it is cleared for a renewed opening.
    SetExiting(false);
    PlaceCentred(kWidth, kHeight);
    GetDlgBack()->Init(GetGraph(), GetzWnd(), m_hWnd, kWidth, kHeight);

    // The site's page.
    if (g_pHallConfig)
        m_web.Navigate(g_pHallConfig->GetPageUrl(g_pHallConfig->URL_LOGINWEB, 0, ""));
    m_web.MoveWindow(8, 29, 281, 227);

    m_listServer.MoveWindow(302, 71, 153, 142);
    PaintWholeClient();
    GetArea().Sub(302, 71, 455, 213);
    // The browser covers 8, 29 to 289, 256, and the cut-out is two pixels smaller on each side, so
    // the engine still paints a narrow rim there. The list above is cut out at its exact edges.
    GetArea().Sub(10, 31, 287, 254);
    SetRGN(kWidth, kHeight);

    LoadSkinButtons({{&m_btnExit, "hall%d\\Site\\btn_Exit.orq", 416, 228, BTN_EXIT},
                     {&m_btnConnect, "hall%d\\Site\\btn_Connect.orq", 367, 228, BTN_CONNECT},
                     {&m_btnProxy, "hall%d\\Site\\btn_Proxy.orq", 292, 228, BTN_PROXY}},
                    "CDlgSite::OnInitDialog()");
    SetTimer(1, 100, nullptr);

    // Pictures are 16 pixels wide and magenta is their transparent colour. If they are missing the
    // list still works, without icons.
    if (m_imageList.Create(IDB_SERVER, 16, 1, RGB(255, 0, 255)))
        m_listServer.SetImageList(&m_imageList, LVSIL_SMALL);
    else
        Debug("CDlgSite::OnInitDialog() server picture %d missing", IDB_SERVER);
    if (g_pHallConfig) {
        for (int i = 0; i < g_pHallConfig->GetServerNums(); ++i)
            if (const HallServerEntry *server = g_pHallConfig->GetServer(i))
                m_listServer.InsertItem(i, server->ServerCName, 0);
        m_site.index = static_cast<DWORD>(g_pHallConfig->index);
        const int chosen = g_pHallConfig->index;
        // An index outside the list, such as -1, selects nothing, and Connect then waits for a
        // choice.
        if (chosen >= 0 && chosen < m_listServer.GetItemCount()) {
            m_listServer.SetItemState(chosen, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            // Connect reads the selection mark, not the highlight, so both are set.
            m_listServer.SetSelectionMark(chosen);
        }
    }
    return TRUE;
}

void CDlgSite::Connect()
{
    UpdateData(TRUE);
    const int chosen = m_listServer.GetSelectionMark();
    if (chosen < 0)
        return;
    // The lookup writes to locals, so a failed one leaves m_site untouched.
    DWORD ip = 0, ip2 = 0;
    WORD port = 0;
    // The resolver logs an entry it cannot resolve. Without any address
    // (no host name answer and no fall-back) there is nothing to connect
    // to: the dialog stays open.
    if (::LoadServerList(ip, port, chosen, ip2) != 0 || (ip == 0 && ip2 == 0))
        return;
    m_site.ip = ip;
    m_site.ip2 = ip2;
    m_site.port = port;
    m_site.index = static_cast<DWORD>(chosen);
    SetExiting(true);
    EndDialog(IDOK);
}

// The proxy dialog is made on first use and kept until the destructor. It reads m_site only when
// made; later openings start from the values it still holds. Anything but IDOK leaves m_site
// alone.
void CDlgSite::EditProxy()
{
    if (!m_pProxy)
        m_pProxy = new CDlgProxy(&m_site, this);
    ASSERT(m_pProxy != NULL);
    if (!m_pProxy)
        return;
    if (m_pProxy->DoModal() == IDOK)
        m_pProxy->GetProxy(m_site);
}

LRESULT CDlgSite::OnBtnNotify(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case BTN_CONNECT: Connect(); break;
    case BTN_PROXY: EditProxy(); break;
    case BTN_EXIT:
    case DlgBack::BTN_CLOSE: PostMessage(WM_CLOSE); break;
    default: break;
    }
    return 0;
}

// A double click does the same as the connect button, including staying open when no address is
// found.
void CDlgSite::OnDblclkServerList(NMHDR *, LRESULT *pResult)
{
    Connect();
    if (pResult)
        *pResult = 0;
}

void CDlgSite::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 1)
        Draw(nullptr);
}

void CDlgSite::Draw(RECT *rect)
{
    if (!DrawDlgBack())
        return;
    CDlgBase::Draw(rect);
}

// The timer stops before the buttons are released, so no tick draws them afterwards. The browser
// window is destroyed only if it still exists, and before the base class cleans up.
void CDlgSite::OnDestroy()
{
    KillTimer(1);
    m_btnExit.Release();
    m_btnConnect.Release();
    m_btnProxy.Release();
    if (m_web.m_hWnd)
        m_web.DestroyWindow();
    CDlgBase::OnDestroy();
    SetExiting(true);
}
