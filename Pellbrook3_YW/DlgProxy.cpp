/*
 * Edits one site's proxy settings in a skinned modal dialog. The constructor copies the settings
 * into the members, the data exchange moves them to and from the native controls, and the caller
 * fetches the result with GetProxy after DoModal returns IDOK. The site passed to the constructor
 * is not written to, so a cancelled dialog changes nothing there. A timer repaints the skin, and
 * the skin's buttons report through WM_BTN_NOTIFY.
 */
#include "DlgProxy.h"

#include "HallConfig.h"
#include "Ostrel/Debug.h"
#include "mfc/DataExchange.h"

IMPLEMENT_DYNAMIC(CDlgProxy, CDlgBase)

BEGIN_MESSAGE_MAP(CDlgProxy, CDlgBase)
    ON_WM_DESTROY()
    ON_WM_TIMER()
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtnNotify)
    ON_BN_CLICKED(IDC_PROXY_SOCKS5, OnSocks5)
    ON_BN_CLICKED(IDC_PROXY_SOCKS4, OnSocks4)
END_MESSAGE_MAP()

namespace {

constexpr int kWidth = 329;
constexpr int kHeight = 234;
constexpr int kBoxX = 111, kBoxY = 64, kBoxW = 170, kBoxH = 21, kBoxStep = 30;
constexpr int kCheckSize = 13;
constexpr int kSocks5X = 37, kSocks4X = 157, kCheckY = 38;
constexpr WORD kLabelColor = 0x0001;

}  // namespace

// A null site leaves no proxy chosen, with address and port 0 and both strings empty. The stored
// type sets at most one of the two flags, since it is compared with two different values.
CDlgProxy::CDlgProxy(SiteData *site, CWnd *parent)
    : CDlgBase(IDD, parent), m_bSocks5(FALSE), m_bSocks4(FALSE), m_dwAddress(0), m_wPort(0)
{
    SetDlgBack(HallConfig::CurrentSkinPath("Hall%d\\proxy\\proxy.txt"), WM_BTN_NOTIFY);
    if (site) {
        m_dwAddress = site->proxyIp;
        m_wPort = site->proxyPort;
        m_strUser = site->proxyUser;
        m_strPassword = site->proxyPassword;
        m_bSocks5 = site->proxyType == PROXY_SOCKS5;
        m_bSocks4 = site->proxyType == PROXY_SOCKS4;
    }
}

CDlgProxy::~CDlgProxy() = default;

void CDlgProxy::DoDataExchange(CDataExchange *pDX)
{
    CDlgBase::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PROXY_ADDRESS, m_ipAddress);
    DDX_Control(pDX, IDC_PROXY_PORT, m_edtPort);
    DDX_Control(pDX, IDC_PROXY_USER, m_edtUser);
    DDX_Control(pDX, IDC_PROXY_PASSWORD, m_edtPassword);
    // The check boxes are read before the port. When the port text stops the exchange, their new
    // states are already in the members, which OnSocks5 and OnSocks4 rely on.
    DDX_Check(pDX, IDC_PROXY_SOCKS5, m_bSocks5);
    DDX_Check(pDX, IDC_PROXY_SOCKS4, m_bSocks4);
    DDX_Text(pDX, IDC_PROXY_PASSWORD, m_strPassword);
    DDX_IPAddress(pDX, IDC_PROXY_ADDRESS, m_dwAddress);
    DDX_Text(pDX, IDC_PROXY_PORT, m_wPort);
    DDX_Text(pDX, IDC_PROXY_USER, m_strUser);
}

long CDlgProxy::LoadButton(ZWndButton &button, const char *picture, int x, int y, UINT id)
{
    // The picture's four frames give the normal, over, disabled and pressed
    // looks (SwappedFrameButton); the button posts WM_BTN_NOTIFY with its id.
    return LoadSkinButton({&button, picture, x, y, id}, "CDlgProxy::OnInitDialog()");
}

BOOL CDlgProxy::OnInitDialog()
{
    CDlgBase::OnInitDialog();
    SetWindowText("设置代理");
    // OnDestroy leaves the flag set, so it has to be cleared here for the same object to be opened
    // a second time.
    SetExiting(false);
    PlaceCentred(kWidth, kHeight);
    GetDlgBack()->Init(GetGraph(), GetzWnd(), m_hWnd, kWidth, kHeight);

    if (CWnd *box = GetDlgItem(IDC_PROXY_SOCKS5))
        box->MoveWindow(kSocks5X, kCheckY, kCheckSize, kCheckSize);
    if (CWnd *box = GetDlgItem(IDC_PROXY_SOCKS4))
        box->MoveWindow(kSocks4X, kCheckY, kCheckSize, kCheckSize);
    const int boxes[] = {IDC_PROXY_ADDRESS, IDC_PROXY_PORT, IDC_PROXY_USER, IDC_PROXY_PASSWORD};
    // The order of the array sets the rows: the address box starts at y 64, the port at 94, the
    // user name at 124 and the password at 154. The labels in Draw sit two pixels lower.
    for (int k = 0; k < 4; ++k)
        if (CWnd *box = GetDlgItem(boxes[k]))
            box->MoveWindow(kBoxX, kBoxY + kBoxStep * k, kBoxW, kBoxH);

    // The engine paints everywhere but over the native controls.
    PaintWholeClient();
    GetArea().Sub(kSocks5X, kCheckY, kSocks5X + kCheckSize, kCheckY + kCheckSize);
    GetArea().Sub(kSocks4X, kCheckY, kSocks4X + kCheckSize, kCheckY + kCheckSize);
    // MoveWindow took a size but Sub takes the right and bottom edges, so the port box (k = 1) is
    // cut out as 111, 94, 281, 115. A box moved above must be moved here too, or the engine paints
    // over it.
    for (int k = 0; k < 4; ++k)
        GetArea().Sub(kBoxX, kBoxY + kBoxStep * k, kBoxX + kBoxW, kBoxY + kBoxH + kBoxStep * k);
    SetRGN(kWidth, kHeight);

    LoadButton(m_btnFinish, "Hall%d\\proxy\\finish.orq", 98, 190, BTN_FINISH);
    LoadButton(m_btnCancel, "Hall%d\\proxy\\cancel.orq", 179, 190, BTN_CANCEL);
    SetTimer(1, 100, nullptr);

    // Brings the boxes in line with the stored type, because no click handler has run yet.
    if (m_bSocks5)
        EnableBoxes(true, true);
    else if (m_bSocks4)
        EnableBoxes(true, false);
    else
        EnableBoxes(false, false);
    return TRUE;
}

// `address` governs the address and port boxes, `login` the user name and password. A disabled box
// keeps its text.
void CDlgProxy::EnableBoxes(bool address, bool login)
{
    if (CWnd *box = GetDlgItem(IDC_PROXY_ADDRESS))
        box->EnableWindow(address);
    if (CWnd *box = GetDlgItem(IDC_PROXY_PORT))
        box->EnableWindow(address);
    if (CWnd *box = GetDlgItem(IDC_PROXY_USER))
        box->EnableWindow(login);
    if (CWnd *box = GetDlgItem(IDC_PROXY_PASSWORD))
        box->EnableWindow(login);
}

// UpdateData fetches the state the click has just produced. If SOCKS4 was checked before, both
// flags are TRUE at that point, and the last two lines clear the other one in the member and on
// screen. Clicking a checked SOCKS5 again gives FALSE, which disables the four boxes.
// CheckDlgButton sends no click, so the two handlers do not call each other.
void CDlgProxy::OnSocks5()
{
    UpdateData(TRUE);
    EnableBoxes(m_bSocks5, m_bSocks5);
    m_bSocks4 = FALSE;
    CheckDlgButton(IDC_PROXY_SOCKS4, BST_UNCHECKED);
}

// The mirror of OnSocks5, except that the login boxes stay disabled in either state.
void CDlgProxy::OnSocks4()
{
    UpdateData(TRUE);
    EnableBoxes(m_bSocks4, false);
    m_bSocks5 = FALSE;
    CheckDlgButton(IDC_PROXY_SOCKS5, BST_UNCHECKED);
}

// Works from the members alone, so it can be called after the window is gone. With SOCKS4 the user
// name and password are copied along as they stand.
void CDlgProxy::GetProxy(SiteData &site)
{
    if (m_bSocks4)
        site.proxyType = PROXY_SOCKS4;
    else if (m_bSocks5)
        site.proxyType = PROXY_SOCKS5;
    else
        site.proxyType = PROXY_NONE;
    if (site.proxyType == PROXY_NONE) {
        site.proxyIp = 0;
        site.proxyPort = 0;
        site.proxyUser.Empty();
        site.proxyPassword.Empty();
        return;
    }
    site.proxyIp = m_dwAddress;
    site.proxyPort = m_wPort;
    site.proxyUser = m_strUser;
    site.proxyPassword = m_strPassword;
}

LRESULT CDlgProxy::OnBtnNotify(WPARAM wParam, LPARAM)
{
    switch (wParam) {
    case BTN_FINISH:
        // A port that is not a number keeps the dialog open.
        if (!UpdateData(TRUE))
            return 0;
        // The exchange above had to come first: GetProxy depends on the members it filled, and the
        // controls do not outlive the dialog.
        SetExiting(true);
        EndDialog(IDOK);
        break;
    case BTN_CANCEL:
    case DlgBack::BTN_CLOSE: PostMessage(WM_CLOSE); break;
    default: break;
    }
    return 0;
}

void CDlgProxy::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == 1)
        Draw(nullptr);
}

// The labels are printed on top of the background, so it has to be drawn first, and nothing is
// printed when that fails.
void CDlgProxy::Draw(RECT *rect)
{
    if (!DrawDlgBack())
        return;
    ZGraph *graph = GetGraph();
    ZPrint(graph, 12, 54, 37, kLabelColor, "使用Socket5代理");
    ZPrint(graph, 12, 174, 37, kLabelColor, "使用Socket4代理");
    ZPrint(graph, 12, 35, 66, kLabelColor, "服务器地址");
    ZPrint(graph, 12, 35, 96, kLabelColor, "服务器端口");
    ZPrint(graph, 12, 35, 126, kLabelColor, "用  户  名");
    ZPrint(graph, 12, 35, 156, kLabelColor, "密      码");
    CDlgBase::Draw(rect);
}

void CDlgProxy::OnDestroy()
{
    // The timer goes first, so that no further tick draws with released buttons.
    KillTimer(1);
    m_btnFinish.Release();
    m_btnCancel.Release();
    CDlgBase::OnDestroy();
    SetExiting(true);
}
