// The messenger service of the web service's HTTPS port:
// "KellixInterface/regUser.aspx?UserID=..&ClientKey=.." gives the player his
// messenger account (made on his first request, kept) with a fresh password,
// "KellixInterface/addFriend.aspx?UserID=..&ClientKey=..&FriendID=.." adds a
// friend by the store's rules. Both count only with the client key of the
// player's live main-server session (SessionKeys.h).
//
// Replies are one line: on success it begins with "1" and is scrambled
// (ReplyScrambler.h) as a whole; regUser's decodes to
// "<byte>$ok$<account>$<password>" (within the key's 51 bytes). Any failure
// answers "0".
#pragma once

#include <string>

#include "ReplyScrambler.h"
#include "WebHandler.h"

namespace platform_server {

class Store;

class KellixService : public WebHandler {
public:
    KellixService(Store &store, std::string alphabet, std::string key);
    bool Serves(std::string_view path) const override;
    WebAnswer Answer(const WebRequest &request) override;

    static constexpr std::size_t kPasswordLength = 16;

private:
    std::string RegUser(std::uint32_t userId);
    std::string AddFriend(std::uint32_t userId, std::string_view friendId);

    Store &m_store;
    ReplyScrambler m_scrambler;
    std::string m_key;  // never logged
};

}  // namespace platform_server
