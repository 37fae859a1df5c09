// The account record of a player, as the main server hands it out and the
// game servers repeat it at the front of their user records. Text fields are
// zero-terminated GBK in fixed arrays; the layout is part of the binary
// interface of the halls (it is copied whole into parameter blocks).
#pragma once

#include "win32/WinTypes.h"

namespace Wirefold2 {

inline constexpr int kMaxFriends = 50;
inline constexpr int kMaxBlacklist = 12;

struct BaseUserData {
    DWORD dwUserID;                // 0: account number
    char szName[33];               // 4: account name
    char szNickName[33];           // 37
    BYTE bFace;                    // 70: face picture number
    BYTE bSex;                     // 71: non-zero = male
    signed char cAge;              // 72: -1 = not disclosed
    BYTE bFlag;                    // 73: table rule bits (0x01 rules set, 0x04 / 0x10 prefix length 3 / 4)
    WORD wBranch;                  // 74: 2 and 3 mark partner-portal users
    DWORD dwRights;                // 76: rights word
    LONG lScore;                   // 80
    LONG lMoney;                   // 84: E-coins in hand
    LONG lSilver;                  // 88: game coins
    DWORD dwWin;                   // 92
    DWORD dwLoss;                  // 96
    DWORD dwDraw;                  // 100
    DWORD dwEscape;                // 104
    DWORD dwGames;                 // 108
    DWORD dwOnlineTime;            // 112: seconds
    BYTE bEscapeRate;              // 116: percent
    BYTE bDropRate;                // 117: percent
    WORD wNetSpeed;                // 118
    LONG lMinScore;                // 120: table conditions of my own table
    LONG lScoreDiff;               // 124
    BYTE bDropLimit;               // 128
    BYTE bEscapeLimit;             // 129
    char szTablePass[18];          // 130
    char szClubName[24];           // 148
    char szClubPost[16];           // 172
    char szSignature[64];          // 188
    BYTE bFriendCount;             // 252
    BYTE bBlackCount;              // 253
    WORD wReserved;                // 254
    DWORD dwFriend[kMaxFriends];   // 256
    DWORD dwBlack[kMaxBlacklist];  // 456
    BYTE bReserved[8];             // 504
};
static_assert(sizeof(BaseUserData) == 512, "BaseUserData is 512 bytes");
static_assert(offsetof(BaseUserData, dwFriend) == 256);

}  // namespace Wirefold2
