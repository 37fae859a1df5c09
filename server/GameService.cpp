#include "GameService.h"

#include <cstring>
#include <ctime>

#include "FrameDispatch.h"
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
using Clock = std::chrono::steady_clock;

namespace {

std::string FillN(const char *tmpl, long long n)
{
    std::string s = tmpl;
    if (const auto p = s.find("{n}"); p != std::string::npos)
        s.replace(p, 3, std::to_string(n));
    return s;
}

bool Has(const GS_UserData &r, DWORD right) { return (r.dwRights & right) != 0; }

bool SamePrefix(std::uint32_t a, std::uint32_t b, BYTE flag)
{
    if (flag & 0x04)
        return (a >> 8) == (b >> 8);
    if (flag & 0x10)
        return a == b;
    return false;
}

std::string TablePass(const GS_UserData &r) { return std::string(r.szTablePass, strnlen(r.szTablePass, sizeof r.szTablePass)); }

}  // namespace

GameService::GameService(asio::io_context &io, Config &cfg, Store &store, Wirefold2::ServerData &node,
                         const GameSettings &game, asio::ssl::context *tls, asio::thread_pool &hashPool, Report report)
    : m_io(io), m_cfg(cfg), m_store(store), m_node(node), m_game(game), m_tls(tls), m_hashPool(hashPool),
      m_report(std::move(report)), m_acceptor(io), m_tick(io)
{
    m_tables.resize(static_cast<std::size_t>(m_game.tables));
    if (m_game.startCount <= 0 || m_game.startCount > m_game.seats)
        m_game.startCount = m_game.seats;
    m_dummyHash = HashPassword("unknown account");
}

GameService::~GameService() = default;

bool GameService::Listen(bool ephemeral, std::string &error)
{
    try {
        const tcp::endpoint ep(asio::ip::make_address(m_cfg.listen), ephemeral ? 0 : m_node.wPort);
        m_acceptor.open(ep.protocol());
        m_acceptor.set_option(tcp::acceptor::reuse_address(true));
        m_acceptor.bind(ep);
        m_acceptor.listen(4096);
        m_port = m_acceptor.local_endpoint().port();
    } catch (const std::exception &e) {
        error = "game server " + std::to_string(m_node.wNodeID) + ": " + e.what();
        return false;
    }
    m_node.wPort = m_port;
    if (!m_node.dwAddr)
        m_node.dwAddr = asio::ip::make_address_v4(m_cfg.listen).to_uint();
    asio::co_spawn(m_io, [this] { return AcceptLoop(); }, asio::detached);
    asio::co_spawn(m_io, [this] { return Tick(); }, asio::detached);
    m_reportDue = true;
    return true;
}

void GameService::Stop()
{
    m_stopping = true;
    asio::error_code ec;
    m_acceptor.close(ec);
    m_tick.cancel();
    auto peers = m_peers;
    for (auto &p : peers) {
        p->bye = true;
        p->Close("server stopping");
    }
}

awaitable<void> GameService::AcceptLoop()
{
    while (!m_stopping) {
        asio::error_code ec;
        tcp::socket s = co_await m_acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
        if (ec) {
            if (m_stopping || ec == asio::error::operation_aborted)
                break;
            asio::steady_timer t(m_io, std::chrono::milliseconds(50));
            co_await t.async_wait(asio::redirect_error(use_awaitable, ec));
            continue;
        }
        s.set_option(tcp::no_delay(true), ec);
        auto p = std::make_shared<Peer>(*this, std::move(s), m_tls, m_nextId++, m_cfg.allowPlain);
        m_peers.insert(p);
        p->Start();
    }
}

awaitable<void> GameService::Tick()
{
    // Once a second: held seats that expired, queue time-outs, the count report.
    while (!m_stopping) {
        m_tick.expires_after(std::chrono::milliseconds(250));
        asio::error_code ec;
        co_await m_tick.async_wait(asio::redirect_error(use_awaitable, ec));
        if (m_stopping)
            break;
        const auto now = Clock::now();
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
        std::vector<std::uint32_t> late;
        for (auto id : m_queue)
            if (User *u = Find(id); u && now - u->queuedAt >= std::chrono::seconds(m_game.pairTimeout))
                late.push_back(id);
        for (auto id : late)
            if (User *u = Find(id)) {
                Queue(*u, false);
                Number(*u, wire::kGsQueueState, wire::kGsQueueTimeout);
            }
        if (m_reportDue && m_report) {
            m_reportDue = false;
            m_report({{m_node.wNodeID, static_cast<std::uint32_t>(m_users.size()), m_node.dwMaxUsers}});
        }
    }
}

void GameService::ReportSoon() { m_reportDue = true; }

// ---- connections --------------------------------------------------------------

void GameService::OnClosed(Peer &p)
{
    auto it = m_peerUser.find(&p);
    if (it != m_peerUser.end()) {
        const std::uint32_t id = it->second;
        m_peerUser.erase(it);
        User *u = Find(id);
        if (u && u->peer.lock().get() == &p) {
            u->online = false;
            u->peer.reset();
            if (u->queued)
                Queue(*u, false);
            const bool seated = u->rec.wTableID && !(u->rec.bStatus & Wirefold2::GSUS_WATCHING);
            if (p.bye || !seated || m_stopping || m_game.seatGrace == 0) {
                LeaveTable(*u, true);
                RemoveUser(id);
            } else {
                // A drop: the seat waits for the player's return.
                u->rec.bStatus |= Wirefold2::GSUS_DROPPED;
                u->heldUntil = Clock::now() + std::chrono::seconds(m_game.seatGrace);
                BroadcastUser(*u, wire::kGsChCut);
            }
        }
    }
    for (auto pi = m_peers.begin(); pi != m_peers.end(); ++pi)
        if (pi->get() == &p) {
            auto keep = *pi;
            m_peers.erase(pi);
            asio::post(m_io, [keep] {});
            break;
        }
}

void GameService::RemoveUser(std::uint32_t id)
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
    wire::GsNumber n;
    n.a = id;
    Broadcast(wire::kGsUserGone, n.Encode());
    ReportSoon();
}

GameService::User *GameService::Find(std::uint32_t id)
{
    auto it = m_users.find(id);
    return it == m_users.end() ? nullptr : it->second.get();
}

GameService::User *GameService::UserOf(Peer &p)
{
    auto it = m_peerUser.find(&p);
    return it == m_peerUser.end() ? nullptr : Find(it->second);
}

void GameService::OnFrame(Peer &p, wire::Frame &f)
{
    if (f.type == wire::kHello && p.role)
        return p.Close("second handshake");
    DispatchFrame(*this, p, f);
}

void GameService::Malformed(Peer &p, const wire::Frame &f, const char * /*what*/, const char *why)
{
    if (f.type == wire::kHello)
        return p.Close("malformed hello");
    LogLine(1, "game server %u, connection %u: malformed frame 0x%04x (%s)", m_node.wNodeID, p.id, f.type, why);
    p.Close("malformed frame");
}

void GameService::NotServed(Peer &p, const wire::Frame &f)
{
    Malformed(p, f, nullptr, "not a game-client frame");
}

void GameService::On(Peer &p, Tag<wire::kGsBye>, const GsNumber &) { p.bye = true; }

void GameService::On(Peer &p, Tag<wire::kGsLogin>, const wire::GsLogin &m)
{
    if (p.loggedIn || p.loginPending)
        return;  // one login per connection
    Login(p, m);
}

void GameService::On(Peer &p, Tag<wire::kHello>, const wire::Hello &m)
{
    auto refuse = [&](const std::string &reason) {
        wire::HelloRefused r;
        r.reason = reason;
        p.Send(wire::kHelloRefused, r.Encode());
        p.CloseAfterFlush();
    };
    if (m.version != wire::kProtocolVersion)
        return refuse("protocol version " + std::to_string(m.version) + " is not spoken here");
    if (m.role != wire::kRoleGameClient)
        return refuse("this port serves a game server only");
    p.role = m.role;
    wire::HelloOk ok;
    ok.heartbeatSeconds = static_cast<std::uint16_t>(m_cfg.heartbeat);
    ok.services = 2;
    p.Send(wire::kHelloOk, ok.Encode());
}

void GameService::Login(Peer &p, wire::GsLogin m)
{
    std::optional<Account> acc = m_store.FindByName(m.name);
    if (acc && m.userId && acc->id != m.userId)
        acc.reset();  // the id the hall holds must be the account's
    std::weak_ptr<Peer> weak;
    for (auto &sp : m_peers)
        if (sp.get() == &p)
            weak = sp;
    p.loginPending = true;
    const std::string hash = acc ? acc->hash : m_dummyHash;
    const std::uint32_t version = m.version;
    asio::post(m_hashPool, [this, weak, hash, acc, version, pw = std::move(m.password)]() mutable {
        const bool ok = VerifyPassword(hash, pw) && acc.has_value();
        asio::post(m_io, [this, weak, acc, ok, version] { FinishLogin(weak.lock(), acc, ok, version); });
    });
}

void GameService::FinishLogin(const std::shared_ptr<Peer> &p, std::optional<Account> acc, bool ok, std::uint32_t version)
{
    if (!p || p->Closed() || m_stopping)
        return;
    p->loginPending = false;
    wire::GsLoginAnswer a;
    auto refuse = [&](std::uint8_t result, const char *text) {
        a.result = result;
        a.text = text;
        p->Send(wire::kGsLoginAnswer, a.Encode());
        p->bye = true;
        p->CloseAfterFlush();
    };
    if (!ok)
        return refuse(wire::kGsLoginRefused, text::kGsLoginFail);
    const DWORD rights = acc->record.dwRights | m_game.userRights;
    if (!(rights & (Wirefold2::GSR_PLAY | Wirefold2::GSR_WATCH)))
        return refuse(wire::kGsLoginNoRight, text::kGsNoRight);
    if (acc->record.lScore < m_game.minScore)
        return refuse(wire::kGsLoginScore, text::kGsScoreLow);
    if (version < m_game.minVersion)
        return refuse(wire::kGsLoginVersion, text::kGsVersionLow);
    User *u = Find(acc->id);
    if (!u && m_node.dwMaxUsers && m_users.size() >= m_node.dwMaxUsers)
        return refuse(wire::kGsLoginFull, text::kGsFull);

    bool back = false;
    const bool had = u != nullptr;
    if (u) {
        if (auto old = u->peer.lock(); old && old.get() != p.get()) {
            // The account came again: the older connection ends, the record stays.
            wire::GsNotify e;
            e.text = text::kGsElsewhere;
            old->Send(wire::kGsEnded, e.Encode());
            m_peerUser.erase(old.get());
            old->CloseAfterFlush();
        }
        back = (u->rec.bStatus & Wirefold2::GSUS_DROPPED) != 0;
        u->rec.bStatus &= static_cast<BYTE>(~Wirefold2::GSUS_DROPPED);
    } else {
        auto fresh = std::make_unique<User>();
        u = fresh.get();
        static_cast<Wirefold2::BaseUserData &>(u->rec) = acc->record;
        m_users[acc->id] = std::move(fresh);
    }
    u->rec.dwRights = rights;
    u->online = true;
    u->peer = p;
    u->address = p->address;
    p->loggedIn = true;
    p->userId = acc->id;
    m_peerUser[p.get()] = acc->id;

    a.result = wire::kGsLoginOk;
    a.userId = acc->id;
    a.text = m_game.welcome;
    p->Send(wire::kGsLoginAnswer, a.Encode());
    wire::GsServerInfo info;
    info.tables = static_cast<std::uint16_t>(m_tables.size());
    info.seats = static_cast<std::uint8_t>(m_game.seats);
    info.startCount = static_cast<std::uint8_t>(m_game.startCount);
    info.roomMode = static_cast<std::uint8_t>(m_game.roomMode);
    info.match = static_cast<std::uint8_t>(m_game.match);
    info.arenaTables = static_cast<std::uint8_t>(m_game.arenaTables);
    info.currency = static_cast<std::uint8_t>(m_game.currency);
    info.matchServerId = m_game.matchServerId;
    p->Send(wire::kGsServerInfo, info.Encode());
    wire::GsTables tables;
    for (std::size_t t = 1; t <= m_tables.size(); ++t)
        tables.tables.push_back(Flags(static_cast<int>(t)));
    p->Send(wire::kGsTables, tables.Encode());
    // The user list in chunks; my own record whole, the others' without
    // their private fields.
    wire::GsUserList chunk;
    chunk.last = 0;
    for (auto &[id, other] : m_users) {
        chunk.users.push_back(other.get() == u ? other->rec : Public(other->rec));
        if (chunk.users.size() == 100) {
            p->Send(wire::kGsUserList, chunk.Encode());
            chunk.users.clear();
        }
    }
    chunk.last = 1;
    p->Send(wire::kGsUserList, chunk.Encode());
    SendGoods(*u);
    if (!m_game.notice.empty()) {
        wire::GsSysNotice n;
        n.text = m_game.notice;
        p->Send(wire::kGsSysNotice, n.Encode());
    }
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
    std::memset(o.szTablePass, 0, sizeof o.szTablePass);
    o.bFriendCount = o.bBlackCount = 0;
    std::memset(o.dwFriend, 0, sizeof o.dwFriend);
    std::memset(o.dwBlack, 0, sizeof o.dwBlack);
    return o;
}

wire::GsTableFlags GameService::Flags(int table) const
{
    const Table &t = m_tables[static_cast<std::size_t>(table - 1)];
    wire::GsTableFlags f;
    f.table = static_cast<std::uint16_t>(table);
    f.playing = t.playing ? 1 : 0;
    f.locked = t.password.empty() ? 0 : 1;
    f.games = t.games;
    f.started = t.started;
    return f;
}

void GameService::SendTo(User &u, std::uint16_t type, const wire::Payload &payload)
{
    if (auto p = u.peer.lock(); p && u.online)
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
    for (auto &[id, u] : m_users)
        if (u.get() != except)
            SendTo(*u, type, payload);
}

void GameService::BroadcastUser(User &u, std::uint8_t change, bool came)
{
    wire::GsUserRecord own, other;
    own.change = other.change = change;
    own.user = u.rec;
    other.user = Public(u.rec);
    // A user who just came has his record in his user list already.
    if (!came && change != wire::kGsChBack)
        SendTo(u, wire::kGsUserState, own.Encode());
    Broadcast(came ? wire::kGsUserCame : wire::kGsUserState, other.Encode(), &u);
}

void GameService::BroadcastTable(int table)
{
    wire::GsTables t;
    t.tables.push_back(Flags(table));
    Broadcast(wire::kGsTableState, t.Encode());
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
    if (m.table == 0)
        return AutoSit(u, 0);
    ComeIn(u, m.table, m.seat, m.password, false, wire::kGsChSeat);
}

void GameService::On(User &u, Tag<wire::kGsLeave>, const GsNumber &)
{
    if (u.rec.wTableID && u.rec.IsPlaying() && !u.rec.IsWatcher()) {
        // Leaving a running game counts as an escape.
        return LeaveTable(u, true);
    }
    LeaveTable(u, false);
}

void GameService::On(User &u, Tag<wire::kGsAutoSit>, const GsNumber &m) { AutoSit(u, static_cast<int>(m.a)); }

void GameService::On(User &u, Tag<wire::kGsQueue>, const GsNumber &m) { Queue(u, m.a != 0); }

void GameService::On(User &u, Tag<wire::kGsReady>, const GsNumber &m) { SetReady(u, m.a != 0); }

void GameService::On(User &u, Tag<wire::kGsConfig>, const wire::GsConfig &m)
{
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
    if (!Has(u.rec, Wirefold2::GSR_CHAT))
        return SystemLine(u, m.scope, text::kGsNoChatRight);
    if (u.rec.bMuted)
        return SystemLine(u, m.scope, text::kGsMutedLine);
    wire::GsChatLine l;
    l.from = u.rec.dwUserID;
    std::memcpy(l.rgb, m.rgb, 3);
    l.text = m.text;
    l.scope = m.scope;
    if (m.scope == 0) {
        l.asNotice = Has(u.rec, Wirefold2::GSR_GM) ? 1 : 0;
        return Broadcast(wire::kGsChatLine, l.Encode());
    }
    if (!u.rec.wTableID)
        return;
    std::vector<User *> at;
    PlayersOf(u.rec.wTableID, at, true);
    const auto payload = l.Encode();
    for (User *o : at)
        SendTo(*o, wire::kGsChatLine, payload);
}

void GameService::On(User &u, Tag<wire::kGsPrivateChat>, const wire::GsChat &m)
{
    if (!Has(u.rec, Wirefold2::GSR_CHAT))
        return SystemLine(u, 0, text::kGsNoChatRight);
    if (u.rec.bMuted)
        return SystemLine(u, 0, text::kGsMutedLine);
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
    const bool gm = Has(u.rec, Wirefold2::GSR_GM);
    if (!gm && !Has(u.rec, Wirefold2::GSR_KICK))
        return Number(u, wire::kGsRefused, 1);
    User *t = Find(m.a);
    if (!t || t == &u || (Has(t->rec, Wirefold2::GSR_GM) && !gm))
        return;
    LogLine(1, "game server %u: user %u kicks user %u", m_node.wNodeID, u.rec.dwUserID, m.a);
    const int table = t->rec.wTableID;
    if (!table)
        return;
    // The kick is told first, so that the leave that follows is known as one.
    t->kicked[table] = Clock::now() + std::chrono::seconds(m_game.kickBlock);
    Number(*t, wire::kGsKicked, static_cast<std::uint32_t>(table), m_game.kickBlock);
    LeaveTable(*t, false);
    Remind(*t, u.rec.dwUserID, FillN(text::kGsKickedRemind, table));
}

void GameService::On(User &u, Tag<wire::kGsCut>, const GsNumber &m)
{
    const bool gm = Has(u.rec, Wirefold2::GSR_GM);
    if (!gm && !Has(u.rec, Wirefold2::GSR_CUT))
        return Number(u, wire::kGsRefused, 1);
    User *t = Find(m.a);
    if (!t || t == &u || (Has(t->rec, Wirefold2::GSR_GM) && !gm))
        return;
    LogLine(1, "game server %u: user %u cuts user %u", m_node.wNodeID, u.rec.dwUserID, m.a);
    wire::GsNotify e;
    e.text = text::kGsCut;
    SendTo(*t, wire::kGsEnded, e.Encode());
    if (auto tp = t->peer.lock()) {
        tp->bye = true;
        m_peerUser.erase(tp.get());
        tp->CloseAfterFlush();
    }
    LeaveTable(*t, true);
    RemoveUser(m.a);
}

void GameService::On(User &u, Tag<wire::kGsMute>, const wire::GsMute &m)
{
    if (!Has(u.rec, Wirefold2::GSR_GM))
        return Number(u, wire::kGsRefused, 1);
    User *t = Find(m.userId);
    if (!t || t == &u)
        return;
    t->rec.bMuted = m.on ? 1 : 0;
    BroadcastUser(*t, wire::kGsChData);
    Remind(*t, u.rec.dwUserID, m.on ? text::kGsMutedRemind : text::kGsUnmutedRemind);
}

void GameService::On(User &u, Tag<wire::kGsEndGame>, const GsNumber &m)
{
    if (!Has(u.rec, Wirefold2::GSR_GM))
        return Number(u, wire::kGsRefused, 1);
    if (m.a < 1 || m.a > m_tables.size() || !m_tables[m.a - 1].playing)
        return;
    std::vector<User *> at;
    PlayersOf(static_cast<int>(m.a), at, false);
    for (User *o : at)
        Remind(*o, u.rec.dwUserID, text::kGsGameEnded);
    EndGameAt(static_cast<int>(m.a), 0);
}

void GameService::On(User &u, Tag<wire::kGsInvite>, const GsNumber &m)
{
    if (!Has(u.rec, Wirefold2::GSR_INVITE))
        return Number(u, wire::kGsRefused, 1);
    User *t = Find(m.a);
    if (!t || t == &u || !t->online || !u.rec.wTableID || t->rec.wTableID == u.rec.wTableID)
        return;
    if (m_tables[u.rec.wTableID - 1].playing || t->rec.IsPlaying())
        return;
    Number(*t, wire::kGsInvited, u.rec.dwUserID);
}

void GameService::On(User &u, Tag<wire::kGsInviteReply>, const wire::GsInviteReply &m)
{
    User *t = Find(m.inviterId);
    if (!t || t == &u)
        return;
    wire::GsInviteReply a;
    a.inviterId = u.rec.dwUserID;  // who answers
    a.accepted = m.accepted ? 1 : 0;
    SendTo(*t, wire::kGsInviteAnswer, a.Encode());
}

void GameService::On(User &u, Tag<wire::kGsShow>, const GsNumber &m)
{
    u.rec.wShow = static_cast<WORD>(m.a);
    BroadcastUser(u, wire::kGsChShow);
}

void GameService::On(User &u, Tag<wire::kGsNotify>, const wire::GsNotify &m)
{
    if (m.kind == 10)
        return SystemLine(u, 1, m.text.c_str());
    if (!Has(u.rec, Wirefold2::GSR_GM))
        return Number(u, wire::kGsRefused, 1);
    if (m.kind == 1) {
        wire::GsSysNotice n;
        n.text = m.text;
        n.popup = 1;
        return Broadcast(wire::kGsSysNotice, n.Encode());
    }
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
    relay.from = u.rec.dwUserID;
    relay.seat = u.rec.IsWatcher() ? 0 : u.rec.bStation;
    std::vector<User *> at;
    PlayersOf(u.rec.wTableID, at, true);
    const auto payload = relay.Encode();
    for (User *o : at)
        if (o != &u)
            SendTo(*o, wire::kGsGameDataRelay, payload);
}

void GameService::On(User &u, Tag<wire::kGsGameEnd>, const GsNumber &m)
{
    const int table = u.rec.wTableID;
    if (!table || u.rec.IsWatcher() || !m_tables[table - 1].playing)
        return;
    int winner = static_cast<int>(m.a);
    if (winner < 0 || winner > m_game.seats || (winner && !m_tables[table - 1].seat[winner]))
        winner = 0;
    EndGameAt(table, winner);
}

void GameService::On(User &u, Tag<wire::kGsSendGoods>, const wire::GsSendGoods &m)
{
    User *t = Find(m.to);
    const GoodsEntry *goods = nullptr;
    for (const auto &g : m_cfg.goods)
        if (g.id == m.goodsId)
            goods = &g;
    if (!t || !goods || (m.kind != 1 && m.kind != 2) || m.count == 0 || m.count > 99)
        return;
    if (m.kind == 2 && t == &u)
        return;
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
        u.rec.lMoney -= static_cast<LONG>(goods->price * m.count);
        BroadcastUser(u, wire::kGsChData);
        SendGoods(*t);
    }
    SendGoods(u);
}

// ---- tables -------------------------------------------------------------------------

void GameService::PlayersOf(int table, std::vector<User *> &out, bool withWatchers)
{
    for (auto &[id, u] : m_users)
        if (u->rec.wTableID == table && (withWatchers || !u->rec.IsWatcher()))
            out.push_back(u.get());
}

std::uint8_t GameService::CheckSeat(User &u, int table, int seat, const std::string &password, bool byServer, int &pick,
                                    bool &watch)
{
    using namespace Wirefold2;
    if (m_game.maintenance)
        return GSCF_MAINTENANCE;
    if (table < 1 || table > static_cast<int>(m_tables.size()) || seat < 0 || seat > m_game.seats)
        return GSCF_UNDEFINED;
    if (auto k = u.kicked.find(table); k != u.kicked.end()) {
        if (Clock::now() < k->second)
            return GSCF_UNDEFINED;
        u.kicked.erase(k);
    }
    Table &t = m_tables[static_cast<std::size_t>(table - 1)];
    pick = seat;
    if (pick == 0) {
        for (int s = 1; s <= m_game.seats && !pick; ++s)
            if (t.playing ? t.seat[s] != 0 : (t.seat[s] == 0 || t.seat[s] == u.rec.dwUserID))
                pick = s;
        if (!pick)
            return t.playing ? GSCF_NOBODY : GSCF_SEAT_TAKEN;
    }
    const std::uint32_t occupant = t.seat[pick];
    watch = occupant != 0 && occupant != u.rec.dwUserID;
    const bool anySeat = Has(u.rec, GSR_ANY_SEAT_A) && Has(u.rec, GSR_ANY_SEAT_B);
    if (m_game.roomMode != 0 && !byServer && !anySeat && !(watch && t.playing))
        return GSCF_UNDEFINED;  // this room seats its players itself
    if (watch) {
        if (!t.playing)
            return GSCF_NOT_PLAYING;
        if (!Has(u.rec, GSR_WATCH))
            return 0xfe;  // no right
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
    if (!Has(u.rec, GSR_PLAY))
        return 0xfe;
    const long long have = m_game.currency == 1 ? u.rec.lSilver : m_game.currency == 2 ? u.rec.lMoney : u.rec.lScore;
    if (have < m_game.minCoins)
        return m_game.currency == 0 ? GSCF_NO_POINTS : GSCF_NO_COINS;
    if (!t.password.empty() && t.password != password)
        return GSCF_PASSWORD;
    // The seated players' rules about me, then mine about them.
    for (int s = 1; s <= m_game.seats; ++s) {
        User *o = t.seat[s] ? Find(t.seat[s]) : nullptr;
        if (!o || o == &u)
            continue;
        const GS_UserData &a = o->rec, &me = u.rec;
        if (a.lMinScore && me.lScore < a.lMinScore) return GSCF_THEY_SCORE_LOW;
        if (a.lScoreDiff > 0 && std::abs(static_cast<long long>(me.lScore) - a.lScore) > a.lScoreDiff) return GSCF_THEY_SCORE_HIGH;
        if (a.bEscapeLimit && me.bEscapeRate > a.bEscapeLimit) return GSCF_THEY_ESCAPE;
        if (a.bDropLimit && me.bDropRate > a.bDropLimit) return GSCF_THEY_DROP;
        if (SamePrefix(o->address, u.address, a.bFlag)) return GSCF_THEY_SAME_IP;
        if (me.lMinScore && a.lScore < me.lMinScore) return GSCF_MY_SCORE_LOW;
        if (me.lScoreDiff > 0 && std::abs(static_cast<long long>(a.lScore) - me.lScore) > me.lScoreDiff) return GSCF_MY_SCORE_HIGH;
        if (me.bEscapeLimit && a.bEscapeRate > me.bEscapeLimit) return GSCF_MY_ESCAPE;
        if (me.bDropLimit && a.bDropRate > me.bDropLimit) return GSCF_MY_DROP;
        if (SamePrefix(o->address, u.address, me.bFlag)) return GSCF_MY_SAME_IP;
    }
    return 0;
}

void GameService::ComeIn(User &u, int table, int seat, const std::string &password, bool byServer, std::uint8_t change)
{
    using namespace Wirefold2;
    if (u.rec.wTableID && u.rec.IsPlaying() && !u.rec.IsWatcher()) {
        Number(u, wire::kGsComeInFail, GSCF_PLAYING);  // finish the game first
        return;
    }
    int pick = 0;
    bool watch = false;
    const std::uint8_t refusal = CheckSeat(u, table, seat, password, byServer, pick, watch);
    if (refusal == 0xfe)
        return Number(u, wire::kGsRefused, 1);
    if (refusal)
        return Number(u, wire::kGsComeInFail, refusal);
    if (u.rec.wTableID == table && u.rec.bStation == pick && u.rec.IsWatcher() == watch)
        return Number(u, wire::kGsComeInFail, GSCF_SEAT_TAKEN);  // already there
    if (u.queued)
        Queue(u, false);
    if (u.rec.wTableID)
        LeaveTable(u, false);
    Table &t = m_tables[static_cast<std::size_t>(table - 1)];
    u.rec.wTableID = static_cast<WORD>(table);
    u.rec.bStation = static_cast<BYTE>(pick);
    u.rec.bStatus = static_cast<BYTE>(u.rec.bStatus & GSUS_DROPPED);
    bool locked = false;
    if (watch) {
        u.rec.bStatus |= GSUS_WATCHING;
    } else {
        bool empty = true;
        for (int s = 1; s <= m_game.seats; ++s)
            empty = empty && t.seat[s] == 0;
        t.seat[pick] = u.rec.dwUserID;
        // The first to sit locks the table with his password.
        if (empty && !TablePass(u.rec).empty()) {
            t.password = TablePass(u.rec);
            locked = true;
        }
    }
    BroadcastUser(u, change);
    if (locked)
        BroadcastTable(table);
}

void GameService::AutoSit(User &u, int hint)
{
    using namespace Wirefold2;
    auto fits = [&](int table) {
        int pick = 0;
        bool watch = false;
        if (table < 1 || table > static_cast<int>(m_tables.size()) || m_tables[table - 1].playing)
            return false;
        return CheckSeat(u, table, 0, TablePass(u.rec), true, pick, watch) == 0 && !watch;
    };
    int best = 0, bestCount = -1;
    if (fits(hint))
        best = hint;
    if (!best) {
        for (int t = 1; t <= static_cast<int>(m_tables.size()); ++t) {
            int n = 0;
            for (int s = 1; s <= m_game.seats; ++s)
                n += m_tables[t - 1].seat[s] ? 1 : 0;
            if (n > bestCount && n < m_game.seats && fits(t)) {
                best = t;
                bestCount = n;
            }
        }
    }
    if (!best)
        return Number(u, wire::kGsComeInFail, GSCF_SEAT_TAKEN);
    ComeIn(u, best, 0, TablePass(u.rec), true, wire::kGsChSeat);
}

void GameService::LeaveTable(User &u, bool escape)
{
    using namespace Wirefold2;
    const int table = u.rec.wTableID;
    if (!table)
        return;
    Table &t = m_tables[static_cast<std::size_t>(table - 1)];
    const bool player = !u.rec.IsWatcher() && t.seat[u.rec.bStation] == u.rec.dwUserID;
    if (player && t.playing) {
        // A player leaving a running game ends it: an escape for him, a draw for the others.
        if (escape) {
            m_store.AddResult(u.rec.dwUserID, 2, -m_game.winScore);
            ++u.rec.dwEscape;
            ++u.rec.dwLoss;
            u.rec.lScore -= m_game.winScore;
            u.rec.lGameScore -= m_game.winScore;
        }
        t.seat[u.rec.bStation] = 0;
        u.rec.wTableID = 0;
        u.rec.bStation = 0;
        u.rec.bStatus &= GSUS_DROPPED;
        BroadcastUser(u, wire::kGsChSeat);
        EndGameAt(table, 0);
        return;
    }
    if (player)
        t.seat[u.rec.bStation] = 0;
    u.rec.wTableID = 0;
    u.rec.bStation = 0;
    u.rec.bStatus &= GSUS_DROPPED;
    BroadcastUser(u, wire::kGsChSeat);
    bool empty = true;
    for (int s = 1; s <= m_game.seats; ++s)
        empty = empty && t.seat[s] == 0;
    if (empty && !t.password.empty()) {
        t.password.clear();
        BroadcastTable(table);
    }
}

void GameService::SetReady(User &u, bool on)
{
    using namespace Wirefold2;
    const int table = u.rec.wTableID;
    if (!table || u.rec.IsWatcher() || m_tables[table - 1].playing)
        return;
    const BYTE before = u.rec.bStatus;
    if (on)
        u.rec.bStatus |= GSUS_READY;
    else
        u.rec.bStatus &= static_cast<BYTE>(~GSUS_READY);
    if (before != u.rec.bStatus)
        BroadcastUser(u, wire::kGsChState);
    StartIfReady(table);
}

void GameService::StartIfReady(int table)
{
    using namespace Wirefold2;
    Table &t = m_tables[static_cast<std::size_t>(table - 1)];
    if (t.playing)
        return;
    std::vector<User *> seated;
    for (int s = 1; s <= m_game.seats; ++s)
        if (User *o = t.seat[s] ? Find(t.seat[s]) : nullptr)
            seated.push_back(o);
    if (static_cast<int>(seated.size()) < m_game.startCount)
        return;
    for (User *o : seated)
        if (!o->rec.IsReady() || o->rec.IsDropped())
            return;
    t.playing = true;
    ++t.games;
    t.started = static_cast<std::uint32_t>(std::time(nullptr));
    for (User *o : seated) {
        o->rec.bStatus = static_cast<BYTE>((o->rec.bStatus & ~GSUS_READY) | GSUS_PLAYING);
        BroadcastUser(*o, wire::kGsChState);
    }
    BroadcastTable(table);
}

void GameService::EndGameAt(int table, int winner)
{
    using namespace Wirefold2;
    Table &t = m_tables[static_cast<std::size_t>(table - 1)];
    if (!t.playing)
        return;
    t.playing = false;
    t.started = 0;
    std::vector<User *> seated;
    for (int s = 1; s <= m_game.seats; ++s)
        if (User *o = t.seat[s] ? Find(t.seat[s]) : nullptr)
            seated.push_back(o);
    for (User *o : seated) {
        const int result = winner == 0 ? 0 : (o->rec.bStation == winner ? 1 : -1);
        const int score = result * m_game.winScore;
        m_store.AddResult(o->rec.dwUserID, result, score);
        if (result > 0) ++o->rec.dwWin;
        else if (result < 0) ++o->rec.dwLoss;
        else ++o->rec.dwDraw;
        ++o->rec.dwGames;
        ++o->rec.dwSessionGames;
        o->rec.lScore += score;
        o->rec.lGameScore += score;
        o->rec.bStatus &= GSUS_DROPPED;
        BroadcastUser(*o, wire::kGsChData);
        BroadcastUser(*o, wire::kGsChState);
    }
    BroadcastTable(table);
    for (User *o : seated) {
        if (m_game.match && m_game.roundGames > 0 && ++o->roundGames >= m_game.roundGames) {
            o->roundGames = 0;
            Number(*o, wire::kGsQueueState, wire::kGsQueueRoundDone);
        }
        if (m_game.roomMode != 0) {
            // Auto-pairing rooms clear the table after each game.
            Number(*o, wire::kGsQueueState, wire::kGsQueueGameOver);
            LeaveTable(*o, false);
        }
    }
}

void GameService::Queue(User &u, bool on)
{
    auto it = std::find(m_queue.begin(), m_queue.end(), u.rec.dwUserID);
    if (!on) {
        if (it != m_queue.end())
            m_queue.erase(it);
        if (u.queued) {
            u.queued = false;
            Number(u, wire::kGsQueueState, wire::kGsQueueLeft);
        }
        return;
    }
    if (u.rec.wTableID || it != m_queue.end())
        return;
    u.queued = true;
    u.queuedAt = Clock::now();
    m_queue.push_back(u.rec.dwUserID);
    PairQueue();
}

void GameService::PairQueue()
{
    const std::size_t need = static_cast<std::size_t>(m_game.startCount);
    while (m_queue.size() >= need) {
        int table = 0;
        for (int t = 1; t <= static_cast<int>(m_tables.size()) && !table; ++t) {
            bool empty = !m_tables[t - 1].playing;
            for (int s = 1; s <= m_game.seats; ++s)
                empty = empty && m_tables[t - 1].seat[s] == 0;
            if (empty)
                table = t;
        }
        if (!table)
            break;
        std::vector<std::uint32_t> group(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(need));
        m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(need));
        int seat = 1;
        for (auto id : group)
            if (User *u = Find(id)) {
                u->queued = false;
                ComeIn(*u, table, seat++, m_tables[table - 1].password, true, wire::kGsChPlaced);
            }
    }
    const std::uint32_t missing = m_queue.size() < need ? static_cast<std::uint32_t>(need - m_queue.size()) : 0;
    for (auto id : m_queue)
        if (User *u = Find(id))
            Number(*u, wire::kGsQueueState, wire::kGsQueueWait, missing ? missing : 1);
}

}  // namespace platform_server
