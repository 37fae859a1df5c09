// The user list's right-click menus and their commands.
#include <cstdio>
#include <cstring>

#include "CWndGameHall.h"
#include "ClipboardText.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HttpKellixRequest.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/MainServerClient.h"
#include "UserList.h"
#include "UserRelation.h"
#include "UserStats.h"
#include "win32/WinUser.h"

using Wirefold2::GS_UserData;

namespace {

// Title shared by the refusal boxes and the question before a private chat.
const char kCaption[] = "提示";
// Bytes of a nickname the clipboard takes.
constexpr int kCopiedNameBytes = 32;

// Sub-menu 2's information lines, by position.
enum {
    // The gaps at 3 and 7 are menu positions that FillPlayerMenu leaves as the menu resource has
    // them.
    LINE_NAME = 0,
    LINE_SCORE = 1,
    LINE_SILVER = 2,
    LINE_BRANCH = 4,
    LINE_SPEED = 5,
    LINE_RATES = 6,
    LINE_STATE = 8
};

const char *BranchText(WORD branch)
{
    // Any other branch value, 0 included, reads as an ordinary user.
    switch (branch) {
    case 2: return "江苏碧川汇通用户";
    case 3: return "新疆岚峪网用户";
    default: return "常规用户";
    }
}

}  // namespace

// Copies the selected row's record into m_menuUser before the menu opens, and the command handlers
// work from that copy. The row may change or go while the menu is up, and the command still
// concerns the user who was clicked. A click with no selected row clears m_bMenuUser, so an
// earlier user is not acted on.
void CUserList::OnRowRClick(NMHDR *, LRESULT *pResult)
{
    *pResult = 0;
    const GS_UserData *u = RowUser(GetNextItem(-1, LVNI_SELECTED));
    m_bMenuUser = u != nullptr;
    if (u)
        m_menuUser = *u;
    if (!u || !m_menu.GetSafeHmenu())
        return;
    POINT at{};
    ::GetCursorPos(&at);
    const Wirefold2::GameServerClient *client = Client();
    // The game master's menu takes precedence over table mode; a null client counts as not being
    // one.
    const int which = client && client->IAmGM() ? SUBMENU_GM : m_bTableMode ? SUBMENU_TABLE : SUBMENU_PLAYER;
    CMenu *popup = m_menu.GetSubMenu(which);
    if (!popup)
        return;
    if (which == SUBMENU_PLAYER)
        FillPlayerMenu(*popup);
    // The choice comes back to this window as a command message, which the message map hands to
    // the handlers below.
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

void CUserList::FillPlayerMenu(CMenu &menu) const
{
    const GS_UserData &u = m_menuUser;
    // Widened to signed 64 bits before subtracting, so counts that do not add up cannot wrap: 10
    // games, 6 wins and 5 losses give -1.
    const long long draws = static_cast<long long>(u.dwGames) - u.dwWin - u.dwLoss;
    CString lines[LINE_STATE + 1];
    lines[LINE_NAME].Format("用户名:%s  用户ID:%d", u.szNickName, static_cast<int>(u.dwUserID));
    lines[LINE_SCORE].Format("积分:%d,赢:%d,输:%d,平:%lld", static_cast<int>(u.lScore), static_cast<int>(u.dwWin),
                             static_cast<int>(u.dwLoss), draws);
    CString silver;
    // In a money game the score field holds the silver, the same swap CompareColumn makes when it
    // sorts.
    silver.Format("%d", static_cast<int>(IsMoneyGame() ? u.lScore : u.lSilver));
    lines[LINE_SILVER].Format("银子:%s 两  单击复制该用户用户名", silver.GetString());
    lines[LINE_BRANCH].Format("用户类别: %s", BranchText(u.wBranch));
    lines[LINE_SPEED].Format("网速:%d   逃跑率:%d%c", u.wNetSpeed, u.bEscapeRate, '%');
    // The test on dwGames matters: with 0 games, 3 wins and 1 loss UserGamesWinRate alone would
    // give 75, while the line shows 0.
    lines[LINE_RATES].Format("胜率:%d%c   掉线率:%d%c", u.dwGames ? UserGamesWinRate(u) : 0, '%', u.bDropRate, '%');
    if (u.IsPlaying())
        lines[LINE_STATE].Format("在%d桌游戏", u.wTableID);
    else if (u.IsWatcher())
        lines[LINE_STATE].Format("在%d桌旁观", u.wTableID);
    else if (u.wTableID)
        lines[LINE_STATE].Format("在%d桌等待", u.wTableID);
    else
        lines[LINE_STATE] = "空闲中......";
    // All these lines carry ID_COPY_NAME, so a click on any of them copies the nickname.
    for (int pos : {LINE_NAME, LINE_SCORE, LINE_SILVER, LINE_BRANCH, LINE_SPEED, LINE_RATES, LINE_STATE})
        menu.ModifyMenu(static_cast<UINT>(pos), MF_BYPOSITION | MF_STRING, ID_COPY_NAME, lines[pos]);
}

void CUserList::ShowRefusal(const char *text) { MessageBox(text, kCaption, MB_OK); }

void CUserList::OnCopyName()
{
    if (m_bMenuUser)
        PutTextOnClipboard(m_hWnd, m_menuUser.szNickName, kCopiedNameBytes);
}

// Sends the hall's table grid to the seat of a playing user. The message is posted, so the handler
// returns before the grid moves.
void CUserList::OnWatch()
{
    if (!m_bMenuUser || !m_menuUser.IsPlaying() || !m_pCreator || !m_pCreator->m_pWndHall)
        return;
    const HWND hall = m_pCreator->m_pWndHall->GetSafeHwnd();
    const HWND grid = hall ? ::GetDlgItem(hall, CWndGameHall::IDC_HALLVIEW) : nullptr;
    if (grid)
        ::PostMessage(grid, WM_GOTO_SEAT, m_menuUser.wTableID, m_menuUser.bStation);
}

void CUserList::OnPrivateChat()
{
    if (!m_bMenuUser)
        return;
    // Any table number asks first, so users who wait or watch are covered as well as those who
    // play.
    if (m_menuUser.wTableID) {
        CString ask;
        ask.Format("%s当前正玩游戏，他/她不能马上看到消息。\n确定要发送消息?", m_menuUser.szNickName);
        if (MessageBox(ask, kCaption, MB_OKCANCEL) != IDOK)
            return;
    }
    SetActiveWindow();
    if (m_pCreator && m_pCreator->m_param.pPrivateChatMgr)
        m_pCreator->m_param.pPrivateChatMgr->Open(m_pCreator, m_menuUser);
}

void CUserList::OnInvite()
{
    if (!m_bMenuUser)
        return;
    const GS_UserData &u = m_menuUser;
    // The first test that matches gives the text, so the order counts. My table 0 is checked
    // before the tables are compared; otherwise two users without a table, both 0, would be
    // reported as sitting together.
    const char *refusal = nullptr;
    if (m_me.IsPlaying())
        refusal = "正在游戏中，不允许发送邀请信息！";
    else if (IsMine(u.dwUserID))
        refusal = "对不起，您不能邀请自己！";
    else if (m_me.wTableID == 0)
        refusal = "对不起，您还没有坐下来，无法邀请他人。";
    else if (u.IsPlaying())
        refusal = "该用户当前正在游戏，不能发送邀请信息！";
    else if (u.wTableID == m_me.wTableID)
        refusal = "此用户已与您同桌，不能再接受邀请！";
    else if (m_pCreator && std::strstr(m_pCreator->m_param.serverData.szName, "[AM]"))
        refusal = "本比赛服务器不能发送邀请信息！";
    if (refusal) {
        ShowRefusal(refusal);
        return;
    }
    if (Wirefold2::GameServerClient *client = Client())
        client->SendMsg_Invite(u.dwUserID);
}

void CUserList::OnAddFriend()
{
    if (!m_bMenuUser || IsMine(m_menuUser.dwUserID))
        return;
    const DWORD id = m_menuUser.dwUserID;
    CDlgMain *main = m_pCreator ? m_pCreator->m_param.pDlgMain : nullptr;
    // The messenger service's add-friend request goes out first (it does
    // nothing without the messenger).
    if (HttpKellixRequest *request = main ? main->GetKellixRequest() : nullptr) {
        // An id has at most 10 digits, so 16 bytes hold it with its terminator.
        char myId[16];
        char friendId[16];
        std::snprintf(myId, sizeof myId, "%lu", static_cast<unsigned long>(m_me.dwUserID));
        std::snprintf(friendId, sizeof friendId, "%lu", static_cast<unsigned long>(id));
        request->AddFriend(myId, m_pCreator->m_param.password, friendId);
    }
    // Friends and blacklisted users stop here, after the messenger request has gone out but before
    // the main server is asked.
    if (UserRelation(m_me, id) != USER_RELATION_NONE)
        return;
    if (m_me.bFriendCount >= Wirefold2::kMaxFriends) {
        ShowRefusal("您的好友已经满了，请先删除不常用的好友。");
        return;
    }
    if (Wirefold2::MainServerClient *server = main ? main->GetMSClient() : nullptr)
        server->AddFriend(id);
}

void CUserList::OnGmCommand(UINT id)
{
    Wirefold2::GameServerClient *client = Client();
    if (!client || !m_bMenuUser)
        return;
    switch (id) {
    case ID_GM_KICK: client->KickUser(m_menuUser.dwUserID); break;
    case ID_GM_CUT: client->CutUser(m_menuUser.dwUserID); break;
    case ID_GM_MUTE: client->JinYan(m_menuUser.dwUserID); break;
    // Ends the game of a whole table, the one in the copied record, where the other commands take
    // the user's id.
    case ID_GM_END_GAME: client->EndGame(m_menuUser.wTableID); break;
    default: break;
    }
}
