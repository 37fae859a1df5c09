// The one table of the protocol: which frame type carries which message.
// The clients and platform-server each dispatch through it: a frame is
// decoded once, as the message of its type, and handed on as that message.
// Several frame types may carry the same message (GsNumber carries most
// one-number frames); a handler tells them apart by the frame type it is
// given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Linkhaven25/GameMessages.h"
#include "Linkhaven25/Messages.h"

namespace Wirefold2::wire {

// What a payload of no fields at all decodes as.
struct Heartbeat : Message<Heartbeat> {
    template <class Io>
    void Fields(Io &)
    {
    }
};

// A frame type as a type of its own, so that handlers overload on it.
template <std::uint16_t Type>
struct FrameTag {
    static constexpr std::uint16_t kType = Type;
};

// A text as a template argument (the name a frame goes by in logs).
template <std::size_t N>
struct FrameName {
    constexpr FrameName(const char (&s)[N])
    {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = s[i];
    }
    char text[N];
};

// One line of the table.
template <std::uint16_t Type, class Msg, FrameName Name>
struct Route {
    static constexpr std::uint16_t kType = Type;
    using Tag = FrameTag<Type>;
    using Message = Msg;
    static constexpr const char *kName = Name.text;
};

template <class... Routes>
struct RouteTable {
    // Calls fn(route) with the line of `type`; false when no line has it.
    template <class Fn>
    static bool Visit(std::uint16_t type, Fn &&fn)
    {
        return ((type == Routes::kType && (fn(Routes{}), true)) || ...);
    }
    // Calls fn(route) with every line.
    template <class Fn>
    static void ForEach(Fn &&fn)
    {
        (fn(Routes{}), ...);
    }
    static constexpr bool TypesAreDistinct()
    {
        constexpr std::uint16_t types[] = {Routes::kType...};
        for (std::size_t i = 0; i < sizeof...(Routes); ++i)
            for (std::size_t j = i + 1; j < sizeof...(Routes); ++j)
                if (types[i] == types[j])
                    return false;
        return true;
    }
};

using Frames = RouteTable<
    // transport
    Route<kHello, Hello, "hello">, Route<kHelloOk, HelloOk, "handshake answer">,
    Route<kHelloRefused, HelloRefused, "handshake refusal">, Route<kHeartbeat, Heartbeat, "heartbeat">,
    // main server, client -> server
    Route<kCheckVer, CheckVer, "version check">, Route<kSetVer, SetVer, "hall version">, Route<kLogin, Login, "login">,
    Route<kRequestUsers, RequestUsers, "user count request">, Route<kGetUserInfo, UserId, "user information request">,
    Route<kAddFriend, UserId, "friend request">, Route<kBankQuery, BankQuery, "bank query">,
    Route<kBankFill, BankFill, "bank card">, Route<kBankInOut, BankInOut, "bank transfer">,
    // main server, server -> client
    Route<kVersionAnswer, VersionAnswer, "version answer">, Route<kLoginAnswer, LoginAnswer, "login answer">,
    Route<kServerTree, ServerTree, "server tree">, Route<kUserCounts, UserCounts, "user counts">,
    Route<kUserRecord, UserRecord, "user record">, Route<kServerText, ServerText, "server text">,
    Route<kBankAnswer, BankAnswer, "bank answer">, Route<kNotice, Notice, "notice">,
    Route<kSessionEnded, SessionEnded, "session end">,
    // game-server report link
    Route<kReportUsers, ReportUsers, "user report">,
    // game server, client -> server
    Route<kGsLogin, GsLogin, "game login">, Route<kGsComeIn, GsComeIn, "seat request">,
    Route<kGsLeave, GsNumber, "leave">, Route<kGsAutoSit, GsNumber, "quick seat">, Route<kGsQueue, GsNumber, "queue">,
    Route<kGsConfig, GsConfig, "table rules">, Route<kGsReady, GsNumber, "ready">, Route<kGsChat, GsChat, "chat">,
    Route<kGsPrivateChat, GsChat, "private chat">, Route<kGsKick, GsNumber, "kick">, Route<kGsCut, GsNumber, "cut">,
    Route<kGsMute, GsMute, "mute">, Route<kGsEndGame, GsNumber, "end of game">,
    Route<kGsInvite, GsNumber, "invitation">, Route<kGsInviteReply, GsInviteReply, "invitation reply">,
    Route<kGsShow, GsNumber, "show">, Route<kGsNotify, GsNotify, "notice request">,
    Route<kGsGameData, GsGameData, "game data">, Route<kGsGameEnd, GsNumber, "game end">,
    Route<kGsSendGoods, GsSendGoods, "goods">, Route<kGsBye, GsNumber, "goodbye">,
    // game server, server -> client
    Route<kGsLoginAnswer, GsLoginAnswer, "login answer">, Route<kGsServerInfo, GsServerInfo, "server information">,
    Route<kGsUserList, GsUserList, "user list">, Route<kGsTables, GsTables, "table state">,
    Route<kGsUserCame, GsUserRecord, "user record">, Route<kGsUserGone, GsNumber, "notice">,
    Route<kGsUserState, GsUserRecord, "user record">, Route<kGsTableState, GsTables, "table state">,
    Route<kGsComeInFail, GsNumber, "notice">, Route<kGsChatLine, GsChatLine, "chat line">,
    Route<kGsPrivateLine, GsChatLine, "chat line">, Route<kGsKicked, GsNumber, "notice">,
    Route<kGsEnded, GsNotify, "session end">, Route<kGsRefused, GsNumber, "notice">,
    Route<kGsGmRemind, GsGmRemind, "game master message">, Route<kGsInvited, GsNumber, "notice">,
    Route<kGsInviteAnswer, GsInviteReply, "invitation answer">, Route<kGsSysNotice, GsSysNotice, "system notice">,
    Route<kGsMatchNotice, GsMatchNotice, "match notice">, Route<kGsQueueState, GsNumber, "notice">,
    Route<kGsGameDataRelay, GsGameData, "game data">, Route<kGsGoods, GsGoods, "goods">,
    Route<kGsPropUsed, GsPropUsed, "prop">>;

static_assert(Frames::TypesAreDistinct(), "a frame type has two lines in the table");

namespace detail {
template <std::uint16_t Type, class... Routes>
struct FindRoute;
template <std::uint16_t Type, class First, class... Rest>
struct FindRoute<Type, First, Rest...> {
    using type = std::conditional_t<First::kType == Type, First, typename FindRoute<Type, Rest...>::type>;
};
template <std::uint16_t Type>
struct FindRoute<Type> {
    using type = void;
};
template <std::uint16_t Type, class Table>
struct RouteOfTable;
template <std::uint16_t Type, class... Routes>
struct RouteOfTable<Type, RouteTable<Routes...>> {
    using type = typename FindRoute<Type, Routes...>::type;
};
}  // namespace detail

// The message a frame type carries: MessageOf<kLogin> is Login.
template <std::uint16_t Type>
using MessageOf = typename detail::RouteOfTable<Type, Frames>::type::Message;

}  // namespace Wirefold2::wire
