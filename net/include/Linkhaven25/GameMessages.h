// The payloads of the game-server frames (0x03xx client -> game server,
// 0x13xx game server -> client). Same rules as Messages.h: each states its
// fields once, and Decode accepts exactly one well-formed message.
#pragma once

#include "Linkhaven25/GameServerData.h"
#include "Linkhaven25/Messages.h"

namespace Wirefold2::wire {

enum GameFrameType : std::uint16_t {
    kGsLogin = 0x0301,
    kGsComeIn = 0x0302,
    kGsLeave = 0x0303,
    kGsAutoSit = 0x0304,
    kGsQueue = 0x0305,
    kGsConfig = 0x0306,
    kGsReady = 0x0307,
    kGsChat = 0x0308,
    kGsPrivateChat = 0x0309,
    kGsKick = 0x030a,
    kGsCut = 0x030b,
    kGsMute = 0x030c,
    kGsEndGame = 0x030d,
    kGsInvite = 0x030e,
    kGsInviteReply = 0x030f,
    kGsShow = 0x0310,
    kGsNotify = 0x0311,
    kGsGameData = 0x0312,
    kGsGameEnd = 0x0313,
    kGsSendGoods = 0x0314,
    kGsBye = 0x0315,

    kGsLoginAnswer = 0x1301,
    kGsServerInfo = 0x1302,
    kGsUserList = 0x1303,
    kGsTables = 0x1304,
    kGsUserCame = 0x1305,
    kGsUserGone = 0x1306,
    kGsUserState = 0x1307,
    kGsTableState = 0x1308,
    kGsComeInFail = 0x1309,
    kGsChatLine = 0x130a,
    kGsPrivateLine = 0x130b,
    kGsKicked = 0x130c,
    kGsEnded = 0x130d,
    kGsRefused = 0x130e,
    kGsGmRemind = 0x130f,
    kGsInvited = 0x1310,
    kGsInviteAnswer = 0x1311,
    kGsSysNotice = 0x1312,
    kGsMatchNotice = 0x1313,
    kGsQueueState = 0x1314,
    kGsGameDataRelay = 0x1315,
    kGsGoods = 0x1316,
    kGsPropUsed = 0x1317,
};

inline constexpr std::size_t kMaxChatLen = 480;
inline constexpr std::size_t kMaxUserListChunk = 200;
inline constexpr std::size_t kMaxTables = 1000;
inline constexpr std::size_t kMaxGoods = 256;

// A GS_UserData on the wire: its BaseUserData, then the game-server fields.
template <class Io>
void GsUserFields(Io &io, GS_UserData &u)
{
    if constexpr (Io::kReading)
        u = GS_UserData{};
    UserFields(io, u.Base());
    io.U16(u.wTableID).U8(u.bStation).U8(u.bStatus).U8(u.bMuted).U16(u.wShow).U32(u.dwSessionGames).I32(u.lGameScore);
}

// Smallest GS user on the wire: fixed fields of the base plus empty strings
// and lists, then the game-server fields.
inline constexpr std::size_t kMinGsUserSize = 80 + 15;

struct GsLogin : Message<GsLogin> {
    std::uint32_t userId = 0, version = 0;
    std::string name, password;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(userId).U32(version).Str(name, kMaxNameLen).Str(password, kMaxNameLen);
    }
};

struct GsComeIn : Message<GsComeIn> {
    std::uint16_t table = 0;  // 0 = any table (AutoSitDown)
    std::uint8_t seat = 0;    // 0 = any seat
    std::string password;     // my table password, for a locked table
    template <class Io>
    void Fields(Io &io)
    {
        io.U16(table).U8(seat).Str(password, 17);
    }
};

// Frames that carry one number: Leave (0), AutoSit (table hint), Queue (on),
// Ready (on), Kick/Cut/Invite (user id), EndGame (table), Show (value),
// GameEnd (winner seat, 0 draw), Bye (0), Kicked (table, seconds),
// Refused (reason), QueueState (kind, value), TableState...
struct GsNumber : Message<GsNumber> {
    std::uint32_t a = 0, b = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(a).U32(b);
    }
};

struct GsConfig : Message<GsConfig> {
    std::int32_t minScore = 0, scoreDiff = 0;
    std::uint8_t dropLimit = 0, escapeLimit = 0, flag = 0;
    std::string password;
    template <class Io>
    void Fields(Io &io)
    {
        io.I32(minScore).I32(scoreDiff).U8(dropLimit).U8(escapeLimit).U8(flag).Str(password, 17);
    }
};

struct GsChat : Message<GsChat> {  // client -> server: scope 0 hall, 1 table; to: private addressee
    std::uint8_t scope = 0;
    std::uint32_t to = 0;
    std::uint8_t rgb[3] = {0, 0, 0};
    std::string text;
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(scope).U32(to).U8(rgb[0]).U8(rgb[1]).U8(rgb[2]).Str(text, kMaxChatLen);
        io.Check(scope <= 1, "unknown chat scope");
    }
};

struct GsChatLine : Message<GsChatLine> {  // server -> client
    std::uint8_t scope = 0;                // 0 hall, 1 table, 2 private
    std::uint8_t asNotice = 0;             // hall: also for the notice marquee
    std::uint32_t from = 0, to = 0;
    std::uint8_t rgb[3] = {0, 0, 0};
    std::string text;
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(scope).U8(asNotice).U32(from).U32(to).U8(rgb[0]).U8(rgb[1]).U8(rgb[2]).Str(text, kMaxChatLen);
        io.Check(scope <= 2, "unknown chat scope");
    }
};

struct GsMute : Message<GsMute> {
    std::uint32_t userId = 0;
    std::uint8_t on = 1;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(userId).U8(on);
    }
};

struct GsInviteReply : Message<GsInviteReply> {
    std::uint32_t inviterId = 0;
    std::uint8_t accepted = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(inviterId).U8(accepted);
    }
};

struct GsNotify : Message<GsNotify> {  // kind and text: a notice a client asks the server to show
    std::uint32_t kind = 0;
    std::string text;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(kind).Str(text, 250);
    }
};

struct GsGameData : Message<GsGameData> {  // both ways; the server fills sender and seat
    std::uint32_t from = 0;
    std::uint8_t seat = 0;
    std::vector<std::uint8_t> data;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(from).U8(seat).Bytes(data, GS_GAMEDATA_MAX);
    }
};

struct GsSendGoods : Message<GsSendGoods> {
    std::uint32_t to = 0;
    std::uint16_t kind = 0, goodsId = 0, count = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(to).U16(kind).U16(goodsId).U16(count);
    }
};

enum GsLoginResult : std::uint8_t {
    kGsLoginOk = 0,
    kGsLoginRefused = 1,  // GSC_LOGIN_FAIL 1
    kGsLoginScore = 2,    // GSC_LOGIN_FAIL 2
    kGsLoginNoRight = 3,  // GSC_NO_RIGHT
    kGsLoginFull = 4,     // GSC_SERVER_FULL
    kGsLoginVersion = 5,  // GSC_VERSION_LOW
};

struct GsLoginAnswer : Message<GsLoginAnswer> {
    std::uint8_t result = kGsLoginRefused;
    std::uint32_t userId = 0;  // my account id (set when result is kGsLoginOk)
    std::string text;          // the login-status text (may be empty)
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(result).U32(userId).Str(text, kMaxTextLen).Check(result <= kGsLoginVersion, "unknown login result");
    }
};

struct GsServerInfo : Message<GsServerInfo> {
    std::uint16_t tables = 0;
    std::uint8_t seats = 4, startCount = 2, roomMode = 0, match = 0, arenaTables = 0, currency = 0;
    std::uint32_t matchServerId = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U16(tables).U8(seats).U8(startCount).U8(roomMode).U8(match).U8(arenaTables).U8(currency);
        io.U32(matchServerId);
        io.Check(tables <= kMaxTables && seats >= 2 && seats <= GS_GAMEROOM_MAXUSERS,
                 "table count or seat count out of range");
    }
};

struct GsUserList : Message<GsUserList> {
    std::uint8_t last = 1;
    std::vector<GS_UserData> users;
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(last).List(users, kMaxUserListChunk, kMinGsUserSize, [&io](GS_UserData &u) { GsUserFields(io, u); });
        for (const auto &u : users)
            io.Check(u.bStation <= GS_GAMEROOM_MAXUSERS, "seat out of range");
    }
};

struct GsTableFlags {
    std::uint16_t table = 0;
    std::uint8_t playing = 0, locked = 0;
    std::uint32_t games = 0, started = 0;
};

struct GsTables : Message<GsTables> {  // the state of some or all tables (kGsTables, kGsTableState)
    std::vector<GsTableFlags> tables;
    template <class Io>
    void Fields(Io &io)
    {
        io.List(tables, kMaxTables, 12,
                [&io](GsTableFlags &t) { io.U16(t.table).U8(t.playing).U8(t.locked).U32(t.games).U32(t.started); });
    }
};

enum GsUserChange : std::uint8_t {
    kGsChSeat = 1,    // table, seat or watching changed
    kGsChState = 2,   // ready / playing
    kGsChData = 3,    // score, coins, rights, mute
    kGsChCut = 4,     // dropped, seat held
    kGsChBack = 5,    // back from a drop
    kGsChShow = 6,    // SendShow
    kGsChPlaced = 7,  // seated by the queue
};

struct GsUserRecord : Message<GsUserRecord> {  // kGsUserCame, kGsUserState
    std::uint8_t change = 0;
    GS_UserData user{};
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(change);
        GsUserFields(io, user);
        io.Check(user.bStation <= GS_GAMEROOM_MAXUSERS, "seat out of range");
    }
};

struct GsGmRemind : Message<GsGmRemind> {
    std::uint32_t gmId = 0;
    std::string text;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(gmId).Str(text, 250);
    }
};

struct GsSysNotice : Message<GsSysNotice> {
    std::string text, link;
    std::uint8_t titleLen = 0, values[3] = {0, 0, 0}, replace = 0, popup = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.Str(text, 255).Str(link, 63).U8(titleLen).U8(values[0]).U8(values[1]).U8(values[2]).U8(replace).U8(popup);
    }
};

struct GsMatchNotice : Message<GsMatchNotice> {
    std::uint8_t type = 0;
    std::string text;
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(type).Str(text, 250);
    }
};

struct GsGoods : Message<GsGoods> {
    std::vector<ShopGoods> goods;
    template <class Io>
    void Fields(Io &io)
    {
        io.List(goods, kMaxGoods, 16, [&io](ShopGoods &g) {
            io.U16(g.wGoodsID).U16(g.wKind).U32(g.dwPrice).U32(g.dwOwned).Text(g.szName).Text(g.szDesc);
        });
    }
};

struct GsPropUsed : Message<GsPropUsed> {
    _UserUseProp prop{};
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(prop.dwUserID).U16(prop.wKind).U16(prop.wGoodsID).U32(prop.dwToUserID).U16(prop.wCount);
    }
};

// Queue states (kGsQueueState a): value in b.
enum GsQueueKind : std::uint32_t {
    kGsQueueWait = 1,  // b: users still missing
    kGsQueueTimeout = 2,
    kGsQueueLeft = 3,
    kGsQueueRoundDone = 4,
    kGsQueueGameOver = 5,  // auto-pairing rooms: the game ended, the table is cleared
};

}  // namespace Wirefold2::wire
