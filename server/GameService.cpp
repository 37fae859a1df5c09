/*
 * Runs one game server node: takes connections, logs accounts in against the shared store, and
 * turns each user's frames into calls on m_tables, the object that holds the user records. Frames
 * reach the On handlers through DispatchFrame, and the callbacks further down (UserChanged,
 * SeatRefused, Kicked and so on) send the outcome to the halls. Two maps tie both sides together:
 * m_peerUser leads from a connection to its account id, m_links from the id to the current
 * connection, and code that replaces or ends a connection has to keep both in step. Password
 * checks run on the hash pool and return through m_io before shared state changes. Listen starts
 * the accept loop and the timer, and Stop ends both.
 */
#include "GameService.h"

#include <cstring>

#include "FrameDispatch.h"
#include "Listener.h"
#include "Linkhaven25/GameMessages.h"
#include "Log.h"
#include "Passwords.h"
#include "Texts.h"

namespace platform_server {

using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;
namespace wire = Wirefold2::wire;
using Wirefold2::GS_UserData;

GameService::GameService(asio::io_context &io, Config &cfg, Store &store, Wirefold2::ServerData &node,
                         const GameSettings &game, asio::ssl::context *tls, asio::thread_pool &hashPool, Report report)
    : m_io(io),
      m_cfg(cfg),
      m_store(store),
      m_node(node),
      m_tls(tls),
      m_hashPool(hashPool),
      m_report(std::move(report)),
      m_acceptor(io),
      m_tick(io),
      m_tables(game, store, *this)
{
    m_dummyHash = HashPassword("unknown account");
}

GameService::~GameService() = default;

// Failing to bind is an expected outcome: the exception from OpenListener becomes a message that
// names the node, and neither coroutine is started.
bool GameService::Listen(bool ephemeral, std::string &error)
{
    try {
        m_port = OpenListener(m_acceptor, m_cfg.listen, ephemeral ? 0 : m_node.wPort);
    } catch (const std::exception &e) {
        error = "game server " + std::to_string(m_node.wNodeID) + ": " + e.what();
        return false;
    }
    // With `ephemeral` the listener was opened on port 0 and the system picked a number, so the
    // port really bound is written to the node record for whoever hands the address to the halls.
    m_node.wPort = m_port;
    if (!m_node.dwAddr)
        m_node.dwAddr = asio::ip::make_address_v4(m_cfg.listen).to_uint();
    // Both coroutines are detached and hold a bare `this`, so the service has to outlive them;
    // Stop makes them finish but does not wait for that.
    asio::co_spawn(
        m_io, [this] { return AcceptLoop(); }, asio::detached);
    asio::co_spawn(
        m_io, [this] { return Tick(); }, asio::detached);
    // Makes the first tick send a count, although nobody has logged in yet.
    m_reportDue = true;
    return true;
}

void GameService::Stop()
{
    // Set before the acceptor and the timer are cancelled, because the loops look at this flag
    // when their wait ends.
    m_stopping = true;
    asio::error_code ec;
    m_acceptor.close(ec);
    m_tick.cancel();
    // Walks a copy: closing a connection can lead to OnClosed, which works on m_peers, and the
    // copy's shared pointers also keep each connection alive through the loop.
    auto peers = m_peers;
    for (auto &p : peers) {
        p->bye = true;
        p->Close("server stopping");
    }
}

awaitable<void> GameService::AcceptLoop()
{
    return AcceptConnections(m_acceptor, m_stopping, false, [this](tcp::socket s) {
        auto p = std::make_shared<Connection>(*this, std::move(s), m_tls, m_nextId++, m_cfg.allowPlain);
        // Inserted before Start, since Login looks the connection up in m_peers to get a shared
        // pointer to it.
        m_peers.insert(p);
        p->Start();
    });
}

awaitable<void> GameService::Tick()
{
    // Once a second: held seats that expired, queue time-outs, the count report.
    while (!m_stopping) {
        // Each wait lasts 250 ms, so the body runs about four times a second. However many times
        // ReportSoon is called during one wait, a single report follows.
        m_tick.expires_after(std::chrono::milliseconds(250));
        asio::error_code ec;
        co_await m_tick.async_wait(asio::redirect_error(use_awaitable, ec));
        if (m_stopping)
            break;
        m_tables.Tick();
        if (m_reportDue && m_report) {
            // Cleared before the call, so a change flagged while the report is being made is kept
            // for the next tick.
            m_reportDue = false;
            m_report({{m_node.wNodeID, static_cast<std::uint32_t>(m_tables.All().size()), m_node.dwMaxUsers}});
        }
    }
}

void GameService::ReportSoon() { m_reportDue = true; }

// ---- connections --------------------------------------------------------------

void GameService::OnClosed(Peer &peer)
{
    // Runs for every connection that ends, logged in or not. Drop is reached only if the
    // connection is still the account's current one; a connection replaced by a newer login or cut
    // by a moderator has lost its m_peerUser entry already and is merely forgotten.
    auto &p = static_cast<Connection &>(peer);
    auto it = m_peerUser.find(&p);
    if (it != m_peerUser.end()) {
        const std::uint32_t id = it->second;
        m_peerUser.erase(it);
        User *u = Find(id);
        if (u && LinkOf(id).get() == &p) {
            // The link goes first, so whatever Drop sends out is not addressed to the closed
            // connection. The flag tells a deliberate end (a bye frame, a refusal, the server
            // stopping) from a lost line.
            m_links.erase(id);
            m_tables.Drop(*u, p.bye || m_stopping);
        }
    }
    ForgetConnection(m_peers, p, m_io);
}

std::shared_ptr<GameService::Connection> GameService::LinkOf(std::uint32_t id) const
{
    // The map holds weak pointers and does not keep a connection alive; an id whose connection is
    // gone gives null, just like an unknown id.
    auto it = m_links.find(id);
    return it == m_links.end() ? nullptr : it->second.lock();
}

GameService::User *GameService::UserOf(Connection &p)
{
    // Null for a connection that has not logged in, and also for an old one after the same account
    // came in again elsewhere.
    auto it = m_peerUser.find(&p);
    return it == m_peerUser.end() ? nullptr : Find(it->second);
}

void GameService::OnFrame(Peer &peer, wire::Frame &f)
{
    auto &p = static_cast<Connection &>(peer);
    if (f.type == wire::kHello && p.role)
        return p.Close("second handshake");
    DispatchFrame(*this, p, f);
}

void GameService::Malformed(Connection &p, const wire::Frame &f, const char * /*what*/, const char *why)
{
    // A bad hello closes the connection without a log line here; later frames are logged with
    // their type and the decoder's reason.
    if (f.type == wire::kHello)
        return p.Close("malformed hello");
    LogLine(1, "game server %u, connection %u: malformed frame 0x%04x (%s)", m_node.wNodeID, p.id, f.type, why);
    p.Close("malformed frame");
}

void GameService::NotServed(Connection &p, const wire::Frame &f)
{
    Malformed(p, f, nullptr, "not a game-client frame");
}

// The flag is read when the connection closes, where it makes Drop treat the end as intended.
void GameService::On(Connection &p, Tag<wire::kGsBye>, const GsNumber &) { p.bye = true; }

void GameService::On(Connection &p, Tag<wire::kGsLogin>, const wire::GsLogin &m)
{
    // loginPending covers the time the password spends on the hash pool, when loggedIn is still
    // false. Without it a second login frame could start another check for the same connection.
    if (p.loggedIn || p.loginPending)
        return;  // one login per connection
    Login(p, m);
}

void GameService::On(Connection &p, Tag<wire::kHello>, const wire::Hello &m)
{
    if (!p.SpeaksOurVersion(m))
        return;
    if (m.role != wire::kRoleGameClient)
        return p.RefuseHello("this port serves a game server only");
    p.AcceptHello(m.role, 2);
}

void GameService::Login(Connection &p, wire::GsLogin m)
{
    // The store keeps one count of wrong passwords per account for every
    // port: an account locked here is locked on the main port too.
    if (m_store.Logins().Locked(m.name, LockRule(m_cfg), std::chrono::steady_clock::now())) {
        // Answered before the account is looked up or a hash computed, so a try on a locked name
        // costs no hashing and is not counted as a further failure.
        wire::GsLoginAnswer a;
        a.result = wire::kGsLoginRefused;
        a.text = text::kLoginRetry;
        p.Send(wire::kGsLoginAnswer, a.Encode());
        p.bye = true;
        return p.CloseAfterFlush();
    }
    std::optional<Account> acc = m_store.FindByName(m.name);
    // An id of 0 means the hall stated none. A mismatch takes the path of a wrong password: same
    // answer, and it counts as a failure for that name.
    if (acc && m.userId && acc->id != m.userId)
        acc.reset();  // the id the hall holds must be the account's
    // The connection may close while the hash is computed. The job therefore carries a weak
    // pointer, which gives FinishLogin null in that case instead of a dangling reference.
    std::weak_ptr<Connection> weak;
    for (auto &sp : m_peers)
        if (sp.get() == &p)
            weak = sp;
    p.loginPending = true;
    const std::string hash = acc ? acc->hash : m_dummyHash;
    const std::uint32_t version = m.version;
    // The password of the account's live main-server session counts too: a
    // hall logged in with the partner portal's one-time password plays with
    // it while that session lasts.
    const bool session = acc && m_store.ClientKeys().Matches(acc->id, ClientKeyOf(m.password));
    // The outer job runs on a pool thread and works on its captured copies; the result is posted
    // to m_io, where store and tables are used. The session key was taken from the password
    // beforehand, because the password is moved into the job here.
    asio::post(m_hashPool, [this, weak, hash, acc, version, session, name = m.name,
                            pw = std::move(m.password)]() mutable {
        const bool ok = acc.has_value() && (session || VerifyPassword(hash, pw));
        asio::post(m_io, [this, weak, name, acc, ok, version] { FinishLogin(weak.lock(), name, acc, ok, version); });
    });
}

void GameService::FinishLogin(const std::shared_ptr<Connection> &p, const std::string &name, std::optional<Account> acc,
                              bool ok, std::uint32_t version)
{
    if (!p || p->Closed() || m_stopping)
        return;
    p->loginPending = false;
    wire::GsLoginAnswer a;
    // CloseAfterFlush rather than Close, so that the reason still reaches the hall; bye marks the
    // end as intended.
    auto refuse = [&](std::uint8_t result, const char *text) {
        a.result = result;
        a.text = text;
        p->Send(wire::kGsLoginAnswer, a.Encode());
        p->bye = true;
        p->CloseAfterFlush();
    };
    if (!ok) {
        // Failed tells whether this try locked the name, so the try that reaches the limit already
        // gets the text for a locked account.
        const bool locked = m_store.Logins().Failed(name, LockRule(m_cfg), std::chrono::steady_clock::now());
        return refuse(wire::kGsLoginRefused, locked ? text::kLoginRetry : text::kGsLoginFail);
    }
    // The password was right, so the failure count is cleared even if one of the checks below
    // still turns the user away.
    m_store.Logins().Succeeded(name);
    const GameSettings &game = Game();
    // Rights are a union, so the node can add some but not take any away: an account with 0x1 on a
    // node with 0x4002 has 0x4003 here.
    const DWORD rights = acc->record.dwRights | game.userRights;
    if (!(rights & (Wirefold2::GSR_PLAY | Wirefold2::GSR_WATCH)))
        return refuse(wire::kGsLoginNoRight, text::kGsNoRight);
    if (acc->record.lScore < game.minScore)
        return refuse(wire::kGsLoginScore, text::kGsScoreLow);
    if (version < game.minVersion)
        return refuse(wire::kGsLoginVersion, text::kGsVersionLow);
    User *u = Find(acc->id);
    // The limit applies to newcomers only, and 0 means no limit. With a maximum of 200 and 200
    // records held, a new account is refused, while a user whose record is still here gets back
    // in.
    if (!u && m_node.dwMaxUsers && m_tables.All().size() >= m_node.dwMaxUsers)
        return refuse(wire::kGsLoginFull, text::kGsFull);

    if (u) {
        if (auto old = LinkOf(acc->id); old && old.get() != p.get()) {
            // The account came again: the older connection ends, the record stays.
            wire::GsNotify e;
            e.text = text::kGsElsewhere;
            old->Send(wire::kGsEnded, e.Encode());
            // Has to happen before the old connection closes: its OnClosed would otherwise still
            // find the account. The link itself is replaced further down.
            m_peerUser.erase(old.get());
            old->CloseAfterFlush();
        }
    }
    bool had = false, back = false;
    // Arrive returns the record, new or existing, and fills both flags, which decide at the end
    // how the others hear of this login.
    u = &m_tables.Arrive(acc->record, rights, p->address, had, back);
    // Set before anything is sent by user, since SendTo finds the connection through m_links;
    // SendGoods below depends on it.
    m_links[acc->id] = p;
    p->loggedIn = true;
    m_peerUser[p.get()] = acc->id;

    a.result = wire::kGsLoginOk;
    a.userId = acc->id;
    a.text = game.welcome;
    p->Send(wire::kGsLoginAnswer, a.Encode());
    wire::GsServerInfo info;
    info.tables = static_cast<std::uint16_t>(m_tables.Count());
    info.seats = static_cast<std::uint8_t>(game.seats);
    info.startCount = static_cast<std::uint8_t>(game.startCount);
    info.roomMode = static_cast<std::uint8_t>(game.roomMode);
    info.match = static_cast<std::uint8_t>(game.match);
    info.arenaTables = static_cast<std::uint8_t>(game.arenaTables);
    info.currency = static_cast<std::uint8_t>(game.currency);
    info.matchServerId = game.matchServerId;
    p->Send(wire::kGsServerInfo, info.Encode());
    wire::GsTables tables;
    for (int t = 1; t <= m_tables.Count(); ++t)
        tables.tables.push_back(m_tables.Flags(t));
    p->Send(wire::kGsTables, tables.Encode());
    // The user list in chunks; my own record whole, the others' without
    // their private fields.
    wire::GsUserList chunk;
    chunk.last = 0;
    for (auto &[id, other] : m_tables.All()) {
        chunk.users.push_back(other.get() == u ? other->rec : Public(other->rec));
        if (chunk.users.size() == 100) {
            p->Send(wire::kGsUserList, chunk.Encode());
            chunk.users.clear();
        }
    }
    // The closing chunk is sent even when empty, because `last` is what ends the list: 250 users
    // go out as 100, 100 and 50, while 200 go out as 100, 100 and an empty one.
    chunk.last = 1;
    p->Send(wire::kGsUserList, chunk.Encode());
    SendGoods(*u);
    if (!game.notice.empty()) {
        wire::GsSysNotice n;
        n.text = game.notice;
        p->Send(wire::kGsSysNotice, n.Encode());
    }
    // The login counts as an arrival only if Arrive set neither flag; a user who is back is
    // announced with kGsChBack instead.
    BroadcastUser(*u, back ? wire::kGsChBack : wire::kGsChData, !back && !had);
    ReportSoon();
    LogLine(2, "game server %u: account %u logged in", m_node.wNodeID, acc->id);
}

// ---- sending ---------------------------------------------------------------------

GS_UserData GameService::Public(const GS_UserData &r) const
{
    GS_UserData o = r;
    // Table rules, the table password and the friend lists are the owner's.
    o.lMinScore = o.lScoreDiff = 0;
    o.bDropLimit = o.bEscapeLimit = 0;
    // The whole buffer is zeroed, not just its first byte, so no remains of the password travel in
    // the record.
    std::memset(o.szTablePass, 0, sizeof o.szTablePass);
    o.bFriendCount = o.bBlackCount = 0;
    std::memset(o.dwFriend, 0, sizeof o.dwFriend);
    std::memset(o.dwBlack, 0, sizeof o.dwBlack);
    return o;
}

void GameService::SendTo(User &u, std::uint16_t type, const wire::Payload &payload)
{
    // Silently drops the message for a user without a live connection, such as one whose seat is
    // held after a lost line; callers need not check.
    if (auto p = LinkOf(u.rec.dwUserID); p && u.online)
        p->Send(type, payload);
}

void GameService::Number(User &u, std::uint16_t type, std::uint32_t a, std::uint32_t b)
{
    wire::GsNumber n;
    n.a = a;
    n.b = b;
    SendTo(u, type, n.Encode());
}

void GameService::Broadcast(std::uint16_t type, const wire::Payload &payload, const User *except)
{
    // Goes through the user records, not the connections, so a connection that has not logged in
    // yet receives nothing.
    for (auto &[id, u] : m_tables.All())
        if (u.get() != except)
            SendTo(*u, type, payload);
}

void GameService::BroadcastTable(int table)
{
    wire::GsTables t;
    t.tables.push_back(m_tables.Flags(table));
    Broadcast(wire::kGsTableState, t.Encode());
}

// ---- what the tables tell -----------------------------------------------------------

void GameService::UserChanged(const GS_UserData &rec, std::uint8_t change, bool came)
{
    // The same change in two forms: the user sees his full record, everyone else the one stripped
    // by Public.
    wire::GsUserRecord own, other;
    own.change = other.change = change;
    own.user = rec;
    other.user = Public(rec);
    User *u = Find(rec.dwUserID);
    // A user who just came has his record in his user list already.
    if (u && !came && change != wire::kGsChBack)
        SendTo(*u, wire::kGsUserState, own.Encode());
    Broadcast(came ? wire::kGsUserCame : wire::kGsUserState, other.Encode(), u);
}

void GameService::UserGone(std::uint32_t user)
{
    m_links.erase(user);
    wire::GsNumber n;
    n.a = user;
    Broadcast(wire::kGsUserGone, n.Encode());
    ReportSoon();
}

void GameService::SeatRefused(std::uint32_t user, std::uint8_t reason)
{
    if (User *u = Find(user))
        Number(*u, wire::kGsComeInFail, reason);
}

void GameService::NoRight(std::uint32_t user)
{
    if (User *u = Find(user))
        Number(*u, wire::kGsRefused, 1);
}

void GameService::QueueState(std::uint32_t user, std::uint32_t state, std::uint32_t value)
{
    if (User *u = Find(user))
        Number(*u, wire::kGsQueueState, state, value);
}

void GameService::ClaimIgnored(std::uint32_t user, int table, int winner)
{
    LogLine(
        1,
        "game server %u, table %d: user %u reported winner seat %d, which no other player confirmed; it did not count",
        m_node.wNodeID, table, user, winner);
}

void GameService::Kicked(std::uint32_t user, int table, unsigned seconds)
{
    if (User *u = Find(user))
        Number(*u, wire::kGsKicked, static_cast<std::uint32_t>(table), seconds);
}

void GameService::SystemLine(User &u, std::uint8_t scope, const char *text)
{
    wire::GsChatLine l;
    l.scope = scope;
    l.rgb[0] = 255;
    l.text = text;
    SendTo(u, wire::kGsChatLine, l.Encode());
}

void GameService::Remind(User &u, std::uint32_t gmId, const std::string &text)
{
    wire::GsGmRemind r;
    r.gmId = gmId;
    r.text = text;
    SendTo(u, wire::kGsGmRemind, r.Encode());
}

void GameService::SendGoods(User &u)
{
    // Lists the goods of the configuration, owned or not. With goods 1 and 2 configured and a user
    // owning five of 2 and one of 9, he gets 1 with count 0 and 2 with count 5; 9 is left out.
    const auto owned = m_store.Goods(u.rec.dwUserID);
    wire::GsGoods g;
    for (const auto &e : m_cfg.goods) {
        Wirefold2::ShopGoods s{};
        s.wGoodsID = e.id;
        s.wKind = e.kind;
        s.dwPrice = e.price;
        for (const auto &[id, count] : owned)
            if (id == e.id)
                s.dwOwned = count;
        wire::CopyText(s.szName, sizeof s.szName, e.name);
        wire::CopyText(s.szDesc, sizeof s.szDesc, e.desc);
        g.goods.push_back(s);
    }
    SendTo(u, wire::kGsGoods, g.Encode());
}

// ---- requests ---------------------------------------------------------------------

void GameService::On(User &u, Tag<wire::kGsComeIn>, const wire::GsComeIn &m)
{
    // Table 0 means no particular table, and the seat and password in the request are then
    // ignored.
    if (m.table == 0)
        return m_tables.AutoSit(u, 0);
    m_tables.ComeIn(u, m.table, m.seat, m.password);
}

void GameService::On(User &u, Tag<wire::kGsLeave>, const GsNumber &) { m_tables.Leave(u); }

void GameService::On(User &u, Tag<wire::kGsAutoSit>, const GsNumber &m) { m_tables.AutoSit(u, static_cast<int>(m.a)); }

void GameService::On(User &u, Tag<wire::kGsQueue>, const GsNumber &m) { m_tables.Queue(u, m.a != 0); }

void GameService::On(User &u, Tag<wire::kGsReady>, const GsNumber &m) { m_tables.SetReady(u, m.a != 0); }

void GameService::On(User &u, Tag<wire::kGsConfig>, const wire::GsConfig &m)
{
    // Written straight into the live record. A negative score difference becomes 0, so -5 is
    // stored as 0. The others learn of the change, but Public keeps the limits and the password
    // from them.
    u.rec.lMinScore = m.minScore;
    u.rec.lScoreDiff = m.scoreDiff < 0 ? 0 : m.scoreDiff;
    u.rec.bDropLimit = m.dropLimit;
    u.rec.bEscapeLimit = m.escapeLimit;
    u.rec.bFlag = m.flag;
    wire::CopyText(u.rec.szTablePass, sizeof u.rec.szTablePass, m.password);
    BroadcastUser(u, wire::kGsChData);
}

void GameService::On(User &u, Tag<wire::kGsChat>, const wire::GsChat &m)
{
    if (!HasRight(u.rec, Wirefold2::GSR_CHAT))
        return SystemLine(u, m.scope, text::kGsNoChatRight);
    if (u.rec.bMuted)
        return SystemLine(u, m.scope, text::kGsMutedLine);
    wire::GsChatLine l;
    l.from = u.rec.dwUserID;
    std::memcpy(l.rgb, m.rgb, 3);
    l.text = m.text;
    l.scope = m.scope;
    // Scope 0 is the whole server; any other value means the sender's table, and is dropped
    // without an answer if he is at none.
    if (m.scope == 0) {
        l.asNotice = HasRight(u.rec, Wirefold2::GSR_GM) ? 1 : 0;
        return Broadcast(wire::kGsChatLine, l.Encode());
    }
    if (!u.rec.wTableID)
        return;
    std::vector<User *> at;
    m_tables.PlayersOf(u.rec.wTableID, at, true);
    const auto payload = l.Encode();
    for (User *o : at)
        SendTo(*o, wire::kGsChatLine, payload);
}

void GameService::On(User &u, Tag<wire::kGsPrivateChat>, const wire::GsChat &m)
{
    // Checked in order: right, mute, length. The length counts bytes, so with the default of 256 a
    // line of 256 bytes is relayed and one of 257 is refused with a text stating the limit.
    if (!HasRight(u.rec, Wirefold2::GSR_CHAT))
        return SystemLine(u, 0, text::kGsNoChatRight);
    if (u.rec.bMuted)
        return SystemLine(u, 0, text::kGsMutedLine);
    // The hall refuses long lines itself; the server holds every client to it.
    if (m.text.size() > Game().maxPrivateBytes)
        return SystemLine(u, 0, text::Fill(text::kGsPrivateTooLong, Game().maxPrivateBytes).c_str());
    // A line to someone absent, offline or to oneself ends here, and the sender is told nothing.
    User *to = Find(m.to);
    if (!to || !to->online || to == &u)
        return;
    wire::GsChatLine l;
    l.from = u.rec.dwUserID;
    std::memcpy(l.rgb, m.rgb, 3);
    l.text = m.text;
    l.scope = 2;
    l.to = m.to;
    SendTo(*to, wire::kGsPrivateLine, l.Encode());
}

void GameService::On(User &u, Tag<wire::kGsKick>, const GsNumber &m)
{
    const bool gm = HasRight(u.rec, Wirefold2::GSR_GM);
    if (!gm && !HasRight(u.rec, Wirefold2::GSR_KICK))
        return Number(u, wire::kGsRefused, 1);
    User *t = Find(m.a);
    if (!t || t == &u)
        return;
    if (HasRight(t->rec, Wirefold2::GSR_GM) && !gm)
        return Number(u, wire::kGsRefused, 1);  // only a game master moves a game master
    // A user at no table: nothing happens, and the protocol has no answer for that.
    const int table = m_tables.Kick(*t);
    // Kick returned the table the user was taken from, which the log line and the reminder need
    // because he no longer sits there.
    if (!table)
        return;
    LogLine(1, "game server %u: user %u kicks user %u from table %d", m_node.wNodeID, u.rec.dwUserID, m.a, table);
    Remind(*t, u.rec.dwUserID, text::Fill(text::kGsKickedRemind, table));
}

void GameService::On(User &u, Tag<wire::kGsCut>, const GsNumber &m)
{
    const bool gm = HasRight(u.rec, Wirefold2::GSR_GM);
    if (!gm && !HasRight(u.rec, Wirefold2::GSR_CUT))
        return Number(u, wire::kGsRefused, 1);
    User *t = Find(m.a);
    if (!t || t == &u)
        return;
    if (HasRight(t->rec, Wirefold2::GSR_GM) && !gm)
        return Number(u, wire::kGsRefused, 1);
    LogLine(1, "game server %u: user %u cuts user %u", m_node.wNodeID, u.rec.dwUserID, m.a);
    wire::GsNotify e;
    e.text = text::kGsCut;
    SendTo(*t, wire::kGsEnded, e.Encode());
    if (auto tp = LinkOf(t->rec.dwUserID)) {
        tp->bye = true;
        // The user is removed directly below, so the closing connection must not lead OnClosed to
        // him and have him treated as dropped.
        m_peerUser.erase(tp.get());
        tp->CloseAfterFlush();
    }
    m_tables.LeaveTable(*t, true);
    // Comes last and takes the id: `t` points to the record being removed and must not be used
    // afterwards.
    m_tables.RemoveUser(m.a);
}

void GameService::On(User &u, Tag<wire::kGsMute>, const wire::GsMute &m)
{
    if (!HasRight(u.rec, Wirefold2::GSR_GM))
        return Number(u, wire::kGsRefused, 1);
    User *t = Find(m.userId);
    if (!t || t == &u)
        return;
    m_tables.Mute(*t, m.on != 0);
    Remind(*t, u.rec.dwUserID, m.on ? text::kGsMutedRemind : text::kGsUnmutedRemind);
}

void GameService::On(User &u, Tag<wire::kGsEndGame>, const GsNumber &m)
{
    if (!HasRight(u.rec, Wirefold2::GSR_GM))
        return Number(u, wire::kGsRefused, 1);
    if (!m_tables.Playing(static_cast<int>(m.a)))
        return;
    std::vector<User *> at;
    // The players are collected and told before EndGame, so the reminder goes out ahead of
    // anything that ending the game sends.
    m_tables.PlayersOf(static_cast<int>(m.a), at, false);
    for (User *o : at)
        Remind(*o, u.rec.dwUserID, text::kGsGameEnded);
    m_tables.EndGame(static_cast<int>(m.a));
}

void GameService::On(User &u, Tag<wire::kGsInvite>, const GsNumber &m)
{
    if (!HasRight(u.rec, Wirefold2::GSR_INVITE))
        return Number(u, wire::kGsRefused, 1);
    if (User *t = Find(m.a); t && m_tables.Invite(u, *t))
        Number(*t, wire::kGsInvited, u.rec.dwUserID);
}

void GameService::On(User &u, Tag<wire::kGsInviteReply>, const wire::GsInviteReply &m)
{
    // Only to the player who invited this one and waits for the answer.
    User *t = Find(m.inviterId);
    if (!t || t == &u || !m_tables.AnswerInvite(u, m.inviterId))
        return;
    wire::GsInviteReply a;
    a.inviterId = u.rec.dwUserID;  // who answers
    a.accepted = m.accepted ? 1 : 0;
    SendTo(*t, wire::kGsInviteAnswer, a.Encode());
}

void GameService::On(User &u, Tag<wire::kGsShow>, const GsNumber &m)
{
    // Keeps the low 16 bits: 65537 is stored as 1.
    u.rec.wShow = static_cast<WORD>(m.a);
    BroadcastUser(u, wire::kGsChShow);
}

void GameService::On(User &u, Tag<wire::kGsNotify>, const wire::GsNotify &m)
{
    // Kind 10 goes back to its sender alone as a system line and needs no right; every other kind
    // requires a game master.
    if (m.kind == 10)
        return SystemLine(u, 1, m.text.c_str());
    if (!HasRight(u.rec, Wirefold2::GSR_GM))
        return Number(u, wire::kGsRefused, 1);
    if (m.kind == 1) {
        wire::GsSysNotice n;
        n.text = m.text;
        n.popup = 1;
        return Broadcast(wire::kGsSysNotice, n.Encode());
    }
    // Kinds 100 to 199 carry the match notice type as an offset: 105 is sent as type 5. Remaining
    // kinds are dropped without an answer.
    if (m.kind >= 100 && m.kind < 200) {
        wire::GsMatchNotice n;
        n.type = static_cast<std::uint8_t>(m.kind - 100);
        n.text = m.text;
        return Broadcast(wire::kGsMatchNotice, n.Encode());
    }
}

void GameService::On(User &u, Tag<wire::kGsGameData>, const wire::GsGameData &m)
{
    if (!u.rec.wTableID)
        return;
    wire::GsGameData relay = m;
    // Sender and seat come from the server's own record, whatever the client filled in. A watcher
    // is relayed with seat 0.
    relay.from = u.rec.dwUserID;
    relay.seat = u.rec.IsWatcher() ? 0 : u.rec.bStation;
    std::vector<User *> at;
    m_tables.PlayersOf(u.rec.wTableID, at, true);
    const auto payload = relay.Encode();
    for (User *o : at)
        if (o != &u)
            SendTo(*o, wire::kGsGameDataRelay, payload);
}

void GameService::On(User &u, Tag<wire::kGsGameEnd>, const GsNumber &m)
{
    m_tables.ReportEnd(u, static_cast<int>(m.a));
}

void GameService::On(User &u, Tag<wire::kGsSendGoods>, const wire::GsSendGoods &m)
{
    User *t = Find(m.to);
    const GoodsEntry *goods = nullptr;
    // The loop does not stop at a match, so of two entries with the same id the later one counts.
    for (const auto &g : m_cfg.goods)
        if (g.id == m.goodsId)
            goods = &g;
    if (!t || !goods || (m.kind != 1 && m.kind != 2) || m.count == 0 || m.count > 99)
        return;
    if (m.kind == 2 && t == &u)
        return;
    // The price comes from the configuration, not from the request. The last argument is true for
    // kind 2, the kind that is paid for and needs another user as its target.
    const auto r = m_store.GiveGoods(u.rec.dwUserID, t->rec.dwUserID, m.goodsId, m.count, goods->price, m.kind == 2);
    if (r == Store::GoodsResult::kNoCoins)
        return SystemLine(u, 0, text::kGsNoCoins);
    if (r != Store::GoodsResult::kOk)
        return SystemLine(u, 0, text::kGsNoGoods);
    wire::GsPropUsed used;
    used.prop.dwUserID = u.rec.dwUserID;
    used.prop.wKind = m.kind;
    used.prop.wGoodsID = m.goodsId;
    used.prop.dwToUserID = t->rec.dwUserID;
    used.prop.wCount = m.count;
    Broadcast(wire::kGsPropUsed, used.Encode());
    if (m.kind == 2) {
        // The store has settled the purchase; the record in memory is lowered to match, for
        // example by 150 for three pieces at 50. The receiver then gets a fresh list, as the
        // sender does in either case.
        u.rec.lMoney -= static_cast<LONG>(goods->price * m.count);
        BroadcastUser(u, wire::kGsChData);
        SendGoods(*t);
    }
    SendGoods(u);
}

}  // namespace platform_server
