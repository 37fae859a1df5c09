/*
 * Answers two kinds of web request for a player who is already logged in: one hands out a
 * messenger account, the other adds a friend. Answer is the way in: it takes the fields from the
 * query, demands a user id whose client key matches, and only then passes on to RegUser or
 * AddFriend. Those two do the work in the store and return the reply line. The scrambler and its
 * key are set once in the constructor and used for the registration reply.
 */
#include "KellixService.h"

#include <charconv>

#include "Log.h"
#include "Passwords.h"
#include "Query.h"
#include "Store.h"
#include "platform/Dbcs.h"

namespace platform_server {

namespace {

constexpr std::string_view kRegUserPath = "/KellixInterface/regUser.aspx";
constexpr std::string_view kAddFriendPath = "/KellixInterface/addFriend.aspx";

bool SamePath(std::string_view a, std::string_view b) { return platform::CompareNoCase(a, b) == 0; }

// A user id in decimal (1 .. 2^32 - 1), nothing else.
bool ParseId(std::string_view text, std::uint32_t &id)
{
    // Ten digits at most cannot overflow the 64-bit value below; 4294967296 also has ten and falls
    // to the range test. Refusing a leading zero leaves each id one spelling.
    if (text.empty() || text.size() > 10 || text.front() == '0')
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    unsigned long long v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    if (v == 0 || v > 0xffffffffULL)
        return false;
    id = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

KellixService::KellixService(Store &store, std::string alphabet, std::string key)
    : m_store(store), m_scrambler(alphabet), m_key(std::move(key))
{
}

bool KellixService::Serves(std::string_view path) const
{
    return SamePath(path, kRegUserPath) || SamePath(path, kAddFriendPath);
}

WebAnswer KellixService::Answer(const WebRequest &request)
{
    WebAnswer a;
    // Failure is the default, so the early returns below need not set a body.
    a.body = "0";
    if (request.method != "POST" && request.method != "GET") {
        a.status = 405;
        return a;
    }
    std::string_view userText, clientKey, friendText;
    // A field given twice counts with its last value; one that is absent stays empty, and an empty
    // UserID fails in ParseId.
    for (const auto &[name, value] : QueryFields(QueryOf(request.target))) {
        if (name == "UserID")
            userText = value;
        else if (name == "ClientKey")
            clientKey = value;
        else if (name == "FriendID")
            friendText = value;
    }
    const std::string_view path = std::string_view(request.target).substr(0, request.target.find_first_of("?#"));
    // Any path but the registration counts as a friend request from here on, so the caller must
    // have asked Serves first.
    const bool reg = SamePath(path, kRegUserPath);
    std::uint32_t userId = 0;
    // The key is 32 hexadecimal digits: nothing in it is percent-encoded.
    if (!ParseId(userText, userId) || !m_store.ClientKeys().Matches(userId, clientKey)) {
        LogLine(1, "web: messenger %s refused: no live session with that key", reg ? "registration" : "friend request");
        return a;
    }
    a.body = reg ? RegUser(userId) : AddFriend(userId, friendText);
    return a;
}

std::string KellixService::RegUser(std::uint32_t userId)
{
    // A fresh password each time: the store keeps only its hash, so none
    // can be read back.
    const std::string password = RandomAlnum(kPasswordLength);
    const std::uint32_t account = password.empty() ? 0 : m_store.MessengerAccount(userId, HashPassword(password));
    std::string line;
    // The text has at most 4 + 10 + 1 + 16 = 31 characters: "$ok$", a ten-digit account, "$" and
    // the password. Account 0 means that a step before failed, and nothing is scrambled then.
    if (!account || !m_scrambler.ScrambleAfter('1', "$ok$" + std::to_string(account) + "$" + password, m_key, line)) {
        LogLine(0, "web: messenger account of user %u not made", userId);
        return "0";
    }
    LogLine(2, "web: messenger account of user %u answered", userId);
    return line;
}

std::string KellixService::AddFriend(std::uint32_t userId, std::string_view friendText)
{
    std::uint32_t friendId = 0;
    if (!ParseId(friendText, friendId))
        return "0";
    const Store::FriendResult r = m_store.AddFriend(userId, friendId);
    LogLine(2, "web: messenger friend request of user %u: %s", userId,
            r == Store::FriendResult::kOk ? "added" : "refused");
    return r == Store::FriendResult::kOk ? "1" : "0";
}

}  // namespace platform_server
