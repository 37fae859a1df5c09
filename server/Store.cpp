/*
 * Keeps accounts, lists, goods, cards and messenger numbers in one SQLite connection, which Open
 * sets up and the destructor closes. The methods that touch the database take m_lock, prepare a
 * Stmt, bind its parameters and step it, so Open has to succeed before any of them. Rules on
 * balances and single use sit in the WHERE clauses, and sqlite3_changes tells afterwards whether
 * the rule let the row change. That count belongs to the whole connection, so it is read while the
 * lock is still held. UseCard and the buying path of GiveGoods change two rows and wrap them in a
 * transaction.
 */
#include "Store.h"

#include <openssl/rand.h>

#include <cstring>

#include "Linkhaven25/Messages.h"

namespace platform_server {

namespace {

// Owns one prepared statement for the length of a scope. A failed prepare leaves s null, and Row
// and Run then return false, so callers need no separate check for bad SQL. Parameters are
// numbered from 1, result columns from 0.
struct Stmt {
    Stmt(sqlite3 *db, const char *sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~Stmt() { sqlite3_finalize(s); }
    Stmt &Bind(int i, std::int64_t v)
    {
        sqlite3_bind_int64(s, i, v);
        return *this;
    }
    Stmt &Bind(int i, const std::string &v)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so v may be a temporary. Strings go in as
        // BLOB, and SQLite never treats a BLOB as equal to a TEXT value: a name stored through
        // this Bind must also be looked up through it.
        sqlite3_bind_blob(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // False means either no more rows or an error; callers can't tell the two apart.
    bool Row() { return s && sqlite3_step(s) == SQLITE_ROW; }
    // For statements that return no rows. True says that the statement ran to its end, not that it
    // changed a row: an UPDATE matching nothing also ends in SQLITE_DONE.
    bool Run() { return s && sqlite3_step(s) == SQLITE_DONE; }
    std::int64_t Int(int c) { return sqlite3_column_int64(s, c); }
    std::string Text(int c)
    {
        const void *p = sqlite3_column_blob(s, c);
        // SQLite returns a null pointer for NULL and for a zero-length blob, and both become an
        // empty string. The length is passed along, so bytes after an embedded zero are kept.
        return p ? std::string(static_cast<const char *>(p), sqlite3_column_bytes(s, c)) : std::string();
    }
    sqlite3_stmt *s = nullptr;
};

// Run on each Open, so it has to be repeatable. IF NOT EXISTS leaves a table that is already there
// as it is: a column added here does not reach an existing database by itself. The UNIQUE and
// PRIMARY KEY constraints are what the INSERT OR IGNORE and ON CONFLICT statements below rely on.
const char *kSchema = R"(
PRAGMA journal_mode=WAL;
PRAGMA synchronous=NORMAL;
CREATE TABLE IF NOT EXISTS accounts(
  id INTEGER PRIMARY KEY, name BLOB UNIQUE NOT NULL, hash TEXT NOT NULL, nickname BLOB NOT NULL,
  face INTEGER DEFAULT 0, sex INTEGER DEFAULT 1, age INTEGER DEFAULT -1, rights INTEGER DEFAULT 12,
  score INTEGER DEFAULT 0, coins INTEGER DEFAULT 0, silver INTEGER DEFAULT 0, bank INTEGER DEFAULT 0,
  gifts INTEGER DEFAULT 0, wins INTEGER DEFAULT 0, losses INTEGER DEFAULT 0, draws INTEGER DEFAULT 0,
  escapes INTEGER DEFAULT 0, online INTEGER DEFAULT 0, signature BLOB DEFAULT '');
CREATE TABLE IF NOT EXISTS friends(user_id INTEGER, friend_id INTEGER, PRIMARY KEY(user_id, friend_id));
CREATE TABLE IF NOT EXISTS blacklist(user_id INTEGER, black_id INTEGER, PRIMARY KEY(user_id, black_id));
CREATE TABLE IF NOT EXISTS goods(user_id INTEGER, goods_id INTEGER, count INTEGER NOT NULL,
  PRIMARY KEY(user_id, goods_id));
CREATE TABLE IF NOT EXISTS cards(number BLOB PRIMARY KEY, hash TEXT NOT NULL, value INTEGER NOT NULL,
  used_by INTEGER DEFAULT 0);
CREATE TABLE IF NOT EXISTS messenger_accounts(user_id INTEGER PRIMARY KEY, account INTEGER UNIQUE NOT NULL,
  hash TEXT NOT NULL);
)";

// ReadAccount reads these columns by position, from id at 0 to signature at 18. A column inserted
// in the middle shifts the later indexes there.
constexpr const char *kAccountColumns =
    "id, name, hash, nickname, face, sex, age, rights, score, coins, silver, bank, gifts, wins, losses, draws, "
    "escapes, online, signature";

}  // namespace

Store::~Store()
{
    // After a failed sqlite3_open_v2 there is usually still a handle, which holds the error and
    // needs closing too; it is released here as well.
    if (m_db)
        sqlite3_close(m_db);
}

bool Store::Exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool Store::Open(const std::string &path, std::string &error)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        error = "cannot open the store " + path;
        return false;
    }
    // A statement that meets a lock held by another connection retries for up to 2000 ms before it
    // fails with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 2000);
    if (!Exec(kSchema)) {
        error = std::string("cannot create the store's tables: ") + sqlite3_errmsg(m_db);
        return false;
    }
    return true;
}

// Turns the current row of q, selected with kAccountColumns, into an Account. The caller must have
// had true from q.Row() and must hold the lock, since two more statements run on the same
// connection while q still stands on its row.
static Account ReadAccount(Stmt &q, sqlite3 *db)
{
    using Wirefold2::wire::CopyText;
    Account a;
    a.id = static_cast<std::uint32_t>(q.Int(0));
    a.name = q.Text(1);
    a.hash = q.Text(2);
    auto &r = a.record;
    r.dwUserID = a.id;
    CopyText(r.szName, sizeof r.szName, a.name);
    CopyText(r.szNickName, sizeof r.szNickName, q.Text(3));
    r.bFace = static_cast<BYTE>(q.Int(4));
    r.bSex = static_cast<BYTE>(q.Int(5));
    r.cAge = static_cast<signed char>(q.Int(6));
    r.dwRights = static_cast<DWORD>(q.Int(7));
    r.lScore = static_cast<LONG>(q.Int(8));
    r.lMoney = static_cast<LONG>(q.Int(9));
    r.lSilver = static_cast<LONG>(q.Int(10));
    a.bank = q.Int(11);
    a.gifts = static_cast<std::uint32_t>(q.Int(12));
    r.dwWin = static_cast<DWORD>(q.Int(13));
    r.dwLoss = static_cast<DWORD>(q.Int(14));
    r.dwDraw = static_cast<DWORD>(q.Int(15));
    r.dwEscape = static_cast<DWORD>(q.Int(16));
    // The number of games is not stored but summed. Escapes are left out because AddResult counts
    // each escape as a loss too: 5 wins, 3 losses of which 1 escape, and 2 draws make 10 games.
    r.dwGames = r.dwWin + r.dwLoss + r.dwDraw;
    r.dwOnlineTime = static_cast<DWORD>(q.Int(17));
    CopyText(r.szSignature, sizeof r.szSignature, q.Text(18));
    Stmt f(db, "SELECT friend_id FROM friends WHERE user_id = ? ORDER BY rowid LIMIT 50");
    f.Bind(1, a.id);
    // The count starts at zero in the fresh record and is checked against the array's limit as
    // well as the LIMIT in the SQL, so a change to one of them can't write past dwFriend.
    while (f.Row() && r.bFriendCount < Wirefold2::kMaxFriends)
        r.dwFriend[r.bFriendCount++] = static_cast<DWORD>(f.Int(0));
    Stmt b(db, "SELECT black_id FROM blacklist WHERE user_id = ? ORDER BY rowid LIMIT 12");
    b.Bind(1, a.id);
    while (b.Row() && r.bBlackCount < Wirefold2::kMaxBlacklist)
        r.dwBlack[r.bBlackCount++] = static_cast<DWORD>(b.Int(0));
    return a;
}

std::optional<Account> Store::FindByName(const std::string &name)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    // The joined SQL is a temporary that lives until the Stmt is constructed; sqlite3_prepare_v2
    // keeps its own copy of the text.
    Stmt q(m_db, (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE name = ?").c_str());
    q.Bind(1, name);
    if (!q.Row())
        return std::nullopt;
    return ReadAccount(q, m_db);
}

std::optional<Account> Store::Load(std::uint32_t id)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    Stmt q(m_db, (std::string("SELECT ") + kAccountColumns + " FROM accounts WHERE id = ?").c_str());
    q.Bind(1, id);
    if (!q.Row())
        return std::nullopt;
    return ReadAccount(q, m_db);
}

bool Store::CreateAccount(const std::string &name, const std::string &hash, const std::string &nickGbk,
                          std::uint8_t face, std::uint8_t sex, std::int64_t coins, std::int64_t bank)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    // The columns not named here take their defaults from kSchema. A name that exists already is
    // left untouched by OR IGNORE, and that still counts as a completed statement for Run.
    Stmt q(m_db, "INSERT OR IGNORE INTO accounts(name, hash, nickname, face, sex, coins, bank) VALUES(?,?,?,?,?,?,?)");
    q.Bind(1, name).Bind(3, nickGbk).Bind(4, face).Bind(5, sex).Bind(6, coins).Bind(7, bank);
    // The hash column is TEXT, so it is bound as text and not through the string Bind, which would
    // store a BLOB.
    sqlite3_bind_text(q.s, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
    return q.Run();
}

int Store::AccountCount()
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    Stmt q(m_db, "SELECT COUNT(*) FROM accounts");
    return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

// An unknown id reads as 0, the same as an empty bank.
std::int64_t Store::Balance(std::uint32_t id)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    Stmt q(m_db, "SELECT bank FROM accounts WHERE id = ?");
    q.Bind(1, id);
    return q.Row() ? q.Int(0) : 0;
}

// Kind 2 moves coins into the bank, kind 1 moves them back. With 100 coins, a kind 2 move of 150
// fails coins >= 150, changes no row and returns kNoCoins. The upper limits keep coins within the
// 32-bit lMoney of the record and the bank within a signed 64-bit integer.
Store::BankResult Store::Move(std::uint32_t id, std::uint8_t kind, std::int32_t amount)
{
    if (amount <= 0 || (kind != 1 && kind != 2))
        return BankResult::kBadAmount;
    std::lock_guard<std::recursive_mutex> l(m_lock);
    // One statement each, with the check in its WHERE clause: no balance can
    // go below zero, whatever arrives at the same time.
    const char *sql =
        kind == 2
            ? "UPDATE accounts SET coins = coins - ?1, bank = bank + ?1 WHERE id = ?2 AND coins >= ?1 AND bank + ?1 <= 9000000000000000000"
            : "UPDATE accounts SET coins = coins + ?1, bank = bank - ?1 WHERE id = ?2 AND bank >= ?1 AND coins + ?1 <= 2147483647";
    Stmt q(m_db, sql);
    q.Bind(1, amount).Bind(2, id);
    if (!q.Run())
        return BankResult::kFailed;
    // No changed row means that some part of the WHERE clause failed. An unknown id or a reached
    // upper limit therefore gives the same answer as too small a balance.
    if (sqlite3_changes(m_db) == 0)
        return kind == 2 ? BankResult::kNoCoins : BankResult::kNoBalance;
    return BankResult::kOk;
}

// Works in two locked steps with the password check between them, as the hash is copied out first
// and the lock let go. The value is filled in as soon as the number is found, so it says nothing
// about success; only kOk does.
Store::CardResult Store::UseCard(std::uint32_t id, const std::string &number, const Verify &verify,
                                 const std::string &password, std::int64_t &value)
{
    std::string hash;
    {
        std::lock_guard<std::recursive_mutex> l(m_lock);
        Stmt q(m_db, "SELECT hash, value FROM cards WHERE number = ?");
        q.Bind(1, number);
        if (!q.Row())
            return CardResult::kBad;
        hash = q.Text(0);
        value = q.Int(1);
    }
    if (!verify(hash, password))
        return CardResult::kBad;
    // Whether the card is still unused is asked only now, by the update: it
    // may have been used while its password was checked.
    std::lock_guard<std::recursive_mutex> l(m_lock);
    // IMMEDIATE takes the write lock at once, so marking the card and paying its value succeed or
    // fail together.
    Exec("BEGIN IMMEDIATE");
    Stmt u(m_db, "UPDATE cards SET used_by = ? WHERE number = ? AND used_by = 0");
    u.Bind(1, id).Bind(2, number);
    // When two calls pass the password check for one card, the first sets used_by; the second
    // finds used_by = 0 no longer true, changes no row and gets kUsed.
    if (!u.Run() || sqlite3_changes(m_db) != 1) {
        Exec("ROLLBACK");
        return CardResult::kUsed;
    }
    Stmt c(m_db, "UPDATE accounts SET coins = coins + ?1 WHERE id = ?2 AND coins + ?1 <= 2147483647");
    c.Bind(1, value).Bind(2, id);
    if (!c.Run() || sqlite3_changes(m_db) != 1) {
        // An unknown account, or coins that would pass 2147483647, also undoes the mark on the
        // card, which stays usable.
        Exec("ROLLBACK");
        return CardResult::kBad;
    }
    Exec("COMMIT");
    return CardResult::kOk;
}

bool Store::CreateCard(const std::string &number, const std::string &hash, std::int64_t value)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    Stmt q(m_db, "INSERT OR IGNORE INTO cards(number, hash, value) VALUES(?,?,?)");
    q.Bind(1, number).Bind(3, value);
    sqlite3_bind_text(q.s, 2, hash.c_str(), -1, SQLITE_TRANSIENT);
    return q.Run();
}

// One entry of a player's friend list or blacklist: lists of known
// accounts, each once, up to `limit` entries.
Store::FriendResult Store::AddToList(const char *table, const char *column, std::uint32_t id, std::uint32_t otherId,
                                     int limit)
{
    if (id == otherId)
        return FriendResult::kSelf;
    std::lock_guard<std::recursive_mutex> l(m_lock);
    // The other player must have an account before an entry is made, as the list tables themselves
    // have no foreign key to accounts.
    Stmt e(m_db, "SELECT 1 FROM accounts WHERE id = ?");
    e.Bind(1, otherId);
    if (!e.Row())
        return FriendResult::kUnknown;
    // SQL can't take a table or column name as a bound parameter, so the names are joined into the
    // text. They must stay fixed literals, as AddFriend and AddToBlacklist pass them; the ids are
    // bound.
    const std::string from = std::string(" FROM ") + table + " WHERE user_id = ?";
    Stmt a(m_db, ("SELECT 1" + from + " AND " + column + " = ?").c_str());
    a.Bind(1, id).Bind(2, otherId);
    // Asked before the limit, so a player already on a full list is reported as kAlready, not
    // kFull.
    if (a.Row())
        return FriendResult::kAlready;
    Stmt n(m_db, ("SELECT COUNT(*)" + from).c_str());
    n.Bind(1, id);
    if (n.Row() && n.Int(0) >= limit)
        return FriendResult::kFull;
    Stmt i(m_db, (std::string("INSERT INTO ") + table + "(user_id, " + column + ") VALUES(?, ?)").c_str());
    i.Bind(1, id).Bind(2, otherId);
    return i.Run() ? FriendResult::kOk : FriendResult::kUnknown;
}

Store::FriendResult Store::AddFriend(std::uint32_t id, std::uint32_t friendId)
{
    return AddToList("friends", "friend_id", id, friendId, Wirefold2::kMaxFriends);
}

Store::FriendResult Store::AddToBlacklist(std::uint32_t id, std::uint32_t blackId)
{
    return AddToList("blacklist", "black_id", id, blackId, Wirefold2::kMaxBlacklist);
}

// Updates the hash if the user has a number, otherwise draws one, and reads the number back in
// both cases. A changed password thus never changes the number.
std::uint32_t Store::MessengerAccount(std::uint32_t id, const std::string &hash)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    Stmt u(m_db, "UPDATE messenger_accounts SET hash = ? WHERE user_id = ?");
    sqlite3_bind_text(u.s, 1, hash.c_str(), -1, SQLITE_TRANSIENT);
    u.Bind(2, id);
    if (!u.Run())
        return 0;
    if (sqlite3_changes(m_db) == 0) {
        // A number nobody has yet: another draw when it is taken.
        for (int tries = 0; tries < 16; ++tries) {
            std::uint32_t r = 0;
            if (RAND_bytes(reinterpret_cast<unsigned char *>(&r), sizeof r) != 1)
                return 0;
            Stmt i(m_db, "INSERT OR IGNORE INTO messenger_accounts(user_id, account, hash) VALUES(?, ?, ?)");
            // The remainder lies between 0 and 89999999, so the number has exactly eight digits,
            // from 10000000 to 99999999. For r = 4294967295 the remainder is 64967295 and the
            // number 74967295.
            i.Bind(1, id).Bind(2, 10000000 + r % 90000000);
            sqlite3_bind_text(i.s, 3, hash.c_str(), -1, SQLITE_TRANSIENT);
            if (!i.Run())
                return 0;
            // No changed row means that the UNIQUE constraint refused the number, and the loop
            // draws again. If all 16 draws are taken, the SELECT below finds nothing and the
            // result is 0.
            if (sqlite3_changes(m_db) == 1)
                break;
        }
    }
    Stmt q(m_db, "SELECT account FROM messenger_accounts WHERE user_id = ?");
    q.Bind(1, id);
    return q.Row() ? static_cast<std::uint32_t>(q.Int(0)) : 0;
}

bool Store::SetRights(const std::string &name, std::uint32_t rights)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    Stmt q(m_db, "UPDATE accounts SET rights = ? WHERE name = ?");
    q.Bind(1, rights).Bind(2, name);
    // SQLite counts matched rows even when the value stays the same, so false means that no such
    // name exists or the statement failed.
    return q.Run() && sqlite3_changes(m_db) == 1;
}

bool Store::SetScore(const std::string &name, std::int64_t score)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    Stmt q(m_db, "UPDATE accounts SET score = ? WHERE name = ?");
    q.Bind(1, score).Bind(2, name);
    return q.Run() && sqlite3_changes(m_db) == 1;
}

// The caller passes the signed score change; this method derives only the counters from result. An
// escape raises both escapes and losses, and any value other than 1, -1 and 2 is counted as a
// draw.
void Store::AddResult(std::uint32_t id, int result, std::int32_t score)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    const char *sql =
        result == 1    ? "UPDATE accounts SET wins = wins + 1, score = score + ?1 WHERE id = ?2"
        : result == -1 ? "UPDATE accounts SET losses = losses + 1, score = score + ?1 WHERE id = ?2"
        : result == 2
            ? "UPDATE accounts SET escapes = escapes + 1, losses = losses + 1, score = score + ?1 WHERE id = ?2"
            : "UPDATE accounts SET draws = draws + 1, score = score + ?1 WHERE id = ?2";
    Stmt q(m_db, sql);
    q.Bind(1, score).Bind(2, id);
    q.Run();
}

std::vector<std::pair<std::uint16_t, std::uint32_t>> Store::Goods(std::uint32_t id)
{
    std::lock_guard<std::recursive_mutex> l(m_lock);
    std::vector<std::pair<std::uint16_t, std::uint32_t>> out;
    // Using up goods lowers count but leaves the row in place, so rows at 0 have to be filtered
    // out.
    Stmt q(m_db, "SELECT goods_id, count FROM goods WHERE user_id = ? AND count > 0 ORDER BY goods_id");
    q.Bind(1, id);
    while (q.Row())
        out.emplace_back(static_cast<std::uint16_t>(q.Int(0)), static_cast<std::uint32_t>(q.Int(1)));
    return out;
}

Store::GoodsResult Store::GiveGoods(std::uint32_t from, std::uint32_t to, std::uint16_t goodsId, std::uint32_t count,
                                    std::uint32_t price, bool buy)
{
    if (count == 0 || count > 99)
        return GoodsResult::kFailed;
    std::lock_guard<std::recursive_mutex> l(m_lock);
    Exec("BEGIN IMMEDIATE");
    if (buy) {
        // Widened before multiplying: a price of 50000000 for 99 pieces is 4950000000, which does
        // not fit in 32 bits.
        const std::int64_t cost = static_cast<std::int64_t>(price) * count;
        Stmt c(m_db, "UPDATE accounts SET coins = coins - ?1 WHERE id = ?2 AND coins >= ?1");
        c.Bind(1, cost).Bind(2, from);
        if (!c.Run() || sqlite3_changes(m_db) != 1) {
            Exec("ROLLBACK");
            return GoodsResult::kNoCoins;
        }
        // The first purchase creates the row and later ones add to it: 3 pieces held and 2 bought
        // give 5. The coins are already deducted at this point, so a failure here has to roll them
        // back.
        Stmt g(m_db, "INSERT INTO goods(user_id, goods_id, count) VALUES(?1, ?2, ?3) "
                     "ON CONFLICT(user_id, goods_id) DO UPDATE SET count = count + ?3");
        g.Bind(1, to).Bind(2, goodsId).Bind(3, count);
        if (!g.Run()) {
            Exec("ROLLBACK");
            return GoodsResult::kFailed;
        }
    } else {
        // Takes the goods from the user himself; to and price play no part in this branch. The
        // count >= ?1 condition keeps the stored count from going below zero.
        Stmt u(m_db, "UPDATE goods SET count = count - ?1 WHERE user_id = ?2 AND goods_id = ?3 AND count >= ?1");
        u.Bind(1, count).Bind(2, from).Bind(3, goodsId);
        if (!u.Run() || sqlite3_changes(m_db) != 1) {
            Exec("ROLLBACK");
            return GoodsResult::kNoGoods;
        }
    }
    Exec("COMMIT");
    return GoodsResult::kOk;
}

}  // namespace platform_server
