// The SQLite store: accounts (argon2id password hashes), the parts of the
// account record the server keeps, friends and blacklists, the bank and prepaid cards.
// Serialised by one lock; every call is one statement or one transaction.
// Beside the database it holds, in memory, the counts of wrong login and
// card passwords that every service of the process consults.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Linkhaven25/BaseUserData.h"
#include "LoginLocks.h"
#include "OneTimePasswords.h"
#include "SessionKeys.h"

namespace platform_server {

struct Account {
    std::uint32_t id = 0;
    std::string name, hash;
    Wirefold2::BaseUserData record{};
    std::int64_t bank = 0;
    std::uint32_t gifts = 0;
};

class Store {
public:
    enum class BankResult { kOk, kBadAmount, kNoCoins, kNoBalance, kFailed };
    enum class CardResult { kOk, kBad, kUsed };
    enum class FriendResult { kOk, kSelf, kUnknown, kAlready, kFull };

    ~Store();
    bool Open(const std::string &path, std::string &error);

    std::optional<Account> FindByName(const std::string &name);
    std::optional<Account> Load(std::uint32_t id);
    bool CreateAccount(const std::string &name, const std::string &hash, const std::string &nickGbk, std::uint8_t face,
                       std::uint8_t sex, std::int64_t coins, std::int64_t bank);
    std::int64_t Balance(std::uint32_t id);
    BankResult Move(std::uint32_t id, std::uint8_t kind, std::int32_t amount);
    using Verify = std::function<bool(const std::string &hash, const std::string &password)>;
    // The card's stored hash is checked by `verify` (argon2id), outside the
    // store's lock: a slow check holds up no other call.
    CardResult UseCard(std::uint32_t id, const std::string &number, const Verify &verify, const std::string &password,
                       std::int64_t &value);
    bool CreateCard(const std::string &number, const std::string &hash, std::int64_t value);
    FriendResult AddFriend(std::uint32_t id, std::uint32_t friendId);
    // The players `id` does not want at his table (the account record's
    // blacklist); the same answers as a friend, full at 12.
    FriendResult AddToBlacklist(std::uint32_t id, std::uint32_t blackId);
    int AccountCount();
    bool SetRights(const std::string &name, std::uint32_t rights);
    bool SetScore(const std::string &name, std::int64_t score);
    // A game result: 1 win, -1 loss, 0 draw, 2 escape; the score moves by `score`.
    void AddResult(std::uint32_t id, int result, std::int32_t score);
    std::vector<std::pair<std::uint16_t, std::uint32_t>> Goods(std::uint32_t id);
    enum class GoodsResult { kOk, kNoCoins, kNoGoods, kFailed };
    // Buys count goods at `price` each from `from`'s E-coins for `to`, or
    // uses count of `from`'s own goods (price 0, buy false): one transaction.
    GoodsResult GiveGoods(std::uint32_t from, std::uint32_t to, std::uint16_t goodsId, std::uint32_t count,
                          std::uint32_t price, bool buy);

    // The messenger account of `id` (8 decimal digits, drawn once at random
    // and kept), whose password hash becomes `hash`; 0 when it cannot be stored.
    std::uint32_t MessengerAccount(std::uint32_t id, const std::string &hash);

    // Wrong passwords by account name, on every port.
    LoginLocks &Logins() { return m_logins; }
    // Wrong card passwords (or card numbers) by account id.
    LoginLocks &CardUses() { return m_cardUses; }
    // The client keys of the live main-server sessions, by account id.
    SessionKeys &ClientKeys() { return m_clientKeys; }
    // The partner portal's one-time passwords, by account name.
    OneTimePasswords &PortalPasswords() { return m_portalPasswords; }

private:
    bool Exec(const char *sql);
    FriendResult AddToList(const char *table, const char *column, std::uint32_t id, std::uint32_t otherId, int limit);
    sqlite3 *m_db = nullptr;
    std::recursive_mutex m_lock;
    LoginLocks m_logins, m_cardUses;
    SessionKeys m_clientKeys;
    OneTimePasswords m_portalPasswords;
};

}  // namespace platform_server
