#include "DlgMain.h"

#include "LoginFiles.h"

#include <cstring>

#include "Ostrel/Debug.h"
#include "Ostrel/MD5.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZFont.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"
#include "platform/Dbcs.h"
#include "platform/ModuleExports.h"
#include "win32/File.h"
#include "mfc/ExtensionModule.h"
#include "win32/Icon.h"
#include "win32/WinUser.h"
#include "mfc/DataExchange.h"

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
    ON_MESSAGE(WM_UPDATE_NOTIFY, OnInstall)
    ON_WM_MOUSEMOVE()
    ON_WM_ACTIVATE()
    ON_NOTIFY(TVN_ITEMEXPANDED, IDC_TREE_GAME, OnTvnItemexpandedTreeGame)
    ON_COMMAND(32845, OnTreeDownload)
    ON_COMMAND(32846, OnTreeShousuo)
    ON_COMMAND(32848, OnModuleExit)
    ON_WM_RBUTTONDOWN()
    ON_COMMAND_RANGE(19291, 19300, OnFaceMenuRange)
END_MESSAGE_MAP()

namespace {
constexpr int kMainWidth = 800;
constexpr int kMainHeight = 574;
}  // namespace

CDlgMain::CDlgMain(CDialog *pParent) : CDlgBase(IDD, pParent)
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

    m_pSkinTable = new ZExcelTable;
    const CString skin = m_pHallConfig->GetSkinTablePath();
    if (m_pSkinTable->Open(skin) != 0)
        Debug("CDlgMain::CDlgMain() 文件：%s,不存在", static_cast<const char *>(skin));
}

CDlgMain::~CDlgMain()
{
    // Only forgotten: the array is the host's.
    m_CommandLineLogin.args = nullptr;
    m_CommandLineLogin.enabled = false;
    delete m_pSkinTable;
    m_pSkinTable = nullptr;
    // A window that never ran (or never reached its release) still owns
    // its configuration.
    Release();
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
    MoveWindow(0, 0, kMainWidth, kMainHeight);
    SetWindowText(m_pHallConfig ? m_pHallConfig->HALLDLG_NAME : "");
    m_bKellixOEMExist = ::GetFileAttributes("Tembly\\kellix.exe") != INVALID_FILE_ATTRIBUTES;
    // The wait box exists from the start, hidden.
    m_dlgInfo.Create();
    m_dlgInfo.Hide();
    SetBossKey('G');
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
    // The default handling ends the dialog through OnCancel once exiting.
    CZDialog::OnClose();
}

void CDlgMain::OnOK()
{
    if (!m_bExiting)
        return;
    Release();
    CDlgBase::OnOK();
}

void CDlgMain::OnCancel()
{
    if (!m_bExiting)
        return;
    Release();
    CDlgBase::OnCancel();
}

void CDlgMain::Release()
{
    if (m_dlgInfo.GetSafeHwnd())
        m_dlgInfo.DestroyWindow();
    if (m_pHallConfig) {
        if (g_pHallConfig == m_pHallConfig)
            g_pHallConfig = nullptr;
        delete m_pHallConfig;
        m_pHallConfig = nullptr;
    }
}

CString CDlgMain::GetNameFromConfig(const char *key) const
{
    if (!m_pSkinTable || !key)
        return CString();
    const int row = m_pSkinTable->Find_Y(0, key);
    if (row < 0)
        return CString();
    CString value(m_pSkinTable->GetData(1, row));
    value.MakeLower();
    return value;
}

void CDlgMain::Draw(RECT *rect)
{
    ZGraph *graph = GetGraph();
    if (!graph)
        return;
    // The window's own ground; the skinned frame and the panes draw over it.
    ZSprite *back = graph->GetBackScreen();
    const int w = back->GetWidth();
    const int h = back->GetHeight();
    back->Clear(rgb(232, 240, 250));
    back->Clear(0, 0, w, 32, rgb(44, 104, 186));
    if (m_pHallConfig) {
        ZFont *font = ZFont::GetStock(12);
        back->Print(font, 12, (32 - font->GetHeight()) / 2, rgb(255, 255, 255), m_pHallConfig->HALLDLG_NAME);
        const int cw = font->GetStringWidth(m_pHallConfig->CopyRight);
        back->Print(font, (w - cw) / 2, h - font->GetHeight() - 8, rgb(90, 100, 120), m_pHallConfig->CopyRight);
    }
    CDlgBase::Draw(rect);
}

void CDlgMain::ShowInfo(const char *text) { m_dlgInfo.Show(GetSafeHwnd(), text); }

void CDlgMain::SetBossKey(char key)
{
    if (key >= 'a' && key <= 'z')
        key = static_cast<char>(key - 'a' + 'A');
    m_cBossKey = key;
}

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

void CDlgMain::PostGameModuleMsg(DWORD code, DWORD lParam)
{
    PostMessage(WM_GAMEMODULEMSG, static_cast<WPARAM>(code), static_cast<LPARAM>(lParam));
}

void CDlgMain::ReleaseGameModule(GameCreator *creator)
{
    // No game module runs in a slot yet, so no creator can be held here.
    (void)creator;
}

void CDlgMain::DisableWebFocus()
{
    // Only a running hall's chat page can hold the focus; none runs yet.
}

bool CDlgMain::SendGMData(CString text)
{
    if (text.GetLength() >= 201 || !m_pMSClient)
        return false;
    return true;
}

void CDlgMain::ChangeCursor(HWND hWnd, bool hand)
{
    // The library's own cursors: 19242 the hand, 19241 the arrow.
    (void)hWnd;
    HCURSOR cursor = ::LoadCursor(HallThisModule(), MAKEINTRESOURCE(hand ? 19242 : 19241));
    if (cursor)
        ::SetCursor(cursor);
}

void CDlgMain::OnFaceMenu() {}
void CDlgMain::OnTreeDownload() {}
void CDlgMain::OnModuleExit() {}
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

void CDlgMain::OnDestroy() { CDlgBase::OnDestroy(); }
void CDlgMain::OnTimer(UINT_PTR nIDEvent) { CDlgBase::OnTimer(nIDEvent); }
void CDlgMain::OnSize(UINT nType, int cx, int cy) { CDlgBase::OnSize(nType, cx, cy); }
void CDlgMain::OnLButtonDown(UINT nFlags, CPoint point) { CDlgBase::OnLButtonDown(nFlags, point); }
void CDlgMain::OnMouseMove(UINT nFlags, CPoint point) { CDlgBase::OnMouseMove(nFlags, point); }
void CDlgMain::OnActivate(UINT nState, CWnd *pWndOther, BOOL bMinimized)
{
    CDlgBase::OnActivate(nState, pWndOther, bMinimized);
}
LRESULT CDlgMain::OnBtnMsg(WPARAM, LPARAM) { return 0; }
LRESULT CDlgMain::OnSendTask(WPARAM, LPARAM) { return 0; }
void CDlgMain::OnEmptyCommand() {}
void CDlgMain::OnFaceMenuRange(UINT) { OnFaceMenu(); }

void CDlgMain::GetGameListRect(RECT &rect) { rect = RECT{}; }
void CDlgMain::GetGameModuleRect(RECT &rect) { rect = RECT{}; }
void CDlgMain::ChangeSize_GameList(int, int) {}
void CDlgMain::ChangeSize_Web(int, int) {}
void CDlgMain::ChangeSize_GameModule(int, int) {}
void CDlgMain::ChangeSize_Area(int, int) {}
void CDlgMain::HideMainFrame() {}
void CDlgMain::HideWeb() {}
int CDlgMain::GetTabLabelIndent(int) { return 30; }
CString CDlgMain::GetTabLabel(const char *serverName) { return CString(serverName); }
bool CDlgMain::IsLeftPanelShown() const { return true; }
void CDlgMain::ShowLeftPanel(bool) {}
long CDlgMain::LoadSprite() { return 0; }
void CDlgMain::ReleaseSprite() {}
void CDlgMain::LoadBtn() {}
void CDlgMain::ReleaseBtn() {}
void CDlgMain::DrawFrame() {}
void CDlgMain::DrawLeftTitle() {}
void CDlgMain::DrawWebTab() {}
void CDlgMain::DrawGameModuleHead() {}
void CDlgMain::DrawUserInfo() {}
