// The main window's engine buttons (WM_BTN_NOTIFY): the frame's, the
// room buttons, the layout switches, the site's pages, the game masters'
// request and the messenger; and the close question with its three choices.
#include "DlgMain.h"

#include "CWndGameHall.h"
#include "DlgClose.h"
#include "DlgService.h"
#include "DlgWebFrame.h"
#include "GameCreator.h"
#include "PageKey.h"

#include "Linkhaven25/MainServerClient.h"
#include "Ostrel/Debug.h"
#include "win32/Menu.h"
#include "win32/Shell.h"
#include "win32/WinUser.h"

namespace {

constexpr char kPropTitle[] = "道具商店";
constexpr int kWebFrameWidth = 620, kWebFrameHeight = 415;
constexpr char kServiceTitle[] = "呼叫GM";
constexpr int kServiceWidth = 300, kServiceHeight = 220;
constexpr int kCloseWidth = 310, kCloseHeight = 185;
constexpr char kStillPlaying[] = "您还在游戏中，请先退出游戏！";
constexpr char kNoMessenger[] = "您没有按装'银湾通', 是否需要下载按装?";
constexpr char kDownloadCaption[] = "下载提示";
// The longest request text the game masters take is one byte shorter.
constexpr int kGMTextLimit = 201;

// The buttons that lead to the player's own pages or the messenger: without
// a login they start it instead.
bool NeedsLogin(WPARAM id)
{
    switch (id) {
    case CDlgMain::BTN_PROP:
    case CDlgMain::BTN_BBS:
    case CDlgMain::BTN_SHOW:
    case CDlgMain::BTN_MBOX:
    case CDlgMain::BTN_CHAT: return true;
    default: return false;
    }
}

}  // namespace

LRESULT CDlgMain::OnBtnMsg(WPARAM id, LPARAM)
{
    if (!IsLoggedIn() && NeedsLogin(id)) {
        PostState(STATE_LOGIN, 0);
        return 0;
    }
    const CSize client = GetClientSize();
    switch (id) {
    case BTN_CLOSE:
    case BTN_EXIT: RunCloseDialog(); break;
    case BTN_MAX: m_maxDlg.MaxDlg(m_hWnd); break;
    case BTN_MIN: ShowWindow(SW_MINIMIZE); break;
    case BTN_ROOM2:
    case BTN_ROOM3:
    case BTN_ROOM4:
    case BTN_ROOM5:
    case BTN_ROOM1:
        // The room buttons act in the active hall, once it is logged in.
        if (CWndGameHall *hall = ActiveHall())
            if (hall->IsLoginOK() && hall->GetSafeHwnd())
                hall->SendMessage(WM_HALL_BTN, id, 0);
        break;
    case CWndGameHall::HALL_BTN_HIDEFRAME:
    case CWndGameHall::HALL_BTN_SHOWFRAME:
        // The hall hid or showed its right frame.
        ChangeSize_GameModule(client.cx, client.cy);
        ChangeSize_Area(client.cx, client.cy);
        break;
    case LAYOUT_HIDELEFT:
        m_flagB.Show(false);
        m_flagA.Show(true);
        m_bFlagCWasShown = m_flagC.IsShow();
        m_flagC.Show(false);
        m_flagD.Show(false);
        Relayout(client.cx, client.cy);
        break;
    case LAYOUT_SHOWLEFT:
        m_flagA.Show(false);
        m_flagB.Show(true);
        (m_bFlagCWasShown ? m_flagC : m_flagD).Show(true);
        Relayout(client.cx, client.cy);
        break;
    case LAYOUT_SECONDLOOK:
    case LAYOUT_FIRSTLOOK:
        m_flagC.Show(id == LAYOUT_FIRSTLOOK);
        m_flagD.Show(id == LAYOUT_SECONDLOOK);
        ChangeSize_GameList(client.cx, client.cy);
        ChangeSize_Area(client.cx, client.cy);
        break;
    case BTN_PROP: OpenWebFrame(m_pHallConfig ? m_pHallConfig->URL_PROP : 0, nullptr); break;
    case BTN_PAY: OpenSitePage(m_pHallConfig ? m_pHallConfig->URL_EPAY : 0); break;
    case BTN_BBS: OpenSitePage(m_pHallConfig ? m_pHallConfig->URL_BBS : 0); break;
    case BTN_SHOW: OpenSitePage(m_pHallConfig ? m_pHallConfig->URL_AVATAR : 0); break;
    case BTN_MBOX: OpenWebFrame(m_pHallConfig ? m_pHallConfig->URL_COFFER : 0, this); break;
    case BTN_GM: {
        CDlgService service("", kServiceTitle, kServiceWidth, kServiceHeight, this);
        service.DoModal();
        break;
    }
    case BTN_FACE: ShowSkinMenu(); break;
    case BTN_CHAT:
        if (IsMessengerPresent())
            ToggleMessenger();
        else if (::MessageBox(GetSafeHwnd(), kNoMessenger, kDownloadCaption, MB_OKCANCEL) == IDOK)
            DownloadMessenger();
        break;
    default: break;
    }
    return 0;
}

// ---- the site's pages -------------------------------------------------------------

CString CDlgMain::GetSitePageUrl(int pageId)
{
    if (!m_pHallConfig)
        return CString();
    // The key goes only where the platform itself serves the page over TLS.
    char key[33] = {};
    if (PageKey::CarriesKey(m_pHallConfig->urlGameClient, GetPlatformWebHost()))
        Encode(key, m_UserData.password);
    const DWORD userId = m_pMSClient ? m_pMSClient->GetUserID() : 0;
    return m_pHallConfig->GetPageUrl(pageId, userId, key);
}

// The messenger service's host is the web service's TLS port, where the
// platform serves its own pages as well.
CString CDlgMain::GetPlatformWebHost() const { return m_pHallConfig ? m_pHallConfig->KELLIX_HOST : ""; }

void CDlgMain::OpenSitePage(int pageId)
{
    const CString url = GetSitePageUrl(pageId);
    ::ShellExecute(m_hWnd, "open", url, nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void CDlgMain::OpenWebFrame(int pageId, CWnd *owner)
{
    // The frame deletes itself once its window is gone.
    auto *frame = new CDlgWebFrame(GetSitePageUrl(pageId), kPropTitle, kWebFrameWidth, kWebFrameHeight, owner);
    if (!frame->Create()) {
        Debug("CDlgMain::OpenWebFrame() 网页窗口 %d 未能创建", pageId);
        delete frame;
        return;
    }
    frame->ShowWindow(SW_SHOW);
}

// ---- the game masters ---------------------------------------------------------------

bool CDlgMain::SendGMData(CString text)
{
    if (text.GetLength() >= kGMTextLimit || !m_pMSClient)
        return false;
    // The main server has no request for the game masters: nothing goes out,
    // and the caller is told so.
    return false;
}

LRESULT CDlgMain::OnSendTask(WPARAM, LPARAM)
{
    // The request the service dialog left; nothing takes it further.
    const CString text = m_strSendTask;
    (void)text;
    return 0;
}

// ---- the close question -------------------------------------------------------------

void CDlgMain::RunCloseDialog()
{
    bool closeHall = false, closeRoom = false, relogin = false;
    {
        CDlgClose question("", "", kCloseWidth, kCloseHeight, this);
        if (question.DoModal() != IDOK)
            return;
        closeHall = question.m_bCloseHall;
        closeRoom = question.m_bCloseRoom;
        relogin = question.m_bRelogin;
    }
    if (closeHall) {
        Exit(nullptr);
        if (IsMessengerPresent())
            CloseMessenger();
    } else if (closeRoom) {
        if (CWndGameHall *hall = ActiveHall())
            if (hall->IsLoginOK() && !hall->IsWillingExit())
                hall->Exit(true);
    } else if (relogin) {
        Relogin();
    }
}

void CDlgMain::Relogin()
{
    if (IsGameDialogOpen()) {
        ::MessageBox(GetSafeHwnd(), kStillPlaying, nullptr, MB_OK);
        return;
    }
    for (int i = 0; i < m_nRunning; ++i) {
        GameCreator *creator = m_slots[i].creator;
        CWndGameHall *hall = creator ? creator->m_pWndHall : nullptr;
        if (hall && hall->IsLoginOK() && !hall->IsWillingExit())
            hall->Exit(true);
    }
    ReleaseClient();
    Connect();
    if (IsMessengerPresent())
        CloseMessenger();
}
