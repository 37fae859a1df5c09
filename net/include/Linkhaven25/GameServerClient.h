// The game-server client of both halls. A game module makes it through its
// creator (and may derive from it); the hall connects it (Init), logs in
// (LoginEx) and from then on every event of the game server is posted to the
// bound window as (message, code, value) with the codes below.
//
// Tables ("rooms") and seats ("stations") are numbered from 1. Users, tables
// and the notice list live in the client: read them between the matching
// Lock and Unlock (the locks are re-entrant; users and tables share one).
// A record that a posted notification points at stays valid for the life of
// the client (a user who leaves keeps his record object; the notice and
// match-notice records are kept at least 60 s), so the handlers that read it
// later on the UI thread always find it. Chat, private messages, leaving
// users, props and game data are queued and drained by the Get... calls.
#pragma once

#include <netinet/in.h>

#include <memory>
#include <mutex>
#include <vector>

#include "Linkhaven25/BaseUserData.h"
#include "Linkhaven25/GameServerData.h"
#include "Linkhaven25/GoodsModule.h"
#include "Linkhaven25/TCPClient.h"
#include "win32/WinTypes.h"

class ZThreadSystem;

namespace Wirefold2 {

// Notification codes (WPARAM) and what LPARAM carries.
enum GSClientNotify : DWORD {
    GSC_CLOSED = 3,                      // the connection is gone (also after Release); 0
    GSC_LOGIN_OK = 0x40040000,           // logged in; the lists are in; 0
    GSC_DISCONNECT = 0x40040001,         // the server or the network ended the connection (not after Release); 0
    GSC_USER_COMEIN = 0x40040002,        // a user came onto the server; his record
    GSC_COMEINROOM_FAIL = 0x40040004,    // my come-in request was refused; the reason (GSComeInFail)
    GSC_COMEINROOM_OK = 0x40040005,      // my seat or watch place was granted; 0
    GSC_USER_SEAT = 0x40040006,          // a user sat down or started watching; his record
    GSC_COMEIN_ERROR = 0x40040007,       // a come-in request with an impossible table or seat was not sent; 0
    GSC_MYDATA_CHANGED = 0x40040008,     // my record changed (state, data); 0
    GSC_USER_UPDATE = 0x40040009,        // a user's shown value changed (SendShow); his record
    GSC_TABLE_USER_STATE = 0x4004000a,   // a user of my table changed ready / playing; his record
    GSC_TABLE_USER_COMEIN = 0x4004000b,  // a user came to my table (seat or watch); his record
    GSC_USER_STATE = 0x4004000d,         // a user's table, seat or state changed; his record
    GSC_TABLE_USER_LEFT = 0x4004000e,    // a user left my table; his record
    GSC_HALL_CHAT = 0x4004000f,          // hall chat queued (GetChatData); 1 when also meant for the notice line
    GSC_ROOM_CHAT = 0x40040010,          // table chat queued (GetRoomChatData); 0
    GSC_USER_LEFT = 0x40040011,          // a user left the server (GetUserLeftData); 0
    GSC_USER_CHANGED = 0x40040012,       // a user's data changed (score, coins, rights, mute); his record
    GSC_PRIVATE_CHAT = 0x40040013,       // a private message queued (GetPrivateChatData); 0
    GSC_LEFTROOM_OK = 0x40040014,        // I left my table; 0
    GSC_KICKED = 0x40040015,             // I was removed from a table (CanComeInRoom refuses it a while); the table
    GSC_MUTED = 0x40040016,              // a game master muted (1) or unmuted (0) me
    GSC_GM_REMIND = 0x40040017,          // a game master's message (GetGMID, GetGMRemind); 0
    GSC_GAME_DATA = 0x40040018,          // game data for the play window queued (GetGameData); the sender's seat
    GSC_LOGIN_FAIL = 0x40040019,         // login refused: 1 not allowed (account, password), 2 score too low
    GSC_GAME_START = 0x4004001a,         // the game of my table started; the table
    GSC_INVITE = 0x4004001b,             // an invitation to the inviter's table; the inviter's record
    GSC_GET_SRVINFO = 0x4004001c,        // the server's information (tables, seats, mode) is in; 0
    GSC_GET_USERLIST = 0x4004001d,       // the user list is in; 0
    GSC_GAME_END = 0x4004001e,           // the game of my table ended; the table
    GSC_SERVER_FULL = 0x4004001f,        // login refused: the server is full; 0
    GSC_INVITE_ANSWER = 0x40040020,      // the answer to my invitation (GetInviteAnswerUser); 1 accepted, 0 declined
    GSC_NO_RIGHT = 0x40040021,       // the server refused a request for lack of the right (login, seat, moderation); 0
    GSC_GOODS_CHANGED = 0x40040023,  // the shop or my goods changed; 0
    GSC_MYDATA_CHANGED_EX = 0x40040024,  // posted with GSC_MYDATA_CHANGED; 0
    GSC_ROOM_USERS = 0x4004002a,         // the users or flags of a table changed; the table
    GSC_ROOM_USERS_EX = 0x4004002b,      // posted with GSC_ROOM_USERS; the table
    GSC_TABLE_USER_CUT = 0x4004002c,     // a seated user dropped; his seat is held; his record
    GSC_TABLE_USER_BACK = 0x4004002d,    // a dropped user came back to his seat; his record
    GSC_USER_REMOVED = 0x4004002e,       // a user left the server; his id
    GSC_MATCH_NOTICE = 0x4004002f,       // a match notice; the GSC_MatchNotice record
    GSC_USER_ENTER = 0x40040032,         // a user came onto the server; his id
    GSC_TABLE_USER_LEAVE = 0x40040034,   // a user left my table; his id
    GSC_USER_SCORE = 0x40040035,         // a user's game results changed; his id
    GSC_USER_GOODS = 0x40040036,         // a user's coins changed (goods); his id
    GSC_PAIR_TIMEOUT = 0x4004003d,       // the queue found no partners in time; 0
    GSC_QUEUE_LEFT = 0x4004003e,         // I left the queue; 0
    GSC_MYDATA_UPDATE = 0x4004003f,      // posted with GSC_MYDATA_CHANGED after a data change; 0
    GSC_GAME_OVER = 0x40040050,          // auto-pairing rooms: the game ended and the table is cleared; 0
    GSC_USER_PLACED = 0x40040051,        // the queue seated a user; his id
    GSC_VERSION_LOW = 0x40040052,        // login refused: this module's version is too old; 0
    GSC_SYS_NOTICE = 0x40040055,         // a system notice; the GSC_SysNotice node of the notice list
    GSC_QUEUE_WAIT = 0x40040056,         // queued; the number of users still missing
    GSC_ROUND_DONE = 0x40040058,         // match rooms: my round of games is complete; 0
    GSC_PROP_USED = 0x40040065,          // props used (GoodsModule::GetUsedProp); 1
};


// The users of a game server.
class GSC_UserDataManage {
public:
    virtual ~GSC_UserDataManage() = default;
    void LockUserList() const { m_listLock.lock(); }
    void UnlockUserList() const { m_listLock.unlock(); }
    // The user with this id, or null (takes the lock for the look-up; keep it
    // locked while reading the record if the client runs).
    GS_UserData *FindUser(DWORD userId);
    // Walk: *pos starts at 0; returns the user at *pos and advances it; after
    // the last user *pos comes back 0. Null when there is no user at *pos.
    GS_UserData *GetUser(int *pos);
    int GetUserNums() const;

protected:
    mutable std::recursive_mutex m_listLock;
    virtual GS_UserData *ListFind(DWORD userId) = 0;
    virtual GS_UserData *ListAt(int index) = 0;
    virtual int ListCount() const = 0;
};

// The game module's channel: what a play window does at its table.
class GSC_GameModule {
public:
    virtual ~GSC_GameModule() = default;
    void LeftRoom();  // leave my table
    void SendReady(BOOL ready = TRUE);
    // Game data to the others at my table (players and watchers); at most
    // GS_GAMEDATA_MAX bytes. False when not at a table or too long.
    BOOL SendGameData(const void *data, int size);
    // Drains the game data of the others: 0 while a record was copied.
    long GetGameData(GSC_GameData *out);
    // Ends the running game of my table: the winner's seat, 0 for a draw.
    void SendGameEnd(int winnerStation);
    // The screen position of a seat as seen from my own seat (my seat is 0).
    int StationToLocal(int station);

protected:
    virtual void ModuleLeave() = 0;
    virtual void ModuleReady(BOOL ready) = 0;
    virtual BOOL ModuleSend(const void *data, int size) = 0;
    virtual long ModuleReceive(GSC_GameData *out) = 0;
    virtual void ModuleEnd(int winnerStation) = 0;
    virtual int ModuleStationToLocal(int station) = 0;
};

// The system notices the server sent, in arrival order. Walk and change it
// only between Lock and Unlock.
class GSC_NoticeList {
public:
    void Lock() const { m_lock.lock(); }
    void Unlock() const { m_lock.unlock(); }
    int GetCount() const;
    GSC_SysNotice *GetHead();
    GSC_SysNotice *GetNext(const GSC_SysNotice *node);
    // Takes the node off the list (the count drops; the node is kept for
    // reuse). False when it is not on the list.
    bool Remove(GSC_SysNotice *node);

    // Library side.
    GSC_SysNotice *Add(const GSC_SysNotice &notice);
    void Clear();

private:
    struct Node {
        GSC_SysNotice rec{};
        bool linked = false;
        DWORD number = 0;
        unsigned long long freedAt = 0;  // ms clock when it left the list
    };
    mutable std::recursive_mutex m_lock;
    std::vector<std::unique_ptr<Node>> m_nodes;
    std::vector<Node *> m_order;  // linked nodes, oldest first
    void Relink();
};

class GameServerClient : public ZNet2::TCPClient, public GSC_UserDataManage, public GSC_GameModule, public GoodsModule {
public:
    // Bound to the window and message that receive the notifications; `me`
    // is my account record from the main server (name and id for LoginEx).
    GameServerClient(HWND hWnd, UINT uMsg, const BaseUserData *me = nullptr);
    // The modular form: a second window and message that also receive
    // GSC_LOGIN_OK and GSC_CLOSED.
    GameServerClient(HWND hWnd, UINT uMsg, HWND hWnd2, UINT uMsg2);
    ~GameServerClient() override;
    GameServerClient(const GameServerClient &) = delete;
    GameServerClient &operator=(const GameServerClient &) = delete;

    // As MainServerClient::Init: blocks until connected (0) or failed (E_FAIL).
    // Init again reconnects the same object.
    virtual long Init(ZThreadSystem *threads, const sockaddr_in *server, DWORD proxyType, const sockaddr_in *proxy,
                      const char *proxyUser, const char *proxyPassword);
    // Stand-alone play without a server: one table, me on seat 1.
    virtual long Init_NoClient();
    // Logs in with my account's name and this password.
    virtual void LoginEx(const char *password);
    virtual void LoginEx(const char *name, const char *password);
    void SetUserData(const BaseUserData &me);

    // Ends the connection; GSC_CLOSED follows (once per connection).
    void Release() override;
    void Wait_Release() override;
    bool IsConnected() const override;
    // The module's own close: leaves the table and the server.
    virtual void Close();

    bool IsLoginOK() const;
    // The login-status text the server gave (empty: none); SetLoginInfo
    // replaces it (null or "" clears it).
    const char *GetLoginStatu() const { return m_loginStatus; }
    void SetLoginInfo(const char *text);

    // The version this module reports at login (the creator's server version).
    DWORD m_dwVersion = 0;
    void SetVersion(DWORD v) { m_dwVersion = v; }
    DWORD GetVersion() const { return m_dwVersion; }

    // Server information (after GSC_GET_SRVINFO).
    int GetRoomNums() const;
    int GetRoomMaxUserNums() const;
    int GetStartUserNums() const;  // players needed for a game to start
    int GetRoomMode() const;       // 0 free seats; 3, 4 one-table rooms
    bool IsMatch() const;
    BYTE GetArenaTableNum() const;
    int GetCurrencyKind() const;  // 0 score, 1 game coins, 2 E-coins
    // The server plays for coins (any currency but the score).
    bool IsMoneyGame() const { return GetCurrencyKind() != 0; }
    DWORD GetMatchServerID() const;
    bool HasSafeRoomManager() const;  // the tables exist

    // Tables: the record of table n (1..GetRoomNums), or null.
    void LockRoomData() const { m_listLock.lock(); }
    void UnlockRoomData() const { m_listLock.unlock(); }
    GSC_RoomData *GetRoomData(int table);
    // False when I was removed from this table lately (or it does not exist).
    BOOL CanComeInRoom(int table);
    // Sit down (seat 0 = any free seat) or watch an occupied seat; leaving my
    // current table first. FALSE when not sent (GSC_COMEIN_ERROR is posted).
    BOOL ComeInRoom(int table, int station);
    void LeftRoom();
    void ServiceCutClient() { LeftRoom(); }
    // The server picks a table (0: any; else a preferred one) and a seat.
    void AutoSitDown(int table);
    void Quene(bool on);
    // Sends my table rules (the rule fields of my record).
    void Config();
    WORD GetMyRoomID();
    BYTE GetMyStation();
    BOOL RoomStationIsValid(int table, int station);
    // My table plays.
    BOOL IsPlaying();

    // Users.
    GS_UserData *GetMyUserData() { return &m_me; }
    // My rights make me a game master (0x80, or the 0x800000 of the
    // hidden masters).
    bool IAmGM() const;
    // Drains the users that left: 0 while a record was copied into *out.
    long GetUserLeftData(GS_UserData *out);

    // Chat. CanChat: I hold the chat right and am not muted.
    BOOL CanChat();
    void SendChatData(const char *text, BYTE r, BYTE g, BYTE b);
    void SendRoomChatData(const char *text, BYTE r, BYTE g, BYTE b);
    void SendPrivateChatData(const char *text, DWORD toUserId, BYTE r, BYTE g, BYTE b);
    long GetChatData(_GS_Hall_UserChat *out);
    long GetRoomChatData(_GS_Hall_UserChat *out);
    long GetPrivateChatData(_GS_Private_Chat *out);
    // "nickname 说：text" (the text alone for the system) into buf, cut to
    // fit without splitting a character; returns its length.
    int BuildChatString(const _GS_Hall_UserChat *chat, char *buf, int size);

    // Moderation (the server checks the rights; GSC_NO_RIGHT answers a refusal).
    void KickUser(DWORD userId);
    void KickUser(const GS_UserData *user)
    {
        if (user)
            KickUser(user->dwUserID);
    }
    void CutUser(DWORD userId);
    void CutUser(const GS_UserData *user)
    {
        if (user)
            CutUser(user->dwUserID);
    }
    void JinYan(DWORD userId, BOOL mute = TRUE);
    void JinYan(const GS_UserData *user, BOOL mute = TRUE)
    {
        if (user)
            JinYan(user->dwUserID, mute);
    }
    void EndGame(int table);
    DWORD GetGMID() const { return m_gmId; }
    const char *GetGMRemind() const { return m_gmRemind; }

    void SendMsg_Invite(DWORD userId);
    void SendMsg_Invite(const GS_UserData *user)
    {
        if (user)
            SendMsg_Invite(user->dwUserID);
    }
    void SendMsg_InviteReply(DWORD inviterId, BOOL accept);
    DWORD GetInviteAnswerUser() const { return m_inviteAnswerUser; }
    void SendShow(int value);
    // Kind 10: a line for myself in my table chat (the server echoes it);
    // kind 1: a system notice to the server (game masters); 100 + t: a
    // match notice of type t (game masters).
    void SendNotify(int kind, const char *text);

    GSC_NoticeList *GetNoticeList() { return &m_notices; }
    GoodsModule *GetGoodsModule() { return this; }
    GSC_GameModule *GetGameModule() { return this; }

    struct Impl;

protected:
    GS_UserData *ListFind(DWORD userId) override;
    GS_UserData *ListAt(int index) override;
    int ListCount() const override;
    void ModuleLeave() override { LeftRoom(); }
    void ModuleReady(BOOL ready) override;
    BOOL ModuleSend(const void *data, int size) override;
    long ModuleReceive(GSC_GameData *out) override;
    void ModuleEnd(int winnerStation) override;
    int ModuleStationToLocal(int station) override;
    void GoodsSend(DWORD toUserId, WORD kind, WORD goodsId, WORD count) override;
    ShopGoods *GoodsFind(WORD goodsId, WORD kind) override;
    int GoodsCount() override;
    ShopGoods *GoodsAt(int index) override;
    long GoodsUsedProp(_UserUseProp *out) override;
    // The tables the Get... calls read (under the table lock) and the two
    // table requests: the server's unless a client without a server (a
    // test's) gives its own. RoomAt: table 1..RoomCount, or null.
    virtual int RoomCount() const;
    virtual int RoomSeats() const;
    virtual GSC_RoomData *RoomAt(int table);
    // Sent once ComeInRoom has checked the pair.
    virtual void SendComeIn(int table, int station);
    virtual void SendLeave();

private:
    friend struct Impl;
    HWND m_hWnd;
    UINT m_uMsg;
    HWND m_hWnd2 = nullptr;
    UINT m_uMsg2 = 0;
    GS_UserData m_me{};
    GSC_NoticeList m_notices;
    char m_loginStatus[1025] = {};
    char m_gmRemind[256] = {};
    DWORD m_gmId = 0;
    DWORD m_inviteAnswerUser = 0;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace Wirefold2
