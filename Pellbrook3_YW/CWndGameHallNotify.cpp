// CWndGameHall: the game server's notifications (WM_GSCLIENT_NOTIFY) and
// their relay to the game dialog of a table visit.
//
// A handler that shows a modal box runs the box's own loop: the main window
// may release the module meanwhile (deleting this hall and its creator), so
// after every modal box a handler goes on only while StillHere holds, and
// never touches the object otherwise.
#include <cstring>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "EscapeHtml.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "Linkhaven25/GameServerClient.h"
#include "NtMessage.h"
#include "Ostrel/Debug.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

constexpr char kPrompt[] = "提示";
constexpr char kAskReconnect[] = "您与游戏服务器断开连接,需要重新连接吗!";
constexpr char kComeInError[] = "用户进入房间错误！";
constexpr char kLoginNotAllowed[] = "你不能进入这个服务器！";
constexpr char kScoreTooLow[] = "您的分数不满足要求！";
constexpr char kGettingServerInfo[] = "获取游戏服务器信息......";
constexpr char kGettingUserList[] = "获取用户列表......";
constexpr char kServerFull[] = "服务器已经人满为患，请尝试连接其它服务器，或 稍后再试！";
constexpr char kNoRight[] = "您没有权利进入该服务器！";
constexpr char kVersionLow[] = "服务器版本过低！";
constexpr COLORREF kFriendColor = RGB(220, 246, 79);

const GS_UserData *Record(LPARAM value) { return reinterpret_cast<const GS_UserData *>(value); }

// The client's login-status text, copied and cleared; empty when none.
CString TakeLoginStatus(GameServerClient *client)
{
    if (!client)
        return CString();
    const char *status = client->GetLoginStatu();
    CString text(status ? status : "");
    if (!text.IsEmpty())
        client->SetLoginInfo(nullptr);
    return text;
}

}  // namespace

LRESULT CWndGameHall::OnClientNotify(WPARAM code, LPARAM value) { return OnClientMsg(code, value); }

long CWndGameHall::OnClientMsg(WPARAM code, LPARAM value)
{
    const unsigned long long serial = m_nSerial;
    m_notifyLock.Lock();
    bool relay = true;
    const GS_UserData *user = Record(value);
    switch (code) {
    case GSC_CLOSED: relay = OnClosed(); break;
    case GSC_LOGIN_OK: OnLoginOk(); break;
    case GSC_DISCONNECT: ShowInfo(nullptr); break;
    case GSC_USER_COMEIN: OnUserComeIn(user); break;
    case GSC_COMEINROOM_FAIL: OnComeInRoomFail(value); break;
    case GSC_COMEINROOM_OK: relay = OnComeInRoomOk(); break;
    case GSC_USER_SEAT:
    case GSC_USER_UPDATE:
    case GSC_TABLE_USER_CUT: m_wndRightFrame.UpdateUser(user, false); break;
    case GSC_COMEIN_ERROR: Debug("%s", kComeInError); break;
    case GSC_MYDATA_CHANGED:
    case GSC_MYDATA_CHANGED_EX: m_wndRightFrame.UpdateMyRow(); break;
    case GSC_USER_STATE: relay = OnUserState(user); break;
    case GSC_HALL_CHAT:
        if (m_wndRightFrame.GetChat().GetSafeHwnd())
            m_wndRightFrame.GetChat().UpdateChatList();
        break;
    case GSC_USER_LEFT: OnUserLeft(); break;
    case GSC_USER_CHANGED: OnUserChanged(user); break;
    case GSC_LEFTROOM_OK: OnLeftRoomOk(); break;
    case GSC_GM_REMIND: OnGmRemind(); break;
    case GSC_LOGIN_FAIL:
        OnRefusedLogin(value == 1 ? kLoginNotAllowed : value == 2 ? kScoreTooLow : nullptr, nullptr);
        break;
    case GSC_INVITE: relay = OnInvite(user); break;
    case GSC_GET_SRVINFO:
        ShowInfo(kGettingServerInfo);
        m_nLoginCountdown = -1;
        break;
    case GSC_GET_USERLIST:
        ShowInfo(kGettingUserList);
        m_wndRightFrame.RememberMe();
        break;
    case GSC_SERVER_FULL: OnServerFull(); break;
    case GSC_NO_RIGHT: OnNoRight(); break;
    case GSC_VERSION_LOW: OnRefusedLogin(kVersionLow, kPrompt); break;
    case GSC_ROOM_USERS:
    case GSC_ROOM_USERS_EX: OnRoomUsers(value); break;
    case GSC_USER_REMOVED: m_wndRightFrame.RemoveUser(static_cast<DWORD>(value)); break;
    default: break;  // passed on only
    }
    // A box's loop may have released the module: then nothing is left to
    // relay from or to unlock (the lock went with the hall).
    if (!Lives(this, serial))
        return 0;
    if (relay)
        Relay(code, value);
    m_notifyLock.Unlock();
    return 0;
}

void CWndGameHall::Relay(WPARAM code, LPARAM value)
{
    if (!m_bRelay)
        return;
    if (const HWND dlg = DlgGameWindow())
        ::PostMessage(dlg, WM_GSCLIENT_NOTIFY, code, value);
}

HWND CWndGameHall::DlgGameWindow() const
{
    // The creator may have released the dialog (a skin change): its pointer
    // is the one that counts.
    if (!m_pDlgGame || !m_pCreator || m_pCreator->m_pDlgGame != m_pDlgGame)
        return nullptr;
    return m_pDlgGame->GetSafeHwnd();
}

const char *CWndGameHall::SoftName() const { return g_pHallConfig ? g_pHallConfig->SOFT_NAME : ""; }

void CWndGameHall::AddSystemLine(const CString &line, COLORREF color)
{
    m_strLastSystemLine = line;
    m_crLastSystemLine = color;
    m_recentSystemLines.push_back(line);
    if (m_recentSystemLines.size() > RECENT_SYSTEM_LINES)
        m_recentSystemLines.pop_front();
    m_wndRightFrame.AddSystemLine(line, GetRValue(color), GetGValue(color), GetBValue(color));
}

bool CWndGameHall::OnClosed()
{
    const unsigned long long serial = m_nSerial;
    ShowInfo(nullptr);
    if (m_nLoginCountdown == 0) {
        // A login time-out with a retry left.
        m_nLoginCountdown = -1;
        Connect();
        return false;
    }
    const LPARAM creator = reinterpret_cast<LPARAM>(m_pCreator);
    if (m_bLoginRefused || m_bWillingExit) {
        MsgToMainDlg(GMM_DISCONNECTED, creator);
        return true;
    }
    const CString status = TakeLoginStatus(m_pClient);
    if (!status.IsEmpty()) {
        m_bWillingExit = true;
        ::MessageBox(GetSafeHwnd(), status, SoftName(), MB_OK);
        if (StillHere(this, serial))
            MsgToMainDlg(GMM_DISCONNECTED, creator);
        return false;
    }
    const int answer = ::MessageBox(GetSafeHwnd(), kAskReconnect, SoftName(), MB_YESNO);
    if (!StillHere(this, serial))
        return false;
    if (answer == IDNO)
        m_bWillingExit = true;
    MsgToMainDlg(GMM_DISCONNECTED, creator);
    return false;
}

void CWndGameHall::OnLoginOk()
{
    m_nLoginCountdown = -1;
    m_nLoginRetries = 0;
    m_bLoginOK = true;
    m_wndRightFrame.FillUserList();
    m_wndRightFrame.SortUsers();
    ShowInfo(nullptr);
    if (GameServerClient *client = m_pClient)
        m_wndView.SetTableCount(client->GetRoomNums());
    if (GetSafeHwnd()) {
        RECT client{};
        GetClientRect(&client);
        ChangeSize_Area(static_cast<int>(client.right), static_cast<int>(client.bottom));
    }
    GetSrvInfo();
    GetUrlInfo(-1);
    const CString status = TakeLoginStatus(m_pClient);
    if (!status.IsEmpty())
        NtMessage(status, SoftName(), 10, NTMESSAGE_NOTICE, 1);
    MsgToMainDlg(GMM_RELAYOUT, 0);
}

void CWndGameHall::OnUserComeIn(const GS_UserData *user)
{
    if (!user)
        return;
    m_wndRightFrame.UpdateUser(user, true);
    if (IsFriend(m_myBaseData, user->dwUserID)) {
        m_wndRightFrame.SortUsers();
        // The nickname is a player's text: escaped before it becomes markup.
        AddSystemLine(EscapeHtml(FriendLine(user->szNickName, user->dwUserID, true)), kFriendColor);
    }
}

void CWndGameHall::OnComeInRoomFail(LPARAM reason)
{
    if (const char *text = ComeInFailText(reason))
        NtMessage(text, kPrompt, 10, NTMESSAGE_NOTICE, 1);
    m_wndView.SetEntering(false);
    if (const HWND dlg = DlgGameWindow())
        ::DestroyWindow(dlg);
    // Refused for an address shared with the table: another table at once.
    // After the mark is cleared, so the retry's own request keeps its mark.
    if (reason == GSCF_THEY_SAME_IP || reason == GSCF_MY_SAME_IP)
        FindMatchTable(1);
    else
        m_wMatchAsked = 0;
}

bool CWndGameHall::OnComeInRoomOk()
{
    const unsigned long long serial = m_nSerial;
    GameServerClient *client = m_pClient;
    if (!m_pDlgGame)
        m_pDlgGame = m_pCreator->m_pDlgGame ? m_pCreator->m_pDlgGame : m_pCreator->CreateGameDlg();
    if (!m_pDlgGame) {
        // A module without a game dialog cannot play: the seat is given back.
        if (client)
            client->LeftRoom();
        return false;
    }
    CDlgMain *main = m_pCreator->m_param.pDlgMain;
    const HWND hMain = main ? main->GetSafeHwnd() : nullptr;
    if (hMain)
        ::EnableWindow(hMain, FALSE);
    const long video = m_pCreator->ChgVideoMode();
    if (!StillHere(this, serial)) {
        if (hMain && ::IsWindow(hMain))
            ::EnableWindow(hMain, TRUE);
        return false;
    }
    if (video == E_FAIL) {
        if (client)
            client->LeftRoom();
        if (hMain)
            ::EnableWindow(hMain, TRUE);
        return false;
    }
    if (!m_pDlgGame->GetSafeHwnd())
        m_pDlgGame->Create(nullptr);
    m_wndRightFrame.UpdateMyRow();
    if (m_wndRightFrame.GetChat().GetSafeHwnd())
        m_wndRightFrame.GetChat().DisableWebFocus();
    m_bSeatDown = true;
    // Seated: a quick match that asked for this table is over.
    m_wMatchAsked = 0;
    if (hMain)
        ::EnableWindow(hMain, TRUE);
    // On before the relay, so this very notification reaches the dialog.
    m_bRelay = true;
    return true;
}

bool CWndGameHall::OnUserState(const GS_UserData *user)
{
    if (!user)
        return true;
    m_wndRightFrame.UpdateUser(user, false);
    GameServerClient *client = m_pClient;
    if (!client || !m_pCreator->m_pDlgGame)
        return true;
    client->LockRoomData();
    const GS_UserData *me = client->GetMyUserData();
    bool watchedSeatEmpty = false;
    if (me->IsWatcher() && me->bStation >= 1 && me->bStation <= GS_GAMEROOM_MAXUSERS) {
        const GSC_RoomData *table = client->GetRoomData(me->wTableID);
        watchedSeatEmpty = table && !table->pUser[me->bStation - 1];
    }
    client->UnlockRoomData();
    if (!watchedSeatEmpty)
        return true;
    // The player I watched stood up: the visit ends, and nothing more goes on.
    m_pCreator->m_pDlgGame->Exit(nullptr);
    m_bRelay = false;
    return false;
}

void CWndGameHall::OnUserLeft()
{
    GameServerClient *client = m_pClient;
    if (!client)
        return;
    GS_UserData left{};
    if (client->GetUserLeftData(&left) != 0)
        return;
    m_wndRightFrame.RemoveUser(left.dwUserID);
    if (IsFriend(m_myBaseData, left.dwUserID))
        AddSystemLine(EscapeHtml(FriendLine(left.szNickName, left.dwUserID, false)), kFriendColor);
}

void CWndGameHall::OnUserChanged(const GS_UserData *user)
{
    if (!user)
        return;
    m_wndRightFrame.UpdateUser(user, false);
    if (user->dwUserID == m_myBaseData.dwUserID)
        std::memcpy(&m_myBaseData, &user->Base(), sizeof m_myBaseData);
}

void CWndGameHall::OnLeftRoomOk()
{
    m_wndRightFrame.UpdateMyRow();
    m_wndView.SetEntering(false);
    m_bSeatDown = false;
    GameServerClient *client = m_pClient;
    if (m_wPendingTable) {
        if (client)
            client->ComeInRoom(m_wPendingTable, m_bPendingSeat);
        m_wPendingTable = 0;
        m_bPendingSeat = 0;
        return;
    }
    if (DlgGameWindow())
        ::ShowWindow(m_pCreator->m_pDlgGame->GetSafeHwnd(), SW_MINIMIZE);
}

void CWndGameHall::OnGmRemind()
{
    GameServerClient *client = m_pClient;
    if (!client)
        return;
    CString text;
    text.Format("GM（编号：%d）", static_cast<int>(client->GetGMID()));
    const char *remind = client->GetGMRemind();
    text += remind ? remind : "";
    ::MessageBox(nullptr, text, kPrompt, MB_OK);
}

void CWndGameHall::OnRefusedLogin(const char *text, const char *caption)
{
    const unsigned long long serial = m_nSerial;
    ShowInfo(nullptr);
    // Refused for good: the close that follows releases the module instead of
    // building the hall again, and the login status is not told a second time.
    m_bLoginRefused = true;
    m_bWillingExit = true;
    m_nLoginCountdown = -1;
    TakeLoginStatus(m_pClient);
    if (text) {
        ::MessageBox(GetSafeHwnd(), text, caption, MB_OK);
        if (!StillHere(this, serial))
            return;
    }
    // The server ends the connection after a refusal; the release makes sure.
    if (GameServerClient *client = m_pClient)
        client->Release();
}

void CWndGameHall::OnServerFull()
{
    const unsigned long long serial = m_nSerial;
    ShowInfo(nullptr);
    m_nLoginCountdown = -1;
    ::MessageBox(GetSafeHwnd(), kServerFull, kPrompt, MB_OK);
    if (StillHere(this, serial))
        Exit(true);
}

void CWndGameHall::OnNoRight()
{
    if (!m_bLoginOK) {
        OnRefusedLogin(kNoRight, kPrompt);
        return;
    }
    // A request refused for lack of the right while in the hall.
    ShowInfo(nullptr);
    ::MessageBox(GetSafeHwnd(), kNoRight, kPrompt, MB_OK);
}

void CWndGameHall::OnRoomUsers(LPARAM table)
{
    GameServerClient *client = m_pCreator ? m_pCreator->m_pClient : nullptr;
    if (!client || table < 1 || table > client->GetRoomNums())
        return;
    client->LockRoomData();
    if (const GSC_RoomData *room = client->GetRoomData(static_cast<int>(table))) {
        for (int seat = 0; seat < GS_GAMEROOM_MAXUSERS; ++seat) {
            if (room->pUser[seat])
                m_wndRightFrame.UpdateUser(room->pUser[seat], false);
        }
    }
    client->UnlockRoomData();
}
