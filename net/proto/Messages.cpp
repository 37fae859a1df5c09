#include "Linkhaven25/Messages.h"

#include "Linkhaven25/GameMessages.h"

#include "FieldCodec.h"

#include <cstring>

namespace Wirefold2::wire {

void CopyText(char *dst, std::size_t dstSize, std::string_view src)
{
    if (dstSize == 0)
        return;
    if (const auto z = src.find('\0'); z != std::string_view::npos)
        src = src.substr(0, z);
    std::size_t n = 0;
    while (n < src.size()) {
        const std::size_t step = (static_cast<unsigned char>(src[n]) >= 0x81 && n + 1 < src.size()) ? 2 : 1;
        if (n + step > dstSize - 1)
            break;
        n += step;
    }
    std::memcpy(dst, src.data(), n);
    std::memset(dst + n, 0, dstSize - n);
}

using fields::Finish;
using fields::GetText;
using fields::PutText;

namespace {

void PutUser(Writer &w, const BaseUserData &u)
{
    w.U32(u.dwUserID);
    PutText(w, u.szName);
    PutText(w, u.szNickName);
    w.U8(u.bFace).U8(u.bSex).U8(static_cast<std::uint8_t>(u.cAge)).U8(u.bFlag).U16(u.wBranch).U32(u.dwRights);
    w.I32(u.lScore).I32(u.lMoney).I32(u.lSilver);
    w.U32(u.dwWin).U32(u.dwLoss).U32(u.dwDraw).U32(u.dwEscape).U32(u.dwGames).U32(u.dwOnlineTime);
    w.U8(u.bEscapeRate).U8(u.bDropRate).U16(u.wNetSpeed).I32(u.lMinScore).I32(u.lScoreDiff);
    w.U8(u.bDropLimit).U8(u.bEscapeLimit);
    PutText(w, u.szTablePass);
    PutText(w, u.szClubName);
    PutText(w, u.szClubPost);
    PutText(w, u.szSignature);
    const int nf = u.bFriendCount > kMaxFriends ? kMaxFriends : u.bFriendCount;
    w.U16(static_cast<std::uint16_t>(nf));
    for (int i = 0; i < nf; ++i)
        w.U32(u.dwFriend[i]);
    const int nb = u.bBlackCount > kMaxBlacklist ? kMaxBlacklist : u.bBlackCount;
    w.U16(static_cast<std::uint16_t>(nb));
    for (int i = 0; i < nb; ++i)
        w.U32(u.dwBlack[i]);
}

void GetUser(Reader &r, BaseUserData &u)
{
    u = BaseUserData{};
    u.dwUserID = r.U32();
    GetText(r, u.szName);
    GetText(r, u.szNickName);
    u.bFace = r.U8();
    u.bSex = r.U8();
    u.cAge = static_cast<signed char>(r.U8());
    u.bFlag = r.U8();
    u.wBranch = r.U16();
    u.dwRights = r.U32();
    u.lScore = r.I32();
    u.lMoney = r.I32();
    u.lSilver = r.I32();
    u.dwWin = r.U32();
    u.dwLoss = r.U32();
    u.dwDraw = r.U32();
    u.dwEscape = r.U32();
    u.dwGames = r.U32();
    u.dwOnlineTime = r.U32();
    u.bEscapeRate = r.U8();
    u.bDropRate = r.U8();
    u.wNetSpeed = r.U16();
    u.lMinScore = r.I32();
    u.lScoreDiff = r.I32();
    u.bDropLimit = r.U8();
    u.bEscapeLimit = r.U8();
    GetText(r, u.szTablePass);
    GetText(r, u.szClubName);
    GetText(r, u.szClubPost);
    GetText(r, u.szSignature);
    const std::size_t nf = r.Count(kMaxFriends, 4);
    u.bFriendCount = static_cast<BYTE>(nf);
    for (std::size_t i = 0; i < nf; ++i)
        u.dwFriend[i] = r.U32();
    const std::size_t nb = r.Count(kMaxBlacklist, 4);
    u.bBlackCount = static_cast<BYTE>(nb);
    for (std::size_t i = 0; i < nb; ++i)
        u.dwBlack[i] = r.U32();
}

// Smallest encoding of one tree node: fixed fields plus empty strings.
constexpr std::size_t kMinNodeSize = 2 * 6 + 4 + 2 + 2 + 4 + 4 + 4 + 4 + 4 + 2 + 2 * 8;

void PutNode(Writer &w, const ServerData &n)
{
    w.U16(n.wNodeID).U16(n.wParentID).U16(n.wNameID).U16(n.wPortID).U16(n.wDirID).U16(n.wServerID);
    w.U32(n.dwAddr).U16(n.wPort).U8(n.bDir).U8(n.bUrl).U32(n.dwUsers).U32(n.dwMaxUsers);
    w.U8(n.bPage).U8(n.bKind).U8(n.bIcon).U8(n.bLink).U32(n.dwPrice).U32(n.dwCurrency).U16(n.wGameType);
    PutText(w, n.szName);
    PutText(w, n.szFolder);
    PutText(w, n.szKind);
    PutText(w, n.szType);
    PutText(w, n.szGameName);
    PutText(w, n.szServerName);
    PutText(w, n.szUrl);
    w.U16(0);  // room for later fields: a byte count that old readers skip
}

void GetNode(Reader &r, ServerData &n)
{
    n = ServerData{};
    n.wNodeID = r.U16();
    n.wParentID = r.U16();
    n.wNameID = r.U16();
    n.wPortID = r.U16();
    n.wDirID = r.U16();
    n.wServerID = r.U16();
    n.dwAddr = r.U32();
    n.wPort = r.U16();
    n.bDir = r.U8();
    n.bUrl = r.U8();
    n.dwUsers = r.U32();
    n.dwMaxUsers = r.U32();
    n.bPage = r.U8();
    n.bKind = r.U8();
    n.bIcon = r.U8();
    n.bLink = r.U8();
    n.dwPrice = r.U32();
    n.dwCurrency = r.U32();
    n.wGameType = r.U16();
    GetText(r, n.szName);
    GetText(r, n.szFolder);
    GetText(r, n.szKind);
    GetText(r, n.szType);
    GetText(r, n.szGameName);
    GetText(r, n.szServerName);
    GetText(r, n.szUrl);
    const std::size_t extra = r.Count(64, 1);
    for (std::size_t i = 0; i < extra; ++i)
        r.U8();
}

}  // namespace

void PutBaseUser(Writer &w, const BaseUserData &u) { PutUser(w, u); }
void GetBaseUser(Reader &r, BaseUserData &u) { GetUser(r, u); }

Payload Hello::Encode() const
{
    Writer w;
    w.U32(kMagic).U16(version).U16(role).Str(credential, 64);
    return std::move(w.Bytes());
}
bool Hello::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    if (r.U32() != kMagic && r.Ok()) {
        why = "bad magic";
        return false;
    }
    version = r.U16();
    role = r.U16();
    credential = r.Str(64);
    return Finish(r, why);
}

Payload HelloOk::Encode() const
{
    Writer w;
    w.U16(version).U16(heartbeatSeconds).U32(services);
    return std::move(w.Bytes());
}
bool HelloOk::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    version = r.U16();
    heartbeatSeconds = r.U16();
    services = r.U32();
    return Finish(r, why);
}

Payload HelloRefused::Encode() const
{
    Writer w;
    w.U16(version).Str(reason, kMaxTextLen);
    return std::move(w.Bytes());
}
bool HelloRefused::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    version = r.U16();
    reason = r.Str(kMaxTextLen);
    return Finish(r, why);
}

Payload CheckVer::Encode() const
{
    Writer w;
    w.U32(key).U32(version);
    return std::move(w.Bytes());
}
bool CheckVer::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    key = r.U32();
    version = r.U32();
    return Finish(r, why);
}

Payload SetVer::Encode() const
{
    Writer w;
    w.U32(version);
    return std::move(w.Bytes());
}
bool SetVer::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    version = r.U32();
    return Finish(r, why);
}

Payload Login::Encode() const
{
    Writer w;
    w.U32(kind).U32(sort).U32(hallVersion).Str(name, kMaxNameLen).Str(password, kMaxNameLen);
    return std::move(w.Bytes());
}
bool Login::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    kind = r.U32();
    sort = r.U32();
    hallVersion = r.U32();
    name = r.Str(kMaxNameLen);
    password = r.Str(kMaxNameLen);
    return Finish(r, why);
}

bool RequestUsers::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    return Finish(r, why);
}
bool BankQuery::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    return Finish(r, why);
}

Payload UserId::Encode() const
{
    Writer w;
    w.U32(userId);
    return std::move(w.Bytes());
}
bool UserId::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    userId = r.U32();
    return Finish(r, why);
}

Payload BankFill::Encode() const
{
    Writer w;
    w.Str(card, 64).Str(password, 64);
    return std::move(w.Bytes());
}
bool BankFill::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    card = r.Str(64);
    password = r.Str(64);
    return Finish(r, why);
}

Payload BankInOut::Encode() const
{
    Writer w;
    w.U8(kind).I32(amount);
    return std::move(w.Bytes());
}
bool BankInOut::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    kind = r.U8();
    amount = r.I32();
    return Finish(r, why);
}

Payload VersionAnswer::Encode() const
{
    Writer w;
    w.U32(key).U8(ok).Str(url, kMaxUrlLen).Str(sha256, 64);
    return std::move(w.Bytes());
}
bool VersionAnswer::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    key = r.U32();
    ok = r.U8();
    url = r.Str(kMaxUrlLen);
    sha256 = r.Str(64);
    return Finish(r, why);
}

Payload LoginAnswer::Encode() const
{
    Writer w;
    w.U8(result).Str(text, kMaxTextLen);
    if (result == kLoginOk) {
        PutUser(w, user);
        w.U32(gifts);
    }
    return std::move(w.Bytes());
}
bool LoginAnswer::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    result = r.U8();
    text = r.Str(kMaxTextLen);
    if (r.Ok() && result > kLoginRetry) {
        why = "unknown login result";
        return false;
    }
    if (result == kLoginOk) {
        GetUser(r, user);
        gifts = r.U32();
    }
    return Finish(r, why);
}

Payload ServerTree::Encode() const
{
    Writer w;
    w.U16(static_cast<std::uint16_t>(nodes.size()));
    for (const auto &n : nodes)
        PutNode(w, n);
    return std::move(w.Bytes());
}
bool ServerTree::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    const std::size_t n = r.Count(kMaxTreeNodes, kMinNodeSize);
    nodes.clear();
    nodes.resize(n);
    for (std::size_t i = 0; i < n && r.Ok(); ++i)
        GetNode(r, nodes[i]);
    return Finish(r, why);
}

namespace {
Payload PutCounts(const std::vector<UserCount> &counts)
{
    Writer w;
    w.U16(static_cast<std::uint16_t>(counts.size()));
    for (const auto &c : counts)
        w.U16(c.nodeId).U32(c.users).U32(c.maxUsers);
    return std::move(w.Bytes());
}
bool GetCounts(const Payload &p, std::vector<UserCount> &counts, const char *&why)
{
    Reader r(p);
    const std::size_t n = r.Count(kMaxTreeNodes, 10);
    counts.assign(n, {});
    for (auto &c : counts) {
        c.nodeId = r.U16();
        c.users = r.U32();
        c.maxUsers = r.U32();
    }
    return Finish(r, why);
}
}  // namespace

Payload UserCounts::Encode() const { return PutCounts(counts); }
bool UserCounts::Decode(const Payload &p, const char *&why) { return GetCounts(p, counts, why); }
Payload ReportUsers::Encode() const { return PutCounts(counts); }
bool ReportUsers::Decode(const Payload &p, const char *&why) { return GetCounts(p, counts, why); }

Payload UserRecord::Encode() const
{
    Writer w;
    w.U8(requested);
    PutUser(w, user);
    w.U32(gifts);
    return std::move(w.Bytes());
}
bool UserRecord::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    requested = r.U8();
    GetUser(r, user);
    gifts = r.U32();
    return Finish(r, why);
}

Payload ServerText::Encode() const
{
    Writer w;
    w.U8(kind).Str(text, kMaxTextLen);
    return std::move(w.Bytes());
}
bool ServerText::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    kind = r.U8();
    text = r.Str(kMaxTextLen);
    if (r.Ok() && kind != kTextBankFill && kind != kTextBankInOut && kind != kTextGeneral) {
        why = "unknown text kind";
        return false;
    }
    return Finish(r, why);
}

Payload BankAnswer::Encode() const
{
    Writer w;
    w.I64(balance);
    return std::move(w.Bytes());
}
bool BankAnswer::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    balance = r.I64();
    return Finish(r, why);
}

Payload Notice::Encode() const
{
    Writer w;
    w.Str(text, 255).U8(length).Str(link, 255).U8(style[0]).U8(style[1]).U8(style[2]);
    return std::move(w.Bytes());
}
bool Notice::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    text = r.Str(255);
    length = r.U8();
    link = r.Str(255);
    style[0] = r.U8();
    style[1] = r.U8();
    style[2] = r.U8();
    return Finish(r, why);
}

Payload SessionEnded::Encode() const
{
    Writer w;
    w.Str(text, kMaxTextLen);
    return std::move(w.Bytes());
}
bool SessionEnded::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    text = r.Str(kMaxTextLen);
    return Finish(r, why);
}

bool ValidatePayload(std::uint16_t type, const Payload &p, const char *&why)
{
    switch (type) {
    case kHello: return Hello{}.Decode(p, why);
    case kHelloOk: return HelloOk{}.Decode(p, why);
    case kHelloRefused: return HelloRefused{}.Decode(p, why);
    case kHeartbeat: {
        Reader r(p);
        return Finish(r, why);
    }
    case kCheckVer: return CheckVer{}.Decode(p, why);
    case kSetVer: return SetVer{}.Decode(p, why);
    case kLogin: return Login{}.Decode(p, why);
    case kRequestUsers: return RequestUsers{}.Decode(p, why);
    case kGetUserInfo:
    case kAddFriend: return UserId{}.Decode(p, why);
    case kBankQuery: return BankQuery{}.Decode(p, why);
    case kBankFill: return BankFill{}.Decode(p, why);
    case kBankInOut: return BankInOut{}.Decode(p, why);
    case kVersionAnswer: return VersionAnswer{}.Decode(p, why);
    case kLoginAnswer: return LoginAnswer{}.Decode(p, why);
    case kServerTree: return ServerTree{}.Decode(p, why);
    case kUserCounts: return UserCounts{}.Decode(p, why);
    case kUserRecord: return UserRecord{}.Decode(p, why);
    case kServerText: return ServerText{}.Decode(p, why);
    case kBankAnswer: return BankAnswer{}.Decode(p, why);
    case kNotice: return Notice{}.Decode(p, why);
    case kSessionEnded: return SessionEnded{}.Decode(p, why);
    case kReportUsers: return ReportUsers{}.Decode(p, why);
    default: {
        bool known = false;
        const bool ok = ValidateGamePayload(type, p, why, known);
        if (!known)
            why = "unknown frame type";
        return ok;
    }
    }
}

}  // namespace Wirefold2::wire
