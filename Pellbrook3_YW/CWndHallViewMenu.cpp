// CWndHallView: the right-click menus of a seated player (the player menu,
// or the game masters' one) and their commands, which act on the player of
// the selected seat.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ClipboardText.h"
#include "CWndHallView.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HttpKellixRequest.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/MainServerClient.h"
#include "SeatRules.h"
#include "UserTips.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

constexpr char kPrompt[] = "提示";
constexpr char kFriendsFull[] = "您的好友已经满了，请先删除不常用的好友。";
// These two frame the nickname in the first item of the player menu.
constexpr char kNamePrefix[] = "昵称:";
constexpr char kNameSuffix[] = "  单击复制";
// The nickname field's text.
constexpr int kNickBytes = sizeof(GS_UserData::szNickName) - 1;


// The messenger service's friend request (my id, my password, the player's
// id); without the messenger it does nothing.
void MessengerAddFriend(CDlgMain *main, const char *myId, const char *friendId, const char *password)
{
    // The request takes the password before the friend's id, this function after it. All three are
    // plain strings, so a swap would compile unnoticed.
    if (HttpKellixRequest *request = main ? main->GetKellixRequest() : nullptr)
        request->AddFriend(myId, password, friendId);
}

}  // namespace

// Repaints to learn which seat is under the pointer, stores an occupied one as the selection and
// opens the menu for it. The commands read the selection and not the hover pair, which each
// repaint finds anew while the pointer wanders over the menu.
void CWndHallView::OnRButtonDown(UINT nFlags, CPoint point)
{
    m_nMouseX = point.x;
    m_nMouseY = point.y;
    Repaint();
    if (m_pTips)
        m_pTips->Hide();
    CZSplitterWnd::OnRButtonDown(nFlags, point);
    GameServerClient *client = Client();
    const long table = m_nHoverTable;
    const long seat = m_nHoverSeat;
    // The seat becomes an index into the record's players, so zero and values over the table's
    // size stop here.
    if (!client || table < 1 || table > m_nTables || seat < 1 || seat > std::min<long>(m_nMaxUsers, MAX_SEATS))
        return;
    // Only these copies leave the lock. The pop-up waits for the user, and neither the lock nor a
    // pointer into the room data may be held that long.
    bool occupied = false;
    bool master = false;
    CString nick;
    client->LockRoomData();
    // Checked once more against the client's own count under the lock; m_nTables is only the
    // number the grid was last given.
    const GSC_RoomData *room = table <= client->GetRoomNums() ? client->GetRoomData(static_cast<int>(table)) : nullptr;
    if (const GS_UserData *user = room ? room->pUser[seat - 1] : nullptr) {
        occupied = true;
        nick = SeatNickName(*user);
        // The rights are those of the user at this machine, not of the player clicked on.
        master = (client->GetMyUserData()->dwRights & GSR_GM) != 0;
    }
    client->UnlockRoomData();
    if (!occupied)
        return;
    // Set only for an occupied seat; a click on an empty one keeps the earlier selection.
    m_nSelTable = table;
    m_nSelSeat = seat;
    CMenu *menu = m_menu.GetSubMenu(master ? GM_SUBMENU : PLAYER_SUBMENU);
    if (!menu)
        return;
    // The item is rewritten at each opening, since the menu is kept and would still show the last
    // player's name. The game masters' menu is used as loaded.
    if (!master)
        menu->ModifyMenu(0, MF_BYPOSITION | MF_STRING, ID_COPY_NAME, CString(kNamePrefix) + nick + kNameSuffix);
    // The pop-up is placed on the screen.
    CPoint at = point;
    ClientToScreen(&at);
    menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, at.x, at.y, this);
}

// Copies the player who sits in the selected seat now, who may differ from the one there when the
// menu opened. If the seat has become empty or the table is out of range, the result is false, the
// argument stays untouched and the command does nothing. The copy lets the commands work on
// without the lock.
bool CWndHallView::SelectedOccupant(GS_UserData &user)
{
    GameServerClient *client = Client();
    if (!client || m_nSelSeat < 1 || m_nSelSeat > std::min<long>(m_nMaxUsers, MAX_SEATS))
        return false;
    bool found = false;
    client->LockRoomData();
    const GSC_RoomData *room = m_nSelTable >= 1 && m_nSelTable <= client->GetRoomNums()
                                   ? client->GetRoomData(static_cast<int>(m_nSelTable))
                                   : nullptr;
    if (const GS_UserData *occupant = room ? room->pUser[m_nSelSeat - 1] : nullptr) {
        user = *occupant;
        found = true;
    }
    client->UnlockRoomData();
    return found;
}

void CWndHallView::OnCopyName()
{
    GS_UserData user{};
    if (SelectedOccupant(user))
        PutTextOnClipboard(GetSafeHwnd(), SeatNickName(user), kNickBytes);
}

// Takes the same way as a left click; SitDown decides from the state of the seat what happens.
void CWndHallView::OnWatch() { SitDown(m_nSelTable, m_nSelSeat); }

void CWndHallView::OnPrivateChat()
{
    GS_UserData user{};
    // The player is looked up last, so without a chat manager the room data is not locked at all.
    if (m_pCreator && m_pCreator->m_param.pPrivateChatMgr && SelectedOccupant(user))
        m_pCreator->m_param.pPrivateChatMgr->Open(m_pCreator, user);
}

void CWndHallView::OnInvite()
{
    GameServerClient *client = Client();
    GS_UserData user{};
    if (!client || !SelectedOccupant(user))
        return;
    client->LockRoomData();
    const GS_UserData me = *client->GetMyUserData();
    const GSC_RoomData *mine = me.wTableID ? client->GetRoomData(me.wTableID) : nullptr;
    const bool myTablePlays = mine && mine->bPlaying;
    client->UnlockRoomData();
    // A null refusal means the invitation may go out. The box opens after the unlock, as it waits
    // for the user.
    if (const char *refusal = InviteRefusal(me, myTablePlays, user, m_bAMServer)) {
        ::MessageBox(GetSafeHwnd(), refusal, kPrompt, MB_OK);
        return;
    }
    client->SendMsg_Invite(user.dwUserID);
}

// Two separate matters: the messenger's request and the friend list of the main server. Each has
// its own rule, fed from the same copy of my data, and neither waits for the other's result.
void CWndHallView::OnAddFriend()
{
    GameServerClient *client = Client();
    GS_UserData user{};
    if (!client || !SelectedOccupant(user))
        return;
    client->LockRoomData();
    const BaseUserData me = client->GetMyUserData()->Base();
    client->UnlockRoomData();
    if (SendsMessengerFriendRequest(me, user.dwUserID)) {
        // Room enough for an id: 32 bits take at most ten digits, plus the closing zero.
        char myId[16];
        char theirId[16];
        std::snprintf(myId, sizeof myId, "%lu", static_cast<unsigned long>(me.dwUserID));
        std::snprintf(theirId, sizeof theirId, "%lu", static_cast<unsigned long>(user.dwUserID));
        MessengerAddFriend(m_pCreator->m_param.pDlgMain, myId, theirId, m_pCreator->m_param.password);
    }
    switch (ChooseFriendStep(me, user.dwUserID)) {
    case FRIEND_NOTHING: break;
    case FRIEND_FULL: ::MessageBox(GetSafeHwnd(), kFriendsFull, kPrompt, MB_OK); break;
    case FRIEND_ADD:
        // Without the main window or its server connection nothing is sent and no message appears.
        if (CDlgMain *main = m_pCreator->m_param.pDlgMain)
            if (MainServerClient *server = main->GetMSClient())
                server->AddFriend(&user.Base());
        break;
    }
}

void CWndHallView::OnKick()
{
    GS_UserData user{};
    // Client() needs no check of its own here: SelectedOccupant is true only if it found a client.
    if (SelectedOccupant(user))
        Client()->KickUser(user.dwUserID);
}

void CWndHallView::OnCut()
{
    GS_UserData user{};
    if (SelectedOccupant(user))
        Client()->CutUser(user.dwUserID);
}

void CWndHallView::OnMute()
{
    GS_UserData user{};
    if (SelectedOccupant(user))
        Client()->JinYan(user.dwUserID, TRUE);
}

// Acts on the table as a whole, so it needs no player in the selected seat and checks the table's
// range itself.
void CWndHallView::OnEndGame()
{
    GameServerClient *client = Client();
    if (client && m_nSelTable >= 1 && m_nSelTable <= client->GetRoomNums())
        client->EndGame(static_cast<int>(m_nSelTable));
}
