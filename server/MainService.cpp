/*
 * Serves the main port: accepted connections become entries of m_peers, and their frames arrive in
 * OnFrame, which dispatches them to the On overload of their type. Those handlers read or change
 * the Store and answer on the same connection. A login by account password runs in two halves,
 * Login and FinishLogin, with the check on m_hashPool between them; a card fill is split the same
 * way. m_sessions maps an account id to the connection that logged in last, and FinishLogin and
 * OnClosed keep it in step with the store's client keys.
 */
#include "MainService.h"

#include <openssl/crypto.h>

#include <cstring>

#include "FrameDispatch.h"
#include "Listener.h"
#include "Log.h"
#include "Passwords.h"
#include "Texts.h"

namespace platform_server {

using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;
namespace wire = Wirefold2::wire;
using Clock = std::chrono::steady_clock;

namespace {

// The low 16 bits tell the kind of key and the high 16 bits must not be zero: 0x10003 passes here
// and 0x10002 below, while a plain 3 or 2 passes neither. Key 5 counts as a hall key by itself.
bool IsHallKey(std::uint32_t key) { return key == 5 || ((key >> 16) && (key & 0xffff) == 3); }
bool IsHallPackKey(std::uint32_t key) { return (key >> 16) && (key & 0xffff) == 2; }

}  // namespace

// ---- MainService ---------------------------------------------------------------

MainService::MainService(asio::io_context &io, Config &cfg, Store &store)
    : m_io(io), m_cfg(cfg), m_store(store), m_acceptor(io), m_hashPool(cfg.hashThreads ? cfg.hashThreads : 1)
{
    // Unknown accounts are checked against this so that they take as long
    // as known ones.
    m_dummyHash = HashPassword("unknown account");
}

// Pool tasks use this object and m_store, so they must have finished before the members are
// destroyed.
MainService::~MainService() { m_hashPool.join(); }

bool MainService::Listen(std::string &error)
{
    try {
        // The TLS context must exist before the first accept, because AcceptLoop hands its pointer
        // to each Connection. A failure shows either as text in error or as an exception, which
        // the catch below turns into text.
        m_tls = MakeServerTls(m_cfg, error);
        if (!error.empty())
            return false;
        m_port = OpenListener(m_acceptor, m_cfg.listen, static_cast<unsigned short>(m_cfg.mainPort));
    } catch (const std::exception &e) {
        error = std::string("main server: ") + e.what();
        return false;
    }
    // Accepting starts only once the port is open, so a false return leaves no coroutine running.
    asio::co_spawn(
        m_io, [this] { return AcceptLoop(); }, asio::detached);
    return true;
}

awaitable<void> MainService::AcceptLoop()
{
    return AcceptConnections(m_acceptor, m_stopping, true, [this](tcp::socket s) {
        auto p = std::make_shared<Connection>(*this, std::move(s), m_tls.get(), m_nextId++, m_cfg.allowPlain);
        // The set takes shared ownership before Start, so the connection is already listed when
        // its first frame or its OnClosed comes.
        m_peers.insert(p);
        LogLine(2, "connection %u accepted", p->id);
        p->Start();
    });
}

void MainService::Stop()
{
    // From here on Login answers new attempts with a retry instead of starting a check.
    m_stopping = true;
    asio::error_code ec;
    m_acceptor.close(ec);
    // Closing a peer can lead to OnClosed, which passes m_peers on to ForgetConnection. The copy
    // keeps this loop's iterators valid and every connection alive until the loop is over.
    auto peers = m_peers;
    for (auto &p : peers)
        p->Close("server stopping");
}

void MainService::OnClosed(Peer &peer)
{
    // The cast holds because AcceptLoop creates each peer of this service as a Connection.
    auto &p = static_cast<Connection &>(peer);
    if (p.loggedIn) {
        auto it = m_sessions.find(p.userId);
        // The entry goes only if it is dead or still points to this connection. If the account has
        // since logged in elsewhere, the entry and the client key belong to that newer session and
        // must stay.
        if (it != m_sessions.end() && (it->second.expired() || it->second.lock().get() == &p)) {
            m_sessions.erase(it);
            m_store.ClientKeys().Close(p.userId);
        }
    }
    ForgetConnection(m_peers, p, m_io);
}

void MainService::Malformed(Connection &p, const char *what, const char *why)
{
    LogLine(1, "connection %u: malformed %s (%s)", p.id, what, why ? why : "?");
    p.Close("malformed frame");
}

void MainService::OnFrame(Peer &peer, wire::Frame &f)
{
    auto &p = static_cast<Connection &>(peer);
    // One handshake per connection; a report link carries reports only.
    if (f.type == wire::kHello && p.role)
        return Malformed(p, "hello", "second handshake");
    if (p.role == wire::kRoleGameServerReport && f.type != wire::kReportUsers)
        return Malformed(p, "report frame", "not a report");
    DispatchFrame(*this, p, f);
}

// Without a login the peer is only told that it needs one and stays connected; a logged-in peer is
// closed as malformed.
void MainService::NotServed(Connection &p, const wire::Frame &)
{
    if (LoggedIn(p))
        Malformed(p, "request", "frame type not served here");
}

bool MainService::LoggedIn(Connection &p)
{
    if (!p.loggedIn)
        Text(p, wire::kTextGeneral, text::kNotLoggedIn);
    return p.loggedIn;
}

void MainService::On(Connection &p, Tag<wire::kReportUsers>, const wire::ReportUsers &m)
{
    // The reverse of the check in OnFrame: a report is taken only from a report link, so an
    // ordinary client cannot change the counts.
    if (p.role != wire::kRoleGameServerReport)
        return NotServed(p, {});
    ApplyCounts(m.counts);
}

void MainService::ApplyCounts(const std::vector<wire::UserCount> &counts)
{
    bool changed = false;
    for (const auto &c : counts)
        for (auto &n : m_cfg.nodes)
            if (n.wNodeID == c.nodeId && n.wPort) {
                n.dwUsers = c.users;
                // A zero maxUsers keeps the limit already held: a report of 40 users and maximum
                // 0, for a node at 10 of 500, makes it 40 of 500.
                if (c.maxUsers)
                    n.dwMaxUsers = c.maxUsers;
                changed = true;
            }
    if (changed) {
        // Encoded once for all receivers. Clients without the tree are passed over; they get the
        // current counts anyway, since SendCounts follows SendTree wherever the tree is sent.
        const auto payload = CountsPayload();
        for (auto &peer : m_peers)
            if (peer->role == wire::kRoleMainClient && peer->treeSent)
                peer->Send(wire::kUserCounts, payload);
    }
}

void MainService::On(Connection &p, Tag<wire::kHello>, const wire::Hello &m)
{
    if (!p.SpeaksOurVersion(m))
        return;
    if (m.role == wire::kRoleGameServerReport) {
        const std::string &key = m_cfg.reportKey;
        // An empty configured key turns report links off altogether. The sizes must match before
        // CRYPTO_memcmp, which reads key.size() bytes from both sides and takes the same time
        // wherever they differ.
        if (key.empty() || key.size() != m.credential.size() ||
            CRYPTO_memcmp(key.data(), m.credential.data(), key.size()) != 0)
            return p.RefuseHello("report link refused");
    } else if (m.role != wire::kRoleMainClient) {
        return p.RefuseHello("this port serves the main server only");
    }
    p.AcceptHello(m.role, 1);
}

// Nodes without a port are left out here, as ApplyCounts also skips them; the tree itself still
// carries them.
wire::Payload MainService::CountsPayload() const
{
    wire::UserCounts c;
    for (const auto &n : m_cfg.nodes)
        if (n.wPort)
            c.counts.push_back({n.wNodeID, n.dwUsers, n.dwMaxUsers});
    return c.Encode();
}

void MainService::SendTree(Connection &p)
{
    wire::ServerTree t;
    t.nodes = m_cfg.nodes;
    p.Send(wire::kServerTree, t.Encode());
    // This flag lets ApplyCounts push later changes to the connection, and keeps a further version
    // check from sending the lists again.
    p.treeSent = true;
}

void MainService::SendCounts(Connection &p) { p.Send(wire::kUserCounts, CountsPayload()); }

void MainService::Text(Connection &p, std::uint8_t kind, const std::string &text)
{
    wire::ServerText t;
    t.kind = kind;
    t.text = text;
    p.Send(wire::kServerText, t.Encode());
}

// Loads the account afresh, so a change just made in the store is in the record. The requested
// flag tells an answer to kGetUserInfo from a push that follows a login or a change. An account
// that cannot be loaded sends nothing.
void MainService::PushRecord(Connection &p, bool requested)
{
    auto acc = m_store.Load(p.userId);
    if (!acc)
        return;
    wire::UserRecord r;
    r.requested = requested ? 1 : 0;
    r.user = acc->record;
    r.gifts = acc->gifts;
    p.Send(wire::kUserRecord, r.Encode());
}

void MainService::On(Connection &p, Tag<wire::kCheckVer>, const wire::CheckVer &m)
{
    wire::VersionAnswer a;
    a.key = m.key;
    // A key without an entry in the configuration is accepted as it is, with no address or digest.
    // With version 7 configured, a client at 6 is refused and gets the url, while 7 or 8 passes.
    a.ok = 1;
    for (const auto &e : m_cfg.versions)
        if (e.key == m.key) {
            // Version 0 means "not installed": it always gets the offer.
            a.ok = (m.version != 0 && m.version >= e.version) ? 1 : 0;
            if (!a.ok) {
                a.url = e.url;
                a.sha256 = e.sha256;
            } else {
                // The hall loads only the module of this digest (none: nothing).
                a.sha256 = e.moduleSha256;
            }
            break;
        }
    p.Send(wire::kVersionAnswer, a.Encode());
    // The lists follow the hall-pack check, or a refused hall check (the
    // hall may go on with its version); see server/README.md.
    if (!p.treeSent && (IsHallPackKey(m.key) || (IsHallKey(m.key) && !a.ok))) {
        SendTree(p);
        SendCounts(p);
    }
}

void MainService::On(Connection &p, Tag<wire::kSetVer>, const wire::SetVer &m) { p.hallVersion = m.version; }

void MainService::On(Connection &p, Tag<wire::kLogin>, const wire::Login &m) { Login(p, m); }

void MainService::On(Connection &p, Tag<wire::kRequestUsers>, const wire::RequestUsers &) { SendCounts(p); }

// Everything below needs a login.

void MainService::On(Connection &p, Tag<wire::kGetUserInfo>, const wire::UserId &m)
{
    if (!LoggedIn(p))
        return;
    // The asker's own record goes through PushRecord and so includes the gifts; for anyone else
    // they are not filled in.
    if (m.userId == p.userId)
        return PushRecord(p, true);
    auto acc = m_store.Load(m.userId);
    if (!acc)
        return Text(p, wire::kTextGeneral, text::kFriendUnknown);
    wire::UserRecord r;
    r.requested = 1;
    r.user = acc->record;
    // Another player's friends are not for the asker.
    r.user.bFriendCount = r.user.bBlackCount = 0;
    p.Send(wire::kUserRecord, r.Encode());
}

void MainService::On(Connection &p, Tag<wire::kAddFriend>, const wire::UserId &m)
{
    if (!LoggedIn(p))
        return;
    // Only kOk changes the account, so only that case also sends the record again.
    switch (m_store.AddFriend(p.userId, m.userId)) {
    case Store::FriendResult::kOk: Text(p, wire::kTextGeneral, text::kFriendAdded); return PushRecord(p, false);
    case Store::FriendResult::kSelf: return Text(p, wire::kTextGeneral, text::kFriendSelf);
    case Store::FriendResult::kUnknown: return Text(p, wire::kTextGeneral, text::kFriendUnknown);
    case Store::FriendResult::kAlready: return Text(p, wire::kTextGeneral, text::kFriendAlready);
    case Store::FriendResult::kFull: return Text(p, wire::kTextGeneral, text::kFriendFull);
    }
}

void MainService::On(Connection &p, Tag<wire::kBankQuery>, const wire::BankQuery &)
{
    if (!LoggedIn(p))
        return;
    wire::BankAnswer a;
    a.balance = m_store.Balance(p.userId);
    p.Send(wire::kBankAnswer, a.Encode());
}

void MainService::On(Connection &p, Tag<wire::kBankInOut>, const wire::BankInOut &m)
{
    if (!LoggedIn(p))
        return;
    // The amount is not checked here: Move judges it, and its result picks the text. Kind 2 is
    // worded as a deposit, any other kind that succeeds as a withdrawal.
    switch (m_store.Move(p.userId, m.kind, m.amount)) {
    case Store::BankResult::kOk:
        Text(p, wire::kTextBankInOut, text::Fill(m.kind == 2 ? text::kBankDeposited : text::kBankWithdrawn, m.amount));
        return PushRecord(p, false);
    case Store::BankResult::kBadAmount:
    case Store::BankResult::kFailed: return Text(p, wire::kTextBankInOut, text::kBankAmount);
    case Store::BankResult::kNoCoins: return Text(p, wire::kTextBankInOut, text::kBankNoCoins);
    case Store::BankResult::kNoBalance: return Text(p, wire::kTextBankInOut, text::kBankNoBalance);
    }
}

void MainService::On(Connection &p, Tag<wire::kBankFill>, const wire::BankFill &m)
{
    if (!LoggedIn(p))
        return;
    // One card at a time per connection, so that a flood of requests is
    // not a flood of password checks; each request still gets its answer.
    if (p.fillPending)
        return Text(p, wire::kTextBankFill, text::kCardBusy);
    // The id is copied because the pool task must not touch the Connection, which belongs to the
    // Asio thread. Failures are counted under the decimal id, so account 42 shares the count "42"
    // across all its connections.
    const std::uint32_t uid = p.userId;
    const std::string key = std::to_string(uid);
    const LoginLocks::Rule rule = LockRule(m_cfg);
    if (m_store.CardUses().Locked(key, rule, Clock::now()))
        return Text(p, wire::kTextBankFill, text::kCardLocked);
    // The card password is an argon2id hash too: check it off this thread.
    const std::weak_ptr<Connection> weak = std::static_pointer_cast<Connection>(p.shared_from_this());
    p.fillPending = true;
    asio::post(m_hashPool, [this, weak, uid, key, rule, m]() {
        std::int64_t value = 0;
        // Another connection of the account may have locked it meanwhile.
        bool locked = m_store.CardUses().Locked(key, rule, Clock::now());
        // Stays kBad when the account is locked and no card is tried, which is why the reply below
        // tests locked before r.
        auto r = Store::CardResult::kBad;
        if (!locked) {
            r = m_store.UseCard(uid, m.card, &VerifyPassword, m.password, value);
            if (r == Store::CardResult::kBad)
                locked = m_store.CardUses().Failed(key, rule, Clock::now());
            else
                m_store.CardUses().Succeeded(key);
        }
        // Back to the Asio thread, where the flag may be cleared and frames sent. The weak pointer
        // lets the connection go away during the check.
        asio::post(m_io, [this, weak, r, locked, value] {
            auto sp = weak.lock();
            if (!sp || sp->Closed())
                return;
            sp->fillPending = false;
            if (locked) {
                Text(*sp, wire::kTextBankFill, text::kCardLocked);
            } else if (r == Store::CardResult::kOk) {
                Text(*sp, wire::kTextBankFill, text::Fill(text::kCardFilled, value));
                PushRecord(*sp, false);
            } else {
                Text(*sp, wire::kTextBankFill, r == Store::CardResult::kUsed ? text::kCardUsed : text::kCardBad);
            }
        });
    });
}

void MainService::Login(Connection &p, wire::Login m)
{
    auto reply = [&p](std::uint8_t result, const char *t) {
        wire::LoginAnswer a;
        a.result = result;
        a.text = t;
        p.Send(wire::kLoginAnswer, a.Encode());
    };
    // One check at a time per connection: pendingKey holds the key of a single attempt, and a
    // second one would overwrite it.
    if (p.loginPending)
        return reply(wire::kLoginRetry, text::kLoginBusy);
    if (m_stopping)
        return reply(wire::kLoginRetry, text::kServerShutdown);
    // The count is the store's: wrong passwords on the game ports count too.
    if (m_store.Logins().Locked(m.name, LockRule(m_cfg), Clock::now()))
        return reply(wire::kLoginRetry, text::kLoginRetry);
    std::optional<Account> acc = m_store.FindByName(m.name);
    const std::weak_ptr<Connection> weak = std::static_pointer_cast<Connection>(p.shared_from_this());
    p.loginPending = true;
    // Must be derived before the password is moved into the pool task below. It becomes the
    // session's key only if FinishLogin accepts the login.
    p.pendingKey = ClientKeyOf(m.password);
    // A one-time password of the partner portal stands in for the
    // account's password, once.
    if (acc && m_store.PortalPasswords().Take(m.name, m.password, Clock::now())) {
        // Posted rather than called, so that FinishLogin runs as a handler of its own on both
        // paths.
        asio::post(m_io, [this, weak, name = m.name, acc] { FinishLogin(weak.lock(), name, acc, true); });
        return;
    }
    const std::string hash = acc ? acc->hash : m_dummyHash;
    asio::post(m_hashPool, [this, weak, hash, acc, name = m.name, pw = std::move(m.password)]() mutable {
        // The verification comes first, so an unknown name costs a full check against m_dummyHash;
        // has_value then refuses it whatever the result.
        const bool ok = VerifyPassword(hash, pw) && acc.has_value();
        asio::post(m_io, [this, weak, name, acc, ok] { FinishLogin(weak.lock(), name, acc, ok); });
    });
}

void MainService::FinishLogin(const std::shared_ptr<Connection> &p, const std::string &name, std::optional<Account> acc,
                              bool ok)
{
    if (!p || p->Closed())
        return;
    p->loginPending = false;
    wire::LoginAnswer a;
    if (!ok) {
        // True means that this failure brought on the lock, so the client is told to retry later
        // rather than that the password was wrong.
        if (m_store.Logins().Failed(name, LockRule(m_cfg), Clock::now())) {
            a.result = wire::kLoginRetry;
            a.text = text::kLoginRetry;
        } else {
            a.result = wire::kLoginFail;
            a.text = text::kLoginFail;
        }
        p->pendingKey.clear();
        LogLine(2, "connection %u: login refused", p->id);
        p->Send(wire::kLoginAnswer, a.Encode());
        return;
    }
    m_store.Logins().Succeeded(name);
    // A second login of the account ends the first session.
    if (auto it = m_sessions.find(acc->id); it != m_sessions.end()) {
        // A repeated login on the same connection must not end itself, hence old != p. Clearing
        // loggedIn makes the old connection's OnClosed leave the new session and its key alone,
        // and CloseAfterFlush lets the notice go out first.
        if (auto old = it->second.lock(); old && old != p && !old->Closed()) {
            wire::SessionEnded e;
            e.text = text::kKicked;
            old->Send(wire::kSessionEnded, e.Encode());
            old->loggedIn = false;
            old->CloseAfterFlush();
        }
    }
    // The connection is changing accounts: the former account's session and key are dropped while
    // userId still names it.
    if (p->loggedIn && p->userId != acc->id) {
        m_sessions.erase(p->userId);
        m_store.ClientKeys().Close(p->userId);
    }
    m_sessions[acc->id] = p;
    m_store.ClientKeys().Open(acc->id, std::move(p->pendingKey));
    p->pendingKey.clear();
    p->loggedIn = true;
    p->userId = acc->id;
    p->userName = name;
    // The copy in acc was read before the password check and may be out of date by now. If the
    // reload fails, that copy is used.
    if (auto fresh = m_store.Load(acc->id))
        acc = fresh;
    a.result = wire::kLoginOk;
    a.text = text::kLoginOk;
    a.user = acc->record;
    a.gifts = acc->gifts;
    p->Send(wire::kLoginAnswer, a.Encode());
    LogLine(2, "connection %u: account %u logged in", p->id, acc->id);
    PushRecord(*p, false);
    // Sent even when a version check has already delivered the lists, so every successful login
    // ends with a complete set.
    SendTree(*p);
    SendCounts(*p);
    for (const auto &n : m_cfg.notices)
        p->Send(wire::kNotice, n.Encode());
}

}  // namespace platform_server
