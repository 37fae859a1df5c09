/*
 * Runs the tables of one game room in memory: who sits or watches where, when a game starts and
 * ends, and who waits in the queue. A seat request goes through CheckSeat, which only decides, and
 * then Sit, which changes the state; departures go through LeaveTable and game endings through
 * EndGameAt. A player's place is held twice, in the table's seat array and in his own record, and
 * both must change together. Watchers appear only in their record, with the seat they watch as
 * bStation. Changes are announced through m_news, and results are also written to m_store.
 */
#include "Tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform_server {

namespace wire = Wirefold2::wire;
using Wirefold2::GS_UserData;

namespace {

// Compares two addresses as strictly as the player's flag asks: 0x04 ignores the low 8 bits, 0x10
// wants full equality, and 0x04 wins if both are set. With 0x04, 0x0A000105 and 0x0A0001FE match,
// as both shift to 0x0A0001; with 0x10 alone they don't.
bool SamePrefix(std::uint32_t a, std::uint32_t b, BYTE flag)
{
    if (flag & 0x04)
        return (a >> 8) == (b >> 8);
    if (flag & 0x10)
        return a == b;
    return false;
}

// The field is a fixed array that may be filled to its last byte without a terminator, so the
// length is bounded by its size.
std::string TablePass(const GS_UserData &r)
{
    return std::string(r.szTablePass, strnlen(r.szTablePass, sizeof r.szTablePass));
}

}  // namespace

Tables::Tables(const GameSettings &game, Store &store, TableNews &news, std::function<Clock::time_point()> now)
    : m_game(game), m_store(store), m_news(news), m_now(std::move(now))
{
    // m_game is the object's own copy, so correcting startCount below leaves the caller's settings
    // alone. A start count of 0 or above the number of seats becomes "all seats": with 4 seats,
    // both 0 and 6 turn into 4.
    m_tables.resize(static_cast<std::size_t>(m_game.tables));
    if (m_game.startCount <= 0 || m_game.startCount > m_game.seats)
        m_game.startCount = m_game.seats;
}

wire::GsTableFlags Tables::Flags(int table) const
{
    const Table &t = At(table);
    wire::GsTableFlags f;
    f.table = static_cast<std::uint16_t>(table);
    f.playing = t.playing ? 1 : 0;
    // Only the fact that there is a password goes into the flags, not its text.
    f.locked = t.password.empty() ? 0 : 1;
    f.games = t.games;
    f.started = t.started;
    return f;
}

// Users are held by unique_ptr, so the returned pointer stays good while others come and go, until
// RemoveUser erases this user.
Tables::User *Tables::Find(std::uint32_t id)
{
    auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : it->second.get();
}

// Adds to out without clearing it. Watchers are found by their record alone, which is why this
// goes through the users and not the seat array.
void Tables::PlayersOf(int table, std::vector<User *> &out, bool withWatchers)
{
    for (auto &[id, u] : m_users)
        if (u->rec.wTableID == table && (withWatchers || !u->rec.IsWatcher()))
            out.push_back(u.get());
}

// ---- arrival, drops and departures ---------------------------------------------

Tables::User &Tables::Arrive(const Wirefold2::BaseUserData &record, DWORD rights, std::uint32_t address, bool &had,
                             bool &back)
{
    User *u = Find(record.dwUserID);
    had = u != nullptr;
    back = false;
    if (u) {
        // back is true only for a user whose seat was being held after a drop, while had is true
        // for anyone still known here.
        back = (u->rec.bStatus & Wirefold2::GSUS_DROPPED) != 0;
        u->rec.bStatus &= static_cast<BYTE>(~Wirefold2::GSUS_DROPPED);
    } else {
        auto fresh = std::make_unique<User>();
        u = fresh.get();
        // The loaded record is used only for a newcomer. A returning user keeps the record in
        // memory, with his table, seat, status and session counts.
        static_cast<Wirefold2::BaseUserData &>(u->rec) = record;
        m_users[record.dwUserID] = std::move(fresh);
    }
    u->rec.dwRights = rights;
    // A mute outlives the User object: it is kept in m_sanctions and put back into the record on
    // each arrival.
    if (auto a = m_sanctions.find(record.dwUserID); a != m_sanctions.end() && a->second.muted)
        u->rec.bMuted = 1;
    u->online = true;
    u->address = address;
    return *u;
}

// Ends a connection. A player on a seat keeps it for seatGrace seconds unless he leaves on
// purpose; watchers and users without a table are removed at once. After RemoveUser the reference
// u is dead.
void Tables::Drop(User &u, bool leaving)
{
    u.online = false;
    if (u.queued)
        Queue(u, false);
    const bool seated = u.rec.wTableID && !(u.rec.bStatus & Wirefold2::GSUS_WATCHING);
    if (leaving || !seated || m_game.seatGrace == 0) {
        const std::uint32_t id = u.rec.dwUserID;
        // The escape flag has an effect only if he is a player in a running game; otherwise
        // LeaveTable just clears the place.
        LeaveTable(u, true);
        RemoveUser(id);
        return;
    }
    // A drop: the seat waits for the player's return.
    u.rec.bStatus |= Wirefold2::GSUS_DROPPED;
    // Tick gives up the seat once this time is reached, unless Arrive has set online again. Until
    // then the dropped mark also keeps StartIfReady from beginning a game.
    u.heldUntil = m_now() + std::chrono::seconds(m_game.seatGrace);
    m_news.UserChanged(u.rec, wire::kGsChCut, false);
}

// Does the timed work and has to be called regularly, as nothing here sets a timer of its own. It
// handles held seats, then expired kicks, then queue waits.
void Tables::Tick()
{
    const auto now = m_now();
    // The ids are gathered first and handled afterwards, because RemoveUser erases from the map
    // being walked. The queue below is treated the same way.
    std::vector<std::uint32_t> expired;
    for (auto &[id, u] : m_users)
        if (!u->online && now >= u->heldUntil)
            expired.push_back(id);
    for (auto id : expired) {
        if (User *u = Find(id)) {
            LeaveTable(*u, true);
            RemoveUser(id);
        }
    }
    for (auto a = m_sanctions.begin(); a != m_sanctions.end();) {
        auto &kicked = a->second.kicked;
        for (auto k = kicked.begin(); k != kicked.end();)
            k = now >= k->second ? kicked.erase(k) : std::next(k);
        // A sanction entry is dropped only when nothing is left in it, neither a mute nor a
        // running kick.
        a = !a->second.muted && kicked.empty() ? m_sanctions.erase(a) : std::next(a);
    }
    std::vector<std::uint32_t> late;
    for (auto id : m_queue)
        if (User *u = Find(id); u && now - u->queuedAt >= std::chrono::seconds(m_game.pairTimeout))
            late.push_back(id);
    for (auto id : late)
        if (User *u = Find(id)) {
            Queue(*u, false);
            // Queue has already sent kGsQueueLeft, so a user who waited too long gets two
            // messages, this one last.
            m_news.QueueState(id, wire::kGsQueueTimeout);
        }
}

// Takes the user out of the queue, the user map and the other users' invitations. It does not
// clear a seat: LeaveTable must run first, or the table would keep the id of a user who no longer
// exists. The queue entry goes without a kGsQueueLeft message.
void Tables::RemoveUser(std::uint32_t id)
{
    auto it = m_users.find(id);
    if (it == m_users.end())
        return;
    for (auto q = m_queue.begin(); q != m_queue.end(); ++q)
        if (*q == id) {
            m_queue.erase(q);
            break;
        }
    m_users.erase(it);
    for (auto &[other, o] : m_users)
        o->invited.erase(id);
    m_news.UserGone(id);
}

// ---- seats ----------------------------------------------------------------------

std::uint8_t Tables::CheckSeat(User &u, int table, int seat, const std::string &password, bool byServer, int &pick,
                               bool &watch)
{
    using namespace Wirefold2;
    // Answers whether u may take this place and changes no table or user. Zero means yes, with the
    // chosen seat in pick and whether he would watch in watch. 0xfe is kept apart from the refusal
    // codes, and Sit turns it into a NoRight message.
    if (m_game.maintenance)
        return GSCF_MAINTENANCE;
    // Tables and seats are numbered from 1; seat 0 is allowed and asks for a seat to be chosen.
    if (table < 1 || table > Count() || seat < 0 || seat > m_game.seats)
        return GSCF_UNDEFINED;
    // A kick closes only the table it was given at, and only until its time is up.
    if (auto a = m_sanctions.find(u.rec.dwUserID); a != m_sanctions.end())
        if (auto k = a->second.kicked.find(table); k != a->second.kicked.end() && m_now() < k->second)
            return GSCF_UNDEFINED;
    Table &t = TableAt(table);
    pick = seat;
    if (pick == 0) {
        // In a running game the first occupied seat is chosen, to be watched; otherwise the first
        // one that is free or already his. With seat 1 taken and seat 2 free, a running table
        // gives 1 and an idle one gives 2.
        for (int s = 1; s <= m_game.seats && !pick; ++s)
            if (t.playing ? t.seat[s] != 0 : (t.seat[s] == 0 || t.seat[s] == u.rec.dwUserID))
                pick = s;
        if (!pick)
            return t.playing ? GSCF_NOBODY : GSCF_SEAT_TAKEN;
    }
    const std::uint32_t occupant = t.seat[pick];
    // Asking for a seat that another player holds is a request to watch him.
    watch = occupant != 0 && occupant != u.rec.dwUserID;
    const bool anySeat = HasRight(u.rec, GSR_ANY_SEAT_A) && HasRight(u.rec, GSR_ANY_SEAT_B);
    // With a room mode set, a user choosing for himself gets through only with both any-seat
    // rights or as a watcher of a running game. AutoSit and PairQueue pass byServer to get past
    // this.
    if (m_game.roomMode != 0 && !byServer && !anySeat && !(watch && t.playing))
        return GSCF_UNDEFINED;  // this room seats its players itself
    if (watch) {
        if (!t.playing)
            return GSCF_NOT_PLAYING;
        if (!HasRight(u.rec, GSR_WATCH))
            return 0xfe;  // no right
        if (!t.password.empty() && t.password != password)
            return GSCF_PASSWORD;  // a locked table is locked to watchers too
        // The limit applies to each watched seat, not to the whole table, and u himself is left
        // out of the count.
        int watchers = 0;
        for (auto &[id, o] : m_users)
            if (o->rec.wTableID == table && o->rec.bStation == pick && o->rec.IsWatcher() && o.get() != &u)
                ++watchers;
        if (watchers >= m_game.maxWatchers)
            return GSCF_WATCHERS_FULL;
        return 0;
    }
    if (t.playing)
        return GSCF_PLAYING;
    if (!HasRight(u.rec, GSR_PLAY))
        return 0xfe;
    // The currency setting picks the balance that minCoins is measured against: 1 silver, 2 money,
    // anything else the score. Without a minCoins there is no lower limit.
    const long long have = m_game.currency == 1 ? u.rec.lSilver : m_game.currency == 2 ? u.rec.lMoney : u.rec.lScore;
    if (m_game.minCoins && have < *m_game.minCoins)
        return m_game.currency == 0 ? GSCF_NO_POINTS : GSCF_NO_COINS;
    if (!t.password.empty() && t.password != password)
        return GSCF_PASSWORD;
    // The seated players' rules about me, then mine about them.
    for (int s = 1; s <= m_game.seats; ++s) {
        User *o = t.seat[s] ? Find(t.seat[s]) : nullptr;
        if (!o || o == &u)
            continue;
        const GS_UserData &a = o->rec, &me = u.rec;
        // A zero limit means that the player set no such rule, and a value equal to the limit
        // passes. The first rule that fails decides the answer.
        if (a.lMinScore && me.lScore < a.lMinScore)
            return GSCF_THEY_SCORE_LOW;
        // Widened to long long so that the difference of two extreme scores can't overflow. With a
        // limit of 100, scores of 1250 and 1100 differ by 150 and are refused; 1250 and 1150 pass.
        if (a.lScoreDiff > 0 && std::abs(static_cast<long long>(me.lScore) - a.lScore) > a.lScoreDiff)
            return GSCF_THEY_SCORE_HIGH;
        if (a.bEscapeLimit && me.bEscapeRate > a.bEscapeLimit)
            return GSCF_THEY_ESCAPE;
        if (a.bDropLimit && me.bDropRate > a.bDropLimit)
            return GSCF_THEY_DROP;
        if (SamePrefix(o->address, u.address, a.bFlag))
            return GSCF_THEY_SAME_IP;
        if (me.lMinScore && a.lScore < me.lMinScore)
            return GSCF_MY_SCORE_LOW;
        if (me.lScoreDiff > 0 && std::abs(static_cast<long long>(a.lScore) - me.lScore) > me.lScoreDiff)
            return GSCF_MY_SCORE_HIGH;
        if (me.bEscapeLimit && a.bEscapeRate > me.bEscapeLimit)
            return GSCF_MY_ESCAPE;
        if (me.bDropLimit && a.bDropRate > me.bDropLimit)
            return GSCF_MY_DROP;
        if (SamePrefix(o->address, u.address, me.bFlag))
            return GSCF_MY_SAME_IP;
    }
    return 0;
}

void Tables::ComeIn(User &u, int table, int seat, const std::string &password)
{
    Sit(u, table, seat, password, false, wire::kGsChSeat);
}

// Takes a place in three stages: ask CheckSeat, give up the queue and the old table, then write
// the new place. Refusals return before the second stage, so a refused user stays where he was.
void Tables::Sit(User &u, int table, int seat, const std::string &password, bool byServer, std::uint8_t change)
{
    using namespace Wirefold2;
    if (u.rec.wTableID && u.rec.IsPlaying() && !u.rec.IsWatcher()) {
        m_news.SeatRefused(u.rec.dwUserID, GSCF_PLAYING);  // finish the game first
        return;
    }
    int pick = 0;
    bool watch = false;
    const std::uint8_t refusal = CheckSeat(u, table, seat, password, byServer, pick, watch);
    if (refusal == 0xfe)
        return m_news.NoRight(u.rec.dwUserID);
    if (refusal)
        return m_news.SeatRefused(u.rec.dwUserID, refusal);
    if (u.rec.wTableID == table && u.rec.bStation == pick && u.rec.IsWatcher() == watch)
        return m_news.SeatRefused(u.rec.dwUserID, GSCF_SEAT_TAKEN);  // already there
    if (u.queued)
        Queue(u, false);
    // Must come before the lines that write the new place, since LeaveTable clears the seat the
    // record points to. If he was alone at this same table, it also removes the password, and the
    // code below sets it again from his record.
    if (u.rec.wTableID)
        LeaveTable(u, false);
    Table &t = TableAt(table);
    u.rec.wTableID = static_cast<WORD>(table);
    u.rec.bStation = static_cast<BYTE>(pick);
    // Keeps the dropped mark only; ready, playing and watching do not carry over to the new place.
    u.rec.bStatus = static_cast<BYTE>(u.rec.bStatus & GSUS_DROPPED);
    bool locked = false;
    if (watch) {
        u.rec.bStatus |= GSUS_WATCHING;
    } else {
        bool empty = true;
        // Has to be worked out before his own id goes into the seat array, or the table would
        // never count as empty.
        for (int s = 1; s <= m_game.seats; ++s)
            empty = empty && t.seat[s] == 0;
        t.seat[pick] = u.rec.dwUserID;
        // The first to sit locks the table with his password.
        if (empty && !TablePass(u.rec).empty()) {
            t.password = TablePass(u.rec);
            locked = true;
        }
    }
    m_news.UserChanged(u.rec, change, false);
    if (locked)
        m_news.TableChanged(table);
}

// Finds a table for the user, trying the hinted one first and then the fullest that accepts him.
void Tables::AutoSit(User &u, int hint)
{
    using namespace Wirefold2;
    // A table fits only if he could play there. CheckSeat is asked as the server with seat 0, just
    // as the final Sit does, so both apply the same rules.
    auto fits = [&](int table) {
        int pick = 0;
        bool watch = false;
        if (table < 1 || table > Count() || TableAt(table).playing)
            return false;
        return CheckSeat(u, table, 0, TablePass(u.rec), true, pick, watch) == 0 && !watch;
    };
    int best = 0, bestCount = -1;
    if (fits(hint))
        best = hint;
    if (!best) {
        for (int t = 1; t <= Count(); ++t) {
            int n = 0;
            for (int s = 1; s <= m_game.seats; ++s)
                n += TableAt(t).seat[s] ? 1 : 0;
            // Only a strictly larger count replaces the best, so the lowest number wins a tie:
            // with 0, 2 and 2 players at tables 1 to 3, table 2 is taken. Starting from -1 lets an
            // empty table win when nothing better fits.
            if (n > bestCount && n < m_game.seats && fits(t)) {
                best = t;
                bestCount = n;
            }
        }
    }
    if (!best)
        return m_news.SeatRefused(u.rec.dwUserID, GSCF_SEAT_TAKEN);
    Sit(u, best, 0, TablePass(u.rec), true, wire::kGsChSeat);
}

void Tables::Leave(User &u)
{
    // Leaving a running game counts as an escape.
    LeaveTable(u, u.rec.wTableID && u.rec.IsPlaying() && !u.rec.IsWatcher());
}

// Clears the user's place both in the seat array and in his record. A player leaving a running
// game also ends it for the rest, whatever escape says; the flag only decides whether he is
// charged for it.
void Tables::LeaveTable(User &u, bool escape)
{
    using namespace Wirefold2;
    // Copied because the record's table number is zeroed before it is needed for the last time.
    const int table = u.rec.wTableID;
    if (!table)
        return;
    Table &t = TableAt(table);
    const bool player = !u.rec.IsWatcher() && t.seat[u.rec.bStation] == u.rec.dwUserID;
    if (player && t.playing) {
        // A player leaving a running game ends it: an escape for him, a draw for the others.
        if (escape) {
            // Result 2 makes the store count an escape and a loss, and the lines below repeat that
            // in the live record. With a winScore of 10, both lose 10 points.
            m_store.AddResult(u.rec.dwUserID, 2, -m_game.winScore);
            ++u.rec.dwEscape;
            ++u.rec.dwLoss;
            u.rec.lScore -= m_game.winScore;
            u.rec.lGameScore -= m_game.winScore;
        }
        // The seat is emptied before EndGameAt, which works through the occupied seats: the leaver
        // thus gets no draw on top of his escape.
        t.seat[u.rec.bStation] = 0;
        u.rec.wTableID = 0;
        u.rec.bStation = 0;
        u.rec.bStatus &= GSUS_DROPPED;
        m_news.UserChanged(u.rec, wire::kGsChSeat, false);
        EndGameAt(table, 0);
        return;
    }
    if (player)
        t.seat[u.rec.bStation] = 0;
    u.rec.wTableID = 0;
    u.rec.bStation = 0;
    u.rec.bStatus &= GSUS_DROPPED;
    m_news.UserChanged(u.rec, wire::kGsChSeat, false);
    bool empty = true;
    for (int s = 1; s <= m_game.seats; ++s)
        empty = empty && t.seat[s] == 0;
    // The password belongs to the group that sat down, so it goes with the last player. Watchers
    // do not keep it alive.
    if (empty && !t.password.empty()) {
        t.password.clear();
        m_news.TableChanged(table);
    }
}

// ---- games ------------------------------------------------------------------------

void Tables::SetReady(User &u, bool on)
{
    using namespace Wirefold2;
    // Being ready means something only for a player at a table that is not playing.
    const int table = u.rec.wTableID;
    if (!table || u.rec.IsWatcher() || TableAt(table).playing)
        return;
    const BYTE before = u.rec.bStatus;
    if (on)
        u.rec.bStatus |= GSUS_READY;
    else
        u.rec.bStatus &= static_cast<BYTE>(~GSUS_READY);
    // Pressing ready twice sends no second message, but the start is still checked.
    if (before != u.rec.bStatus)
        m_news.UserChanged(u.rec, wire::kGsChState, false);
    StartIfReady(table);
}

void Tables::StartIfReady(int table)
{
    using namespace Wirefold2;
    Table &t = TableAt(table);
    if (t.playing)
        return;
    std::vector<User *> seated;
    for (int s = 1; s <= m_game.seats; ++s)
        if (User *o = t.seat[s] ? Find(t.seat[s]) : nullptr)
            seated.push_back(o);
    // startCount is a minimum. Everyone seated must be ready too: with a start count of 2 and
    // three players seated, two ready ones still wait for the third.
    if (static_cast<int>(seated.size()) < m_game.startCount)
        return;
    for (User *o : seated)
        if (!o->rec.IsReady() || o->rec.IsDropped())
            return;
    t.playing = true;
    ++t.games;
    // Wall-clock seconds, as this goes out in the table flags; the time limits in this class use
    // m_now instead.
    t.started = static_cast<std::uint32_t>(std::time(nullptr));
    for (User *o : seated) {
        // Ready is used up by the start, so the players have to press it again for the next game.
        o->rec.bStatus = static_cast<BYTE>((o->rec.bStatus & ~GSUS_READY) | GSUS_PLAYING);
        m_news.UserChanged(o->rec, wire::kGsChState, false);
    }
    m_news.TableChanged(table);
}

// Records one player's claim about the winner and ends the game once each occupied seat has
// claimed. If the claims 1 and 1 come in, seat 1 wins; 1 and 2 end the game without a result.
void Tables::ReportEnd(User &u, int winner)
{
    const int table = u.rec.wTableID;
    if (!table || u.rec.IsWatcher() || !TableAt(table).playing)
        return;
    Table &t = TableAt(table);
    // A seat that does not exist or is empty can't win; such a claim is recorded as 0, a draw.
    if (winner < 0 || winner > m_game.seats || (winner && !t.seat[winner]))
        winner = 0;
    t.claims[u.rec.dwUserID] = winner;  // a later report of the same player replaces his first
    // Every seated player's module reports the end; one player alone cannot
    // decide the others' scores.
    bool agree = true;
    for (int s = 1; s <= m_game.seats; ++s) {
        if (!t.seat[s])
            continue;
        const auto c = t.claims.find(t.seat[s]);
        if (c == t.claims.end())
            return;  // still waiting for this seat
        // Comparing each claim with the newest one is enough: if all equal it, they equal each
        // other.
        agree = agree && c->second == winner;
    }
    if (agree) {
        // Cleared first because EndGameAt reports claims still standing as ignored, and these were
        // followed.
        t.claims.clear();
        return EndGameAt(table, winner);
    }
    EndGameAt(table, std::nullopt);
}

void Tables::EndGame(int table)
{
    // Ended from outside, the game counts as a draw for all who are seated, and open claims are
    // reported as ignored.
    if (Playing(table))
        EndGameAt(table, 0);
}

void Tables::IgnoreClaims(int table)
{
    Table &t = TableAt(table);
    for (const auto &[user, winner] : t.claims)
        m_news.ClaimIgnored(user, table, winner);
    t.claims.clear();
}

// The single place where a game stops. The winner is a seat number, 0 for a draw, or nullopt for a
// game that counts for nobody: then no score, counter or round changes.
void Tables::EndGameAt(int table, std::optional<int> winner)
{
    using namespace Wirefold2;
    Table &t = TableAt(table);
    if (!t.playing)
        return;
    IgnoreClaims(table);
    // Set before anyone is moved, so that the LeaveTable calls at the end see an idle table and do
    // not come back here.
    t.playing = false;
    t.started = 0;
    std::vector<User *> seated;
    for (int s = 1; s <= m_game.seats; ++s)
        if (User *o = t.seat[s] ? Find(t.seat[s]) : nullptr)
            seated.push_back(o);
    for (User *o : seated) {
        // Drops playing and the other marks but keeps dropped, as a held seat may still be waiting
        // for its player.
        o->rec.bStatus &= GSUS_DROPPED;
        if (!winner) {
            m_news.UserChanged(o->rec, wire::kGsChState, false);
            continue;
        }
        // With a winScore of 10 and seat 2 winning, seat 2 gets 10 and the others lose 10; in a
        // draw the score stays put. The store and the live record get the same change.
        const int result = *winner == 0 ? 0 : (o->rec.bStation == *winner ? 1 : -1);
        const int score = result * m_game.winScore;
        m_store.AddResult(o->rec.dwUserID, result, score);
        if (result > 0)
            ++o->rec.dwWin;
        else if (result < 0)
            ++o->rec.dwLoss;
        else
            ++o->rec.dwDraw;
        ++o->rec.dwGames;
        ++o->rec.dwSessionGames;
        o->rec.lScore += score;
        o->rec.lGameScore += score;
        m_news.UserChanged(o->rec, wire::kGsChData, false);
        m_news.UserChanged(o->rec, wire::kGsChState, false);
    }
    m_news.TableChanged(table);
    // A second pass, after all results have been announced, since LeaveTable empties seats and
    // sends its own messages.
    for (User *o : seated) {
        // The counter moves only for games with a result in a match room. With roundGames at 3,
        // the third game resets it to 0 and reports the round as done.
        if (winner && m_game.match && m_game.roundGames > 0 && ++o->roundGames >= m_game.roundGames) {
            o->roundGames = 0;
            m_news.QueueState(o->rec.dwUserID, wire::kGsQueueRoundDone);
        }
        if (m_game.roomMode != 0) {
            // Auto-pairing rooms clear the table after each game.
            m_news.QueueState(o->rec.dwUserID, wire::kGsQueueGameOver);
            LeaveTable(*o, false);
        }
    }
}

// Returns the table he was removed from, or 0 if he had none. The block ends at the time stored
// here, which CheckSeat compares with the clock.
int Tables::Kick(User &u)
{
    const int table = u.rec.wTableID;
    if (!table)
        return 0;
    // The kick is told first, so that the leave that follows is known as one.
    m_sanctions[u.rec.dwUserID].kicked[table] = m_now() + std::chrono::seconds(m_game.kickBlock);
    m_news.Kicked(u.rec.dwUserID, table, m_game.kickBlock);
    // The kicked player is not charged with an escape, but a running game still ends in a draw for
    // the others.
    LeaveTable(u, false);
    return table;
}

void Tables::Mute(User &u, bool on)
{
    u.rec.bMuted = on ? 1 : 0;
    auto a = m_sanctions.find(u.rec.dwUserID);
    if (on)
        m_sanctions[u.rec.dwUserID].muted = true;
    else if (a != m_sanctions.end()) {
        a->second.muted = false;
        // An entry with kicks in it stays, or taking back a mute would also lift them.
        if (a->second.kicked.empty())
            m_sanctions.erase(a);
    }
    m_news.UserChanged(u.rec, wire::kGsChData, false);
}

// ---- invitations ----------------------------------------------------------------------

bool Tables::Invite(User &from, User &to)
{
    const int table = from.rec.wTableID;
    // Only someone at a table can invite, and only a user who is online and not at that table
    // already.
    if (&to == &from || !to.online || !table || to.rec.wTableID == table)
        return false;
    if (Playing(table) || to.rec.IsPlaying())
        return false;
    // Held by the inviter under the invited user's id, so a newer invitation replaces the older
    // one.
    from.invited[to.rec.dwUserID] = table;
    return true;
}

// Here from is the user who answers. The result says whether the invitation still holds; seating
// him is left to the caller.
bool Tables::AnswerInvite(User &from, std::uint32_t inviter)
{
    User *i = Find(inviter);
    if (!i)
        return false;
    const auto it = i->invited.find(from.rec.dwUserID);
    if (it == i->invited.end())
        return false;
    const int table = it->second;
    // Each invitation is good for one answer, and it is used up even if the inviter has since
    // moved or gone offline.
    i->invited.erase(it);
    return i->online && i->rec.wTableID == table;
}

// ---- the queue ----------------------------------------------------------------------

void Tables::Queue(User &u, bool on)
{
    // Joins or leaves the queue. The queued mark and the entry in m_queue have to change together,
    // since Sit and Drop look only at the mark.
    auto it = std::find(m_queue.begin(), m_queue.end(), u.rec.dwUserID);
    if (!on) {
        if (it != m_queue.end())
            m_queue.erase(it);
        if (u.queued) {
            u.queued = false;
            m_news.QueueState(u.rec.dwUserID, wire::kGsQueueLeft);
        }
        return;
    }
    // A user at a table can't wait, and joining twice keeps the first place in line and the first
    // waiting time.
    if (u.rec.wTableID || it != m_queue.end())
        return;
    u.queued = true;
    u.queuedAt = m_now();
    m_queue.push_back(u.rec.dwUserID);
    PairQueue();
}

void Tables::PairQueue()
{
    // Seats waiting users in order of arrival, one full group per empty table, until either users
    // or tables run out.
    const std::size_t need = static_cast<std::size_t>(m_game.startCount);
    while (m_queue.size() >= need) {
        int table = 0;
        for (int t = 1; t <= Count() && !table; ++t) {
            bool empty = !TableAt(t).playing;
            for (int s = 1; s <= m_game.seats; ++s)
                empty = empty && TableAt(t).seat[s] == 0;
            if (empty)
                table = t;
        }
        if (!table)
            break;
        std::vector<std::uint32_t> group(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(need));
        // The whole group leaves the queue before anyone is seated, so the loop sees the shorter
        // queue on its next turn.
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(need));
        int seat = 1;
        for (auto id : group)
            if (User *u = Find(id)) {
                // Cleared before Sit, which would otherwise take him for a waiting user and send
                // him kGsQueueLeft.
                u->queued = false;
                // The table's password is read anew for each member: the first one may have locked
                // the table with his own, and the rest must still get in.
                Sit(*u, table, seat++, TableAt(table).password, true, wire::kGsChPlaced);
            }
    }
    // Those left over are told how many more are needed: with groups of 4 and 3 waiting, that is
    // 1. If there are enough users but no free table, missing is 0 and 1 is sent instead.
    const std::uint32_t missing = m_queue.size() < need ? static_cast<std::uint32_t>(need - m_queue.size()) : 0;
    for (auto id : m_queue)
        if (Find(id))
            m_news.QueueState(id, wire::kGsQueueWait, missing ? missing : 1);
}

}  // namespace platform_server
