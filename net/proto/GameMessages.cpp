/*
 * Turns the game-server messages into frame payloads and back. Encode writes the fields through a
 * Writer in a fixed order, and the matching Decode must read them in the same order with the same
 * widths and string limits, since nothing on the wire names a field. A Reader failure sticks, so a
 * decoder can read straight through and let Finish report the first failure or any leftover bytes.
 * User records go through PutGsUser and GetGsUser, which the user list and the single user record
 * share. ValidateGamePayload picks the decoder by frame type and keeps only the verdict.
 */
#include "Linkhaven25/GameMessages.h"

#include "FieldCodec.h"

namespace Wirefold2::wire {

using fields::Finish;
using fields::GetText;
using fields::PutText;

namespace {

// Smallest GS user on the wire: fixed fields of the base plus empty strings
// and lists, then the game-server fields.
constexpr std::size_t kMinUserSize = 80 + 15;

}  // namespace

// Appends one user: the base record, then the game-server fields, which take 2+1+1+1+2+4+4 = 15
// bytes. That sum is the second term of kMinUserSize, so a field added here needs the same change
// in GetGsUser and in that constant.
void PutGsUser(Writer &w, const GS_UserData &u)
{
    PutBaseUser(w, u.Base());
    w.U16(u.wTableID).U8(u.bStation).U8(u.bStatus).U8(u.bMuted).U16(u.wShow).U32(u.dwSessionGames).I32(u.lGameScore);
}

void GetGsUser(Reader &r, GS_UserData &u)
{
    // Clears the whole record first, so that members which do not travel hold zero rather than
    // values left from an earlier decode.
    u = GS_UserData{};
    GetBaseUser(r, u.Base());
    u.wTableID = r.U16();
    u.bStation = r.U8();
    u.bStatus = r.U8();
    u.bMuted = r.U8();
    u.wShow = r.U16();
    u.dwSessionGames = r.U32();
    u.lGameScore = r.I32();
}

Payload GsLogin::Encode() const
{
    Writer w;
    w.U32(userId).U32(version).Str(name, kMaxNameLen).Str(password, kMaxNameLen);
    // Bytes returns a reference to the writer's own buffer; the move hands that buffer over, where
    // a plain return would copy it.
    return std::move(w.Bytes());
}
// Fields are assigned as they are read, so after a false return the message may hold a mix of
// decoded and zero values and must not be used.
bool GsLogin::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    userId = r.U32();
    version = r.U32();
    name = r.Str(kMaxNameLen);
    password = r.Str(kMaxNameLen);
    return Finish(r, why);
}

Payload GsComeIn::Encode() const
{
    Writer w;
    // The limit of 17 has to match the one in Decode: the writer cuts to it, while the reader
    // accepts no longer string.
    w.U16(table).U8(seat).Str(password, 17);
    return std::move(w.Bytes());
}
bool GsComeIn::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    table = r.U16();
    seat = r.U8();
    password = r.Str(17);
    return Finish(r, why);
}

// Both numbers are written whatever the frame type, because Decode insists on exactly 8 bytes for
// each of the types that share this message.
Payload GsNumber::Encode() const
{
    Writer w;
    w.U32(a).U32(b);
    return std::move(w.Bytes());
}
bool GsNumber::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    a = r.U32();
    b = r.U32();
    return Finish(r, why);
}

Payload GsConfig::Encode() const
{
    Writer w;
    // The scores are signed and travel as their 32-bit two's complement pattern: -1 goes out as FF
    // FF FF FF, and I32 in Decode casts it back.
    w.I32(minScore).I32(scoreDiff).U8(dropLimit).U8(escapeLimit).U8(flag).Str(password, 17);
    return std::move(w.Bytes());
}
bool GsConfig::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    minScore = r.I32();
    scoreDiff = r.I32();
    dropLimit = r.U8();
    escapeLimit = r.U8();
    flag = r.U8();
    password = r.Str(17);
    return Finish(r, why);
}

Payload GsChat::Encode() const
{
    Writer w;
    w.U8(scope).U32(to).U8(rgb[0]).U8(rgb[1]).U8(rgb[2]).Str(text, kMaxChatLen);
    return std::move(w.Bytes());
}
bool GsChat::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    scope = r.U8();
    to = r.U32();
    rgb[0] = r.U8();
    rgb[1] = r.U8();
    rgb[2] = r.U8();
    text = r.Str(kMaxChatLen);
    // The range check runs only after clean reads, so a truncated payload is reported by Finish
    // with the reader's own reason. Scopes 0 and 1 pass here.
    if (r.Ok() && scope > 1) {
        why = "unknown chat scope";
        return false;
    }
    return Finish(r, why);
}

Payload GsChatLine::Encode() const
{
    Writer w;
    w.U8(scope).U8(asNotice).U32(from).U32(to).U8(rgb[0]).U8(rgb[1]).U8(rgb[2]).Str(text, kMaxChatLen);
    return std::move(w.Bytes());
}
bool GsChatLine::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    scope = r.U8();
    asNotice = r.U8();
    from = r.U32();
    to = r.U32();
    rgb[0] = r.U8();
    rgb[1] = r.U8();
    rgb[2] = r.U8();
    text = r.Str(kMaxChatLen);
    // Scope 2 is valid in a chat line although GsChat refuses it, so the two limits are not
    // interchangeable.
    if (r.Ok() && scope > 2) {
        why = "unknown chat scope";
        return false;
    }
    return Finish(r, why);
}

Payload GsMute::Encode() const
{
    Writer w;
    w.U32(userId).U8(on);
    return std::move(w.Bytes());
}
bool GsMute::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    userId = r.U32();
    on = r.U8();
    return Finish(r, why);
}

Payload GsInviteReply::Encode() const
{
    Writer w;
    w.U32(inviterId).U8(accepted);
    return std::move(w.Bytes());
}
bool GsInviteReply::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    inviterId = r.U32();
    accepted = r.U8();
    return Finish(r, why);
}

Payload GsNotify::Encode() const
{
    Writer w;
    w.U32(kind).Str(text, 250);
    return std::move(w.Bytes());
}
bool GsNotify::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    kind = r.U32();
    text = r.Str(250);
    return Finish(r, why);
}

Payload GsGameData::Encode() const
{
    Writer w;
    w.U32(from).U8(seat).U16(static_cast<std::uint16_t>(data.size()));
    // Raw bytes are appended directly because Str would stop at the first zero byte, which game
    // data may contain. Ten data bytes give a payload of 4+1+2+10 = 17 bytes.
    w.Bytes().insert(w.Bytes().end(), data.begin(), data.end());
    return std::move(w.Bytes());
}
bool GsGameData::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    from = r.U32();
    seat = r.U8();
    // Count holds the announced number against both GS_GAMEDATA_MAX and the bytes left, so the
    // resize below never allocates for data that did not arrive.
    const std::size_t n = r.Count(GS_GAMEDATA_MAX, 1);
    data.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        data[i] = r.U8();
    return Finish(r, why);
}

Payload GsSendGoods::Encode() const
{
    Writer w;
    w.U32(to).U16(kind).U16(goodsId).U16(count);
    return std::move(w.Bytes());
}
bool GsSendGoods::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    to = r.U32();
    kind = r.U16();
    goodsId = r.U16();
    count = r.U16();
    return Finish(r, why);
}

Payload GsLoginAnswer::Encode() const
{
    Writer w;
    w.U8(result).U32(userId).Str(text, kMaxTextLen);
    return std::move(w.Bytes());
}
bool GsLoginAnswer::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    result = r.U8();
    userId = r.U32();
    text = r.Str(kMaxTextLen);
    // kGsLoginVersion is the highest result accepted; a new result above it has to raise this
    // bound or clients will refuse the answer.
    if (r.Ok() && result > kGsLoginVersion) {
        why = "unknown login result";
        return false;
    }
    return Finish(r, why);
}

Payload GsServerInfo::Encode() const
{
    Writer w;
    w.U16(tables).U8(seats).U8(startCount).U8(roomMode).U8(match).U8(arenaTables).U8(currency).U32(matchServerId);
    return std::move(w.Bytes());
}
bool GsServerInfo::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    tables = r.U16();
    seats = r.U8();
    startCount = r.U8();
    roomMode = r.U8();
    match = r.U8();
    arenaTables = r.U8();
    currency = r.U8();
    matchServerId = r.U32();
    // Both seat bounds are inclusive, so 2 and GS_GAMEROOM_MAXUSERS pass. A table count of zero
    // passes too.
    if (r.Ok() && (tables > kMaxTables || seats < 2 || seats > GS_GAMEROOM_MAXUSERS)) {
        why = "table count or seat count out of range";
        return false;
    }
    return Finish(r, why);
}

Payload GsUserList::Encode() const
{
    Writer w;
    // Decode accepts at most kMaxUserListChunk users in one payload, so a longer list has to be
    // split over several messages before it gets here.
    w.U8(last).U16(static_cast<std::uint16_t>(users.size()));
    for (const auto &u : users)
        PutGsUser(w, u);
    return std::move(w.Bytes());
}
bool GsUserList::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    last = r.U8();
    // With kMinUserSize at 95, a list announcing 3 users needs at least 285 bytes left; with fewer
    // the count is refused before the vector is sized.
    const std::size_t n = r.Count(kMaxUserListChunk, kMinUserSize);
    users.assign(n, GS_UserData{});
    // Stops at the first failed record; the remaining entries stay zeroed and Finish returns
    // false.
    for (std::size_t i = 0; i < n && r.Ok(); ++i)
        GetGsUser(r, users[i]);
    // Seats are checked once the whole list is read. The bound is inclusive: bStation may equal
    // GS_GAMEROOM_MAXUSERS.
    for (const auto &u : users)
        if (r.Ok() && u.bStation > GS_GAMEROOM_MAXUSERS) {
            why = "seat out of range";
            return false;
        }
    return Finish(r, why);
}

Payload GsTables::Encode() const
{
    Writer w;
    w.U16(static_cast<std::uint16_t>(tables.size()));
    for (const auto &t : tables)
        w.U16(t.table).U8(t.playing).U8(t.locked).U32(t.games).U32(t.started);
    return std::move(w.Bytes());
}
bool GsTables::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    // 12 is the exact size of one table entry, 2+1+1+4+4, and must follow any change to the fields
    // written in Encode.
    const std::size_t n = r.Count(kMaxTables, 12);
    tables.assign(n, {});
    for (auto &t : tables) {
        t.table = r.U16();
        t.playing = r.U8();
        t.locked = r.U8();
        t.games = r.U32();
        t.started = r.U32();
    }
    return Finish(r, why);
}

Payload GsUserRecord::Encode() const
{
    Writer w;
    w.U8(change);
    PutGsUser(w, user);
    return std::move(w.Bytes());
}
bool GsUserRecord::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    change = r.U8();
    GetGsUser(r, user);
    // The same inclusive seat bound as in GsUserList, so a user accepted in the list is also
    // accepted in a later single record.
    if (r.Ok() && user.bStation > GS_GAMEROOM_MAXUSERS) {
        why = "seat out of range";
        return false;
    }
    return Finish(r, why);
}

Payload GsGmRemind::Encode() const
{
    Writer w;
    w.U32(gmId).Str(text, 250);
    return std::move(w.Bytes());
}
bool GsGmRemind::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    gmId = r.U32();
    text = r.Str(250);
    return Finish(r, why);
}

Payload GsSysNotice::Encode() const
{
    Writer w;
    // The strings come first, each with its own length, then six single bytes; a notice with empty
    // text and link is 2+2+6 = 10 bytes.
    w.Str(text, 255).Str(link, 63).U8(titleLen).U8(values[0]).U8(values[1]).U8(values[2]).U8(replace).U8(popup);
    return std::move(w.Bytes());
}
bool GsSysNotice::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    text = r.Str(255);
    link = r.Str(63);
    titleLen = r.U8();
    values[0] = r.U8();
    values[1] = r.U8();
    values[2] = r.U8();
    replace = r.U8();
    popup = r.U8();
    return Finish(r, why);
}

Payload GsMatchNotice::Encode() const
{
    Writer w;
    w.U8(type).Str(text, 250);
    return std::move(w.Bytes());
}
bool GsMatchNotice::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    type = r.U8();
    text = r.Str(250);
    return Finish(r, why);
}

Payload GsGoods::Encode() const
{
    Writer w;
    w.U16(static_cast<std::uint16_t>(goods.size()));
    for (const auto &g : goods) {
        w.U16(g.wGoodsID).U16(g.wKind).U32(g.dwPrice).U32(g.dwOwned);
        // PutText stops at the first zero byte of the array, so only the used part of the name and
        // description travels.
        PutText(w, g.szName);
        PutText(w, g.szDesc);
    }
    return std::move(w.Bytes());
}
bool GsGoods::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    // 16 is the smallest entry: 2+2+4+4 bytes of numbers plus the 2-byte lengths of two empty
    // strings.
    const std::size_t n = r.Count(kMaxGoods, 16);
    goods.assign(n, ShopGoods{});
    for (auto &g : goods) {
        g.wGoodsID = r.U16();
        g.wKind = r.U16();
        g.dwPrice = r.U32();
        g.dwOwned = r.U32();
        // GetText goes through CopyText, which keeps the array zero-terminated even when the
        // string read is empty.
        GetText(r, g.szName);
        GetText(r, g.szDesc);
    }
    return Finish(r, why);
}

Payload GsPropUsed::Encode() const
{
    Writer w;
    w.U32(prop.dwUserID).U16(prop.wKind).U16(prop.wGoodsID).U32(prop.dwToUserID).U16(prop.wCount);
    return std::move(w.Bytes());
}
bool GsPropUsed::Decode(const Payload &p, const char *&why)
{
    Reader r(p);
    prop = _UserUseProp{};
    prop.dwUserID = r.U32();
    prop.wKind = r.U16();
    prop.wGoodsID = r.U16();
    prop.dwToUserID = r.U32();
    prop.wCount = r.U16();
    return Finish(r, why);
}

// Decodes into a temporary that is thrown away and returns whether the payload is well formed. A
// false return has two meanings, so callers need `known` to tell a malformed payload from a type
// this switch does not list.
bool ValidateGamePayload(std::uint16_t type, const Payload &p, const char *&why, bool &known)
{
    known = true;
    switch (type) {
    case kGsLogin: return GsLogin{}.Decode(p, why);
    case kGsComeIn: return GsComeIn{}.Decode(p, why);
    // These types all carry the two numbers of GsNumber; a new frame type with that payload only
    // needs a label here.
    case kGsLeave:
    case kGsAutoSit:
    case kGsQueue:
    case kGsReady:
    case kGsKick:
    case kGsCut:
    case kGsEndGame:
    case kGsInvite:
    case kGsShow:
    case kGsGameEnd:
    case kGsBye:
    case kGsUserGone:
    case kGsComeInFail:
    case kGsKicked:
    case kGsRefused:
    case kGsInvited:
    case kGsQueueState: return GsNumber{}.Decode(p, why);
    case kGsConfig: return GsConfig{}.Decode(p, why);
    case kGsChat:
    case kGsPrivateChat: return GsChat{}.Decode(p, why);
    case kGsMute: return GsMute{}.Decode(p, why);
    case kGsInviteReply:
    case kGsInviteAnswer: return GsInviteReply{}.Decode(p, why);
    case kGsNotify:
    case kGsEnded: return GsNotify{}.Decode(p, why);
    case kGsGameData:
    case kGsGameDataRelay: return GsGameData{}.Decode(p, why);
    case kGsSendGoods: return GsSendGoods{}.Decode(p, why);
    case kGsLoginAnswer: return GsLoginAnswer{}.Decode(p, why);
    case kGsServerInfo: return GsServerInfo{}.Decode(p, why);
    case kGsUserList: return GsUserList{}.Decode(p, why);
    case kGsTables:
    case kGsTableState: return GsTables{}.Decode(p, why);
    case kGsUserCame:
    case kGsUserState: return GsUserRecord{}.Decode(p, why);
    case kGsChatLine:
    case kGsPrivateLine: return GsChatLine{}.Decode(p, why);
    case kGsGmRemind: return GsGmRemind{}.Decode(p, why);
    case kGsSysNotice: return GsSysNotice{}.Decode(p, why);
    case kGsMatchNotice: return GsMatchNotice{}.Decode(p, why);
    case kGsGoods: return GsGoods{}.Decode(p, why);
    case kGsPropUsed: return GsPropUsed{}.Decode(p, why);
    // `why` is not set on this path, so it must not be read when `known` is false.
    default: known = false; return false;
    }
}

}  // namespace Wirefold2::wire
