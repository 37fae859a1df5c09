// The game dialog's part of the game-server notifications: the table list in
// its right frame, the table's lines and chat, and the countdown that takes
// a player who keeps the others waiting out of the table. Every code then
// goes on, unchanged, to the play window.
#include <cstring>
#include <string>

#include "DlgGame.h"
#include "EscapeHtml.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "WndGame.h"

using namespace Wirefold2;

namespace {

// The colour of the table's "【提示】" lines.
constexpr BYTE kTipR = 0, kTipG = 103, kTipB = 153;

std::string Nick(const GS_UserData &user)
{
    const CString nick(user.szNickName, static_cast<int>(strnlen(user.szNickName, sizeof user.szNickName)));
    return static_cast<const char *>(EscapeHtml(nick));
}

}  // namespace

LRESULT CDlgGame::OnGsClientNotify(WPARAM wParam, LPARAM lParam) { return OnClientMsg(wParam, lParam); }

long CDlgGame::OnClientMsg(WPARAM code, LPARAM data)
{
    if (m_pCreator && GetClient())
        OnTableMsg(code, data);
    if (m_pWndGame && m_pWndGame->GetSafeHwnd())
        m_pWndGame->PostMessage(WM_GSCLIENT_NOTIFY, code, data);
    return 0;
}

void CDlgGame::OnTableMsg(WPARAM code, LPARAM data)
{
    GameServerClient *client = GetClient();
    const WORD myTable = client->GetMyRoomID();
    // The datum is a user record for these codes only (a table number for
    // GSC_ROOM_USERS, nothing for most others).
    const bool withRecord = code == GSC_TABLE_USER_STATE || code == GSC_TABLE_USER_COMEIN ||
                            code == GSC_TABLE_USER_LEFT || code == GSC_USER_CHANGED || code == GSC_TABLE_USER_CUT ||
                            code == GSC_TABLE_USER_BACK;
    auto *user = withRecord ? reinterpret_cast<const GS_UserData *>(data) : nullptr;
    const bool atMyTable = user && myTable != 0 && user->wTableID == myTable;
    const auto tip = [&](const std::string &text) { AddChat(text.c_str(), kTipR, kTipG, kTipB); };

    switch (code) {
    case GSC_COMEINROOM_OK:
        RebuildTableList();
        CheckReady();
        break;
    case GSC_MYDATA_CHANGED:
        UpdateTableRow(client->GetMyUserData());
        m_nReadyCountdown = -1;
        break;
    case GSC_TABLE_USER_STATE:
        UpdateTableRow(user);
        CheckReady();
        break;
    case GSC_TABLE_USER_COMEIN:
        if (atMyTable) {
            if (user->IsWatcher()) {
                const CString watched = GetUserNameA(user->bStation);
                tip("【提示】用户 " + Nick(*user) + " 进来旁观 " + static_cast<const char *>(EscapeHtml(watched)) +
                    " 。");
            } else {
                tip("【提示】用户 " + Nick(*user) + " 进来了。");
            }
        }
        UpdateTableRow(user);
        break;
    case GSC_TABLE_USER_LEFT:
        if (user)
            tip("【提示】用户 " + Nick(*user) + " 离开了。");
        UpdateTableRow(user);
        // Somebody leaving may end the wait, or begin it.
        CheckReady();
        break;
    case GSC_ROOM_CHAT: DrainTableChat(); break;
    case GSC_USER_CHANGED:
        if (atMyTable)
            UpdateTableRow(user);
        break;
    case GSC_LEFTROOM_OK: RebuildTableList(); break;
    case GSC_ROOM_USERS: {
        const int table = static_cast<int>(data);
        if (table < 1 || table > client->GetRoomNums() || table != myTable)
            break;
        client->LockRoomData();
        for (int seat = 1; seat <= GS_GAMEROOM_MAXUSERS; ++seat)
            if (const GS_UserData *seated = GetUserData(seat)) {
                UpdateTableRow(seated);
                RefreshShownUser(seated);
            }
        client->UnlockRoomData();
        break;
    }
    case GSC_TABLE_USER_CUT:
        if (atMyTable)
            tip("【提示】用户 " + Nick(*user) + " 掉线......");
        UpdateTableRow(user);
        break;
    case GSC_TABLE_USER_BACK:
        if (atMyTable)
            tip("【提示】用户 " + Nick(*user) + " 掉线回来了......");
        UpdateTableRow(user);
        break;
    default: break;
    }
}

void CDlgGame::CheckReady()
{
    GameServerClient *client = GetClient();
    if (!m_pCreator || !client)
        return;
    const GS_UserData *me = client->GetMyUserData();
    const WORD table = client->GetMyRoomID();
    bool waitingForMe = false;
    if (!me->IsReady() && !me->IsWatcher() && table >= 1 && table <= client->GetRoomNums()) {
        int seated = 0, ready = 0;
        client->LockRoomData();
        // The table record is packed: its seats are read one by one, never
        // bound as references.
        if (const GSC_RoomData *room = client->GetRoomData(table))
            for (int seat = 0; seat < GS_GAMEROOM_MAXUSERS; ++seat)
                if (const GS_UserData *u = room->pUser[seat]) {
                    ++seated;
                    ready += u->IsReady();
                }
        client->UnlockRoomData();
        waitingForMe = seated >= client->GetStartUserNums() && ready == seated - 1;
    }
    // The count starts when the others are first all ready and stops as soon
    // as that no longer holds.
    if (!waitingForMe)
        m_nReadyCountdown = -1;
    else if (m_nReadyCountdown < 0)
        m_nReadyCountdown = READY_TICKS;
}

CString CDlgGame::GetUserNameA(int seat)
{
    CString name;
    GameServerClient *client = GetClient();
    if (!client || seat < 1 || seat > GS_GAMEROOM_MAXUSERS)
        return name;
    client->LockRoomData();
    if (const GS_UserData *user = GetUserData(seat))
        name = CString(user->szNickName, static_cast<int>(strnlen(user->szNickName, sizeof user->szNickName)));
    client->UnlockRoomData();
    return name;
}

GS_UserData *CDlgGame::GetUserData(int seat)
{
    GameServerClient *client = GetClient();
    if (!client || seat < 1 || seat > GS_GAMEROOM_MAXUSERS)
        return nullptr;
    const WORD table = client->GetMyRoomID();
    if (table < 1 || table > client->GetRoomNums())
        return nullptr;
    client->LockRoomData();
    GSC_RoomData *room = client->GetRoomData(table);
    GS_UserData *user = room ? room->pUser[seat - 1] : nullptr;
    client->UnlockRoomData();
    return user;
}
