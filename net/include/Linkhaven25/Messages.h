// The payloads of the frames of Wire.h. Each message states its fields once
// (Fields.h); Encode and Decode walk them, and Decode returns false (with the
// reason in `why`) unless the payload is exactly one well-formed message.
// Which frame type carries which message is the table of Frames.h.
#pragma once

#include <string>
#include <vector>

#include "Linkhaven25/BaseUserData.h"
#include "Linkhaven25/Fields.h"
#include "Linkhaven25/ServerData.h"
#include "Linkhaven25/Wire.h"

namespace Wirefold2::wire {

inline constexpr std::size_t kMaxNameLen = 32;    // account name, password
inline constexpr std::size_t kMaxTextLen = 1024;  // texts shown to the player
inline constexpr std::size_t kMaxUrlLen = 512;
inline constexpr std::size_t kMaxTreeNodes = 4096;

// The account record on the wire (the game-server records start with it).
template <class Io>
void UserFields(Io &io, BaseUserData &u)
{
    if constexpr (Io::kReading)
        u = BaseUserData{};
    io.U32(u.dwUserID).Text(u.szName).Text(u.szNickName);
    io.U8(u.bFace).U8(u.bSex).U8(u.cAge).U8(u.bFlag).U16(u.wBranch).U32(u.dwRights);
    io.I32(u.lScore).I32(u.lMoney).I32(u.lSilver);
    io.U32(u.dwWin).U32(u.dwLoss).U32(u.dwDraw).U32(u.dwEscape).U32(u.dwGames).U32(u.dwOnlineTime);
    io.U8(u.bEscapeRate).U8(u.bDropRate).U16(u.wNetSpeed).I32(u.lMinScore).I32(u.lScoreDiff);
    io.U8(u.bDropLimit).U8(u.bEscapeLimit);
    io.Text(u.szTablePass).Text(u.szClubName).Text(u.szClubPost).Text(u.szSignature);
    io.U32Array(u.bFriendCount, u.dwFriend, kMaxFriends).U32Array(u.bBlackCount, u.dwBlack, kMaxBlacklist);
}

// Smallest encoding of one tree node: fixed fields plus empty strings.
inline constexpr std::size_t kMinNodeSize = 2 * 6 + 4 + 2 + 2 + 4 + 4 + 4 + 4 + 4 + 2 + 2 * 8;

// One node of the server tree on the wire.
template <class Io>
void NodeFields(Io &io, ServerData &n)
{
    if constexpr (Io::kReading)
        n = ServerData{};
    io.U16(n.wNodeID).U16(n.wParentID).U16(n.wNameID).U16(n.wPortID).U16(n.wDirID).U16(n.wServerID);
    io.U32(n.dwAddr).U16(n.wPort).U8(n.bDir).U8(n.bUrl).U32(n.dwUsers).U32(n.dwMaxUsers);
    io.U8(n.bPage).U8(n.bKind).U8(n.bIcon).U8(n.bLink).U32(n.dwPrice).U32(n.dwCurrency).U16(n.wGameType);
    io.Text(n.szName).Text(n.szFolder).Text(n.szKind).Text(n.szType).Text(n.szGameName).Text(n.szServerName);
    io.Text(n.szUrl).Reserved(64);
}

struct Hello : Message<Hello> {
    std::uint16_t version = kProtocolVersion;
    std::uint16_t role = kRoleMainClient;
    std::string credential;  // only for the report link
    template <class Io>
    void Fields(Io &io)
    {
        std::uint32_t magic = kMagic;
        io.U32(magic).Check(magic == kMagic, "bad magic");
        io.U16(version).U16(role).Str(credential, 64);
    }
};

struct HelloOk : Message<HelloOk> {
    std::uint16_t version = kProtocolVersion;
    std::uint16_t heartbeatSeconds = kHeartbeatSeconds;
    std::uint32_t services = 0;  // bit 0 main server, bit 1 game server
    template <class Io>
    void Fields(Io &io)
    {
        io.U16(version).U16(heartbeatSeconds).U32(services);
    }
};

struct HelloRefused : Message<HelloRefused> {
    std::uint16_t version = kProtocolVersion;
    std::string reason;
    template <class Io>
    void Fields(Io &io)
    {
        io.U16(version).Str(reason, kMaxTextLen);
    }
};

struct CheckVer : Message<CheckVer> {
    std::uint32_t key = 0, version = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(key).U32(version);
    }
};

struct SetVer : Message<SetVer> {
    std::uint32_t version = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(version);
    }
};

struct Login : Message<Login> {
    std::uint32_t kind = 0, sort = 0, hallVersion = 0;
    std::string name, password;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(kind).U32(sort).U32(hallVersion).Str(name, kMaxNameLen).Str(password, kMaxNameLen);
    }
};

struct RequestUsers : Message<RequestUsers> {
    template <class Io>
    void Fields(Io &)
    {
    }
};

struct UserId : Message<UserId> {  // GetUserInfo, AddFriend
    std::uint32_t userId = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(userId);
    }
};

struct BankQuery : Message<BankQuery> {
    template <class Io>
    void Fields(Io &)
    {
    }
};

struct BankFill : Message<BankFill> {
    std::string card, password;
    template <class Io>
    void Fields(Io &io)
    {
        io.Str(card, 64).Str(password, 64);
    }
};

struct BankInOut : Message<BankInOut> {
    std::uint8_t kind = 0;  // 1 withdraw, 2 deposit
    std::int32_t amount = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(kind).I32(amount);
    }
};

struct VersionAnswer : Message<VersionAnswer> {
    std::uint32_t key = 0;
    std::uint8_t ok = 0;
    std::string url;     // the download, set when ok is 0
    std::string sha256;  // hex; ok 0: of the download, ok 1: of the current module (both may be empty)
    template <class Io>
    void Fields(Io &io)
    {
        io.U32(key).U8(ok).Str(url, kMaxUrlLen).Str(sha256, 64);
    }
};

enum LoginResult : std::uint8_t { kLoginOk = 0, kLoginFail = 1, kLoginRetry = 2 };

struct LoginAnswer : Message<LoginAnswer> {
    std::uint8_t result = kLoginFail;
    std::string text;
    BaseUserData user{};      // valid when result is kLoginOk
    std::uint32_t gifts = 0;  // gift vouchers
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(result).Str(text, kMaxTextLen).Check(result <= kLoginRetry, "unknown login result");
        if (result == kLoginOk) {
            UserFields(io, user);
            io.U32(gifts);
        }
    }
};

struct ServerTree : Message<ServerTree> {
    std::vector<ServerData> nodes;
    template <class Io>
    void Fields(Io &io)
    {
        io.List(nodes, kMaxTreeNodes, kMinNodeSize, [&io](ServerData &n) { NodeFields(io, n); });
    }
};

struct UserCount {
    std::uint16_t nodeId = 0;
    std::uint32_t users = 0, maxUsers = 0;
};

template <class Io>
void CountFields(Io &io, std::vector<UserCount> &counts)
{
    io.List(counts, kMaxTreeNodes, 10, [&io](UserCount &c) { io.U16(c.nodeId).U32(c.users).U32(c.maxUsers); });
}

struct UserCounts : Message<UserCounts> {
    std::vector<UserCount> counts;
    template <class Io>
    void Fields(Io &io)
    {
        CountFields(io, counts);
    }
};

struct UserRecord : Message<UserRecord> {
    std::uint8_t requested = 0;  // 1: the answer to GetUserInfo, 0: a change the server pushes
    BaseUserData user{};
    std::uint32_t gifts = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(requested);
        UserFields(io, user);
        io.U32(gifts);
    }
};

enum TextKind : std::uint8_t { kTextBankFill = 0x0a, kTextBankInOut = 0x0c, kTextGeneral = 0x0d };

struct ServerText : Message<ServerText> {
    std::uint8_t kind = kTextGeneral;
    std::string text;
    template <class Io>
    void Fields(Io &io)
    {
        io.U8(kind).Str(text, kMaxTextLen);
        io.Check(kind == kTextBankFill || kind == kTextBankInOut || kind == kTextGeneral, "unknown text kind");
    }
};

struct BankAnswer : Message<BankAnswer> {
    std::int64_t balance = 0;
    template <class Io>
    void Fields(Io &io)
    {
        io.I64(balance);
    }
};

struct Notice : Message<Notice> {
    std::string text, link;
    std::uint8_t length = 0;  // the length byte the corner notice takes
    std::uint8_t style[3] = {0, 0, 0};
    template <class Io>
    void Fields(Io &io)
    {
        io.Str(text, 255).U8(length).Str(link, 255).U8(style[0]).U8(style[1]).U8(style[2]);
    }
};

struct SessionEnded : Message<SessionEnded> {
    std::string text;
    template <class Io>
    void Fields(Io &io)
    {
        io.Str(text, kMaxTextLen);
    }
};

struct ReportUsers : Message<ReportUsers> {
    std::vector<UserCount> counts;
    template <class Io>
    void Fields(Io &io)
    {
        CountFields(io, counts);
    }
};

// Decodes the payload of a frame of any type of the table of Frames.h
// without keeping the result: true when it is well formed. The fuzz target
// and the decoder table test go through it.
bool ValidatePayload(std::uint16_t type, const Payload &p, const char *&why);

// Copies a text into a fixed array, cut to fit without splitting a two-byte
// character, always zero-terminated.
void CopyText(char *dst, std::size_t dstSize, std::string_view src);

}  // namespace Wirefold2::wire
