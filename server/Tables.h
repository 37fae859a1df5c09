// The tables of one game server and the rules of seats, watching, ready,
// start and end of games, the queue of rooms that seat their players, and
// the seat a dropped player holds for a while. No sockets here: the game
// service drives it from its frames and its timer, and sends what the rules
// announce through TableNews, in the order they announce it.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Config.h"
#include "Linkhaven25/GameMessages.h"
#include "Store.h"

namespace platform_server {

inline bool HasRight(const Wirefold2::GS_UserData &r, DWORD right) { return (r.dwRights & right) != 0; }

// What the rules tell the players; each call is one send (or one broadcast)
// the moment it is made.
class TableNews {
public:
    virtual ~TableNews() = default;
    // A user's record changed (`came`: he just arrived).
    virtual void UserChanged(const Wirefold2::GS_UserData &rec, std::uint8_t change, bool came) = 0;
    virtual void TableChanged(int table) = 0;
    virtual void UserGone(std::uint32_t user) = 0;
    // A seat is refused for one of the GSCF_ reasons.
    virtual void SeatRefused(std::uint32_t user, std::uint8_t reason) = 0;
    // A request the user has no right to.
    virtual void NoRight(std::uint32_t user) = 0;
    virtual void QueueState(std::uint32_t user, std::uint32_t state, std::uint32_t value = 0) = 0;
    virtual void Kicked(std::uint32_t user, int table, unsigned seconds) = 0;
    // A player's report of a game's winner that did not count: the other
    // seats did not report the same one before the game ended.
    virtual void ClaimIgnored(std::uint32_t user, int table, int winner) = 0;
};

class Tables {
public:
    using Clock = std::chrono::steady_clock;

    struct User {
        Wirefold2::GS_UserData rec{};
        bool online = false;
        Clock::time_point heldUntil;
        std::map<std::uint32_t, int> invited;  // whom he invited (and to which table), answer pending
        bool queued = false;
        Clock::time_point queuedAt;
        int roundGames = 0;
        std::uint32_t address = 0;  // IPv4, host order
    };
    struct Table {
        std::array<std::uint32_t, 9> seat{};  // user id per seat 1..8
        bool playing = false;
        std::string password;  // set: locked
        std::uint32_t games = 0, started = 0;
        std::map<std::uint32_t, int> claims;  // player: the winner's seat his module reported in this game
    };
    using Users = std::map<std::uint32_t, std::unique_ptr<User>>;

    // A start count of 0 (or above the seats) becomes every seat.
    Tables(const GameSettings &game, Store &store, TableNews &news,
           std::function<Clock::time_point()> now = Clock::now);

    const GameSettings &Game() const { return m_game; }
    int Count() const { return static_cast<int>(m_tables.size()); }
    const Table &At(int table) const { return m_tables[static_cast<std::size_t>(table - 1)]; }
    bool Playing(int table) const { return table >= 1 && table <= Count() && At(table).playing; }
    Wirefold2::wire::GsTableFlags Flags(int table) const;
    User *Find(std::uint32_t id);
    const Users &All() const { return m_users; }
    void PlayersOf(int table, std::vector<User *> &out, bool withWatchers);

    // A logged-in account: a new user from its record, or the one already
    // here (back from a drop when `back`); online from now on.
    User &Arrive(const Wirefold2::BaseUserData &record, DWORD rights, std::uint32_t address, bool &had, bool &back);
    // The user's connection ended: he leaves (`leaving`, or when he holds no
    // seat or the game holds none), or his seat waits seatGrace seconds.
    void Drop(User &u, bool leaving);
    // Held seats whose time is up are given back, queued users who waited
    // pairTimeout seconds leave the queue.
    void Tick();
    void RemoveUser(std::uint32_t id);

    // A user's requests.
    void ComeIn(User &u, int table, int seat, const std::string &password);
    void AutoSit(User &u, int hint);
    // Leaving a running game counts as an escape.
    void Leave(User &u);
    void LeaveTable(User &u, bool escape);
    void SetReady(User &u, bool on);
    void Queue(User &u, bool on);
    // A player's module tells the winner's seat (0: a draw). The result
    // counts once every seated player's module told the same one; when they
    // differ the game ends without a result. A claim that did not count is
    // told (ClaimIgnored) when its game ends.
    void ReportEnd(User &u, int winner);
    // Moderation: a running game ends in a draw; a kicked user leaves his
    // table and may not come back for kickBlock seconds; the table he left
    // (0: he sat nowhere, and nothing happens).
    void EndGame(int table);
    int Kick(User &u);
    // A game master's mute; it stays with the account (also after he left
    // and came back) until it is lifted, as the block of a kick stays for
    // its time.
    void Mute(User &u, bool on);

    // Invitations (the right is the game service's check): true when `from`
    // may invite `to` to his table now, and `from` then waits for the
    // answer. The answer of `from` to `inviter` is passed on (true) only
    // when `inviter` invited him, still waits for it, and still sits at that
    // table.
    bool Invite(User &from, User &to);
    bool AnswerInvite(User &from, std::uint32_t inviter);

private:
    std::uint8_t CheckSeat(User &u, int table, int seat, const std::string &password, bool byServer, int &pick,
                           bool &watch);
    void Sit(User &u, int table, int seat, const std::string &password, bool byServer, std::uint8_t change);
    void StartIfReady(int table);
    // A running game ends with the winner's seat (0: a draw), or without a
    // result (nullopt): nobody's score changes.
    void EndGameAt(int table, std::optional<int> winner);
    void IgnoreClaims(int table);
    void PairQueue();
    Table &TableAt(int table) { return m_tables[static_cast<std::size_t>(table - 1)]; }

    GameSettings m_game;
    Store &m_store;
    TableNews &m_news;
    std::function<Clock::time_point()> m_now;
    Users m_users;
    // What a game master or a kick left on an account, kept while the
    // account comes and goes.
    struct Sanctions {
        bool muted = false;
        std::map<int, Clock::time_point> kicked;  // table: until when he may not come back
    };
    std::map<std::uint32_t, Sanctions> m_sanctions;
    std::vector<Table> m_tables;  // index 0 = table 1
    std::vector<std::uint32_t> m_queue;
};

}  // namespace platform_server
