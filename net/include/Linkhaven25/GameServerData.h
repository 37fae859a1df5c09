// The records of the game-server client: a user as the game server lists
// him, a table, the chat records, the notices and the goods. Text fields are
// zero-terminated GBK in fixed arrays. The sizes are part of the halls'
// binary interface (checked below).
#pragma once

#include <cstddef>

#include "Linkhaven25/BaseUserData.h"
#include "win32/WinTypes.h"

namespace Wirefold2 {

inline constexpr int GS_GAMEROOM_MAXUSERS = 8;

// Status bits of GS_UserData::bStatus.
enum GSUserStatus : BYTE {
    GSUS_DROPPED = 0x02,  // the connection is lost; the seat is held for a while
    GSUS_PLAYING = 0x20,
    GSUS_WATCHING = 0x40,
    GSUS_READY = 0x80,
};

// Rights bits of the rights word (dwRights) as the game servers use them.
enum GSUserRights : DWORD {
    GSR_CHAT = 0x2,
    GSR_WATCH = 0x4,
    GSR_PLAY = 0x8,
    GSR_RED = 0x80,
    GSR_KICK = 0x200,  // may remove a user from a table
    GSR_CUT = 0x2000,  // may cut a user's connection
    GSR_INVITE = 0x4000,
    GSR_ANY_SEAT_A = 0x20000,  // with GSR_ANY_SEAT_B: may pick seats in any room
    GSR_ANY_SEAT_B = 0x40000,
    GSR_MARKUP = 0x100000,  // chat text is shown unescaped
    GSR_GM = 0x800000,      // game master: kick, cut, mute, end games, notices
};

// Reasons of GSC_COMEINROOM_FAIL.
enum GSComeInFail : BYTE {
    GSCF_SEAT_TAKEN = 1,
    GSCF_THEY_SCORE_LOW = 2,   // a seated user's rules: my score is below his minimum
    GSCF_THEY_SCORE_HIGH = 3,  // ... my score differs from his by more than his limit
    GSCF_THEY_ESCAPE = 4,
    GSCF_THEY_DROP = 5,
    GSCF_THEY_SPEED = 6,
    GSCF_THEY_SAME_IP = 7,
    GSCF_MY_SCORE_LOW = 8,  // my rules: a seated user's score is below my minimum
    GSCF_MY_SCORE_HIGH = 9,
    GSCF_MY_ESCAPE = 10,
    GSCF_MY_DROP = 11,
    GSCF_MY_SPEED = 12,
    GSCF_MY_SAME_IP = 13,
    GSCF_PASSWORD = 14,  // the table is locked with another password
    GSCF_NO_COINS = 15,
    GSCF_NOT_PLAYING = 16,  // watching a table that does not play
    GSCF_NO_POINTS = 17,
    GSCF_PLAYING = 18,  // sitting down at a table that plays
    GSCF_NOBODY = 19,   // nobody to watch
    GSCF_WATCHERS_FULL = 20,
    GSCF_MAINTENANCE = 21,
    GSCF_NO_HOST = 22,
    GSCF_UNDEFINED = 255,  // no such table or seat, seats may not be picked here, removed from it lately
};

// One user of a game server. The first 512 bytes are his BaseUserData; the
// rule fields of my own table (lMinScore, lScoreDiff, bDropLimit,
// bEscapeLimit, szTablePass, bFlag) and the friend and unwelcome lists are
// filled for my own record only.
struct GS_UserData : BaseUserData {
    WORD wTableID;         // 512: 0 = at no table
    BYTE bStation;         // 514: seat 1..8, 0 = none
    BYTE bStatus;          // 515: GSUserStatus bits
    BYTE bMuted;           // 516: muted by a game master
    BYTE bFaceRow;         // 517: free for the halls (the classic grid keeps a face row here)
    WORD wShow;            // 518: the value of the user's last SendShow
    DWORD dwSessionGames;  // 520: games played on this server in this session
    LONG lGameScore;       // 524: score won or lost on this server in this session

    bool IsReady() const { return (bStatus & GSUS_READY) != 0; }
    bool IsWatcher() const { return (bStatus & GSUS_WATCHING) != 0; }
    bool IsPlaying() const { return (bStatus & GSUS_PLAYING) != 0; }
    bool IsDropped() const { return (bStatus & GSUS_DROPPED) != 0; }
    BaseUserData &Base() { return *this; }
    const BaseUserData &Base() const { return *this; }
};
static_assert(sizeof(GS_UserData) == 528, "GS_UserData is 528 bytes");

#pragma pack(push, 4)
// One table ("room"). pUser[0] is seat 1; null = empty seat. Read it under
// the client's table lock (LockRoomData / UnlockRoomData).
struct GSC_RoomData {
    GS_UserData *pUser[GS_GAMEROOM_MAXUSERS];  // 0
    BYTE bUserNums;                            // 64: seated users
    BYTE bPlaying;                             // 65
    BYTE bLocked;                              // 66: a password is set
    BYTE bReserved0;                           // 67
    WORD wTableID;                             // 68: this table's number (from 1)
    BYTE bReadyNums;                           // 70: seated users that are ready
    BYTE bWatchers;                            // 71: watchers of the whole table
    DWORD dwGameCount;                         // 72: games started at this table
    DWORD dwStartTime;                         // 76: seconds since the epoch when the running game started, 0 idle
    BYTE bSeatWatchers[GS_GAMEROOM_MAXUSERS];  // 80: watchers per seat
    BYTE bReserved[28];                        // 88
};
#pragma pack(pop)
static_assert(sizeof(GSC_RoomData) == 116, "GSC_RoomData is 116 bytes");

inline constexpr int GS_CHAT_TEXT = 512;

// A hall or table chat line; sender 0 is the system.
struct _GS_Hall_UserChat {
    DWORD dwUserID;
    BYTE bRed, bGreen, bBlue;
    BYTE bReserved;
    char szText[GS_CHAT_TEXT];
};

// A private message: sender, the addressee (me) and the text.
struct _GS_Private_Chat {
    DWORD dwUserID;
    DWORD dwToUserID;
    BYTE bRed, bGreen, bBlue;
    BYTE bReserved;
    char szText[GS_CHAT_TEXT];
};

// A system notice (element of the client's notice list). The list links its
// nodes by a 32-bit node number (dwNext) so that the record keeps its size.
struct GSC_SysNotice {
    char szText[256];   // 0: the first bTitleLen bytes are the title
    char szLink[64];    // 256
    BYTE bTitleLen;     // 320
    BYTE bValue[3];     // 321: values for the corner pop-up
    BYTE bReplace;      // 324: replace a pop-up already shown
    BYTE bPopup;        // 325: show the notice as a pop-up
    BYTE bReserved[2];  // 326
    DWORD dwNext;       // 328: number of the next node of the list, 0 = last
};
static_assert(sizeof(GSC_SysNotice) == 332, "the system notice is 332 bytes");
static_assert(offsetof(GSC_SysNotice, bTitleLen) == 320 && offsetof(GSC_SysNotice, dwNext) == 328);

// A match notice: bType at byte 4, the text from byte 5.
struct GSC_MatchNotice {
    DWORD dwServerID;  // 0: the match server id of the room
    BYTE bType;        // 4
    char szText[251];  // 5
};
static_assert(sizeof(GSC_MatchNotice) == 256 && offsetof(GSC_MatchNotice, szText) == 5);

// A prop that a user used or gave (GoodsModule::GetUsedProp).
struct _UserUseProp {
    DWORD dwUserID;    // 0: who used it
    WORD wKind;        // 4: 1 used from his goods, 2 bought and given
    WORD wGoodsID;     // 6
    DWORD dwToUserID;  // 8: on whom
    WORD wCount;       // 12
    WORD wReserved;    // 14
};
static_assert(sizeof(_UserUseProp) == 16 && offsetof(_UserUseProp, wGoodsID) == 6);

// A goods record of the server's shop, with how many I own.
struct ShopGoods {
    WORD wGoodsID;
    WORD wKind;
    DWORD dwPrice;  // E-coins
    DWORD dwOwned;  // how many of it I own
    char szName[32];
    char szDesc[64];
};

// Game data of a play window, relayed by the server to the others at the table.
inline constexpr int GS_GAMEDATA_MAX = 4096;
struct GSC_GameData {
    DWORD dwUserID;  // sender
    BYTE bStation;   // sender's seat (0 for a watcher)
    BYTE bReserved[3];
    DWORD dwSize;
    BYTE bData[GS_GAMEDATA_MAX];
};

}  // namespace Wirefold2
