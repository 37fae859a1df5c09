// One game server: a listening port, its connections and logins, and the
// frames of its users; the rules of its tables are the Tables core, which
// this service drives and whose news it sends. Everything runs on the
// server's Asio thread; password checks go to the main service's hash pool
// and come back. The server is the gate of every right and limit: seats,
// watching, chat, moderation, invitations, goods.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "Linkhaven25/Frames.h"
#include "Peer.h"
#include "Store.h"
#include "Tables.h"

namespace platform_server {

class GameService : public PeerHost, private TableNews {
public:
    using Report = std::function<void(const std::vector<Wirefold2::wire::UserCount> &)>;

    GameService(asio::io_context &io, Config &cfg, Store &store, Wirefold2::ServerData &node, const GameSettings &game,
                asio::ssl::context *tls, asio::thread_pool &hashPool, Report report);
    ~GameService() override;
    // Listens on the node's port (an ephemeral one when asked) and updates the node.
    bool Listen(bool ephemeral, std::string &error);
    unsigned short Port() const { return m_port; }
    WORD NodeId() const { return m_node.wNodeID; }
    void Stop();

    void OnFrame(Peer &p, Wirefold2::wire::Frame &f) override;
    void OnClosed(Peer &p) override;
    const Config &Cfg() const override { return m_cfg; }
    asio::io_context &Io() override { return m_io; }

private:
    using User = Tables::User;
    // A connection to the game port.
    class Connection : public Peer {
    public:
        using Peer::Peer;
        bool loggedIn = false;
        bool loginPending = false;
        bool bye = false;  // the client said it leaves: no seat is held

    private:
        bool LoggedIn() const override { return loggedIn; }
    };

    template <class Service, class Conn>
    friend void DispatchFrame(Service &svc, Conn &p, const Wirefold2::wire::Frame &f);
    template <std::uint16_t Type>
    using Tag = Wirefold2::wire::FrameTag<Type>;
    using GsNumber = Wirefold2::wire::GsNumber;

    asio::awaitable<void> AcceptLoop();
    asio::awaitable<void> Tick();
    // The frames of a logged-in user (FrameDispatch.h).
    void On(User &u, Tag<Wirefold2::wire::kGsComeIn>, const Wirefold2::wire::GsComeIn &m);
    void On(User &u, Tag<Wirefold2::wire::kGsLeave>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsAutoSit>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsQueue>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsReady>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsConfig>, const Wirefold2::wire::GsConfig &m);
    void On(User &u, Tag<Wirefold2::wire::kGsChat>, const Wirefold2::wire::GsChat &m);
    void On(User &u, Tag<Wirefold2::wire::kGsPrivateChat>, const Wirefold2::wire::GsChat &m);
    void On(User &u, Tag<Wirefold2::wire::kGsKick>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsCut>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsMute>, const Wirefold2::wire::GsMute &m);
    void On(User &u, Tag<Wirefold2::wire::kGsEndGame>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsInvite>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsInviteReply>, const Wirefold2::wire::GsInviteReply &m);
    void On(User &u, Tag<Wirefold2::wire::kGsShow>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsNotify>, const Wirefold2::wire::GsNotify &m);
    void On(User &u, Tag<Wirefold2::wire::kGsGameData>, const Wirefold2::wire::GsGameData &m);
    void On(User &u, Tag<Wirefold2::wire::kGsGameEnd>, const GsNumber &m);
    void On(User &u, Tag<Wirefold2::wire::kGsSendGoods>, const Wirefold2::wire::GsSendGoods &m);
    // Before the login nothing but the login is served: the frames of a
    // user wait for the user.
    template <std::uint16_t Type, class M>
    auto On(Connection &p, Tag<Type> tag, const M &m) -> decltype(On(std::declval<User &>(), tag, m))
    {
        if (User *u = UserOf(p))
            On(*u, tag, m);
    }
    // The frames of a connection.
    void On(Connection &p, Tag<Wirefold2::wire::kHello>, const Wirefold2::wire::Hello &m);
    void On(Connection &p, Tag<Wirefold2::wire::kGsLogin>, const Wirefold2::wire::GsLogin &m);
    void On(Connection &p, Tag<Wirefold2::wire::kGsBye>, const GsNumber &m);
    void Malformed(Connection &p, const Wirefold2::wire::Frame &f, const char *what, const char *why);
    void NotServed(Connection &p, const Wirefold2::wire::Frame &f);

    void Login(Connection &p, Wirefold2::wire::GsLogin m);
    void FinishLogin(const std::shared_ptr<Connection> &p, const std::string &name, std::optional<Account> acc, bool ok,
                     std::uint32_t version);

    // Sending.
    const GameSettings &Game() const { return m_tables.Game(); }
    User *Find(std::uint32_t id) { return m_tables.Find(id); }
    User *UserOf(Connection &p);
    std::shared_ptr<Connection> LinkOf(std::uint32_t id) const;
    void SendTo(User &u, std::uint16_t type, const Wirefold2::wire::Payload &payload);
    void Number(User &u, std::uint16_t type, std::uint32_t a, std::uint32_t b = 0);
    void Broadcast(std::uint16_t type, const Wirefold2::wire::Payload &payload, const User *except = nullptr);
    void BroadcastUser(User &u, std::uint8_t change, bool came = false) { UserChanged(u.rec, change, came); }
    void BroadcastTable(int table);
    void SystemLine(User &u, std::uint8_t scope, const char *text);
    void Remind(User &u, std::uint32_t gmId, const std::string &text);
    void SendGoods(User &u);
    Wirefold2::GS_UserData Public(const Wirefold2::GS_UserData &r) const;
    void ReportSoon();

    // What the tables tell.
    void UserChanged(const Wirefold2::GS_UserData &rec, std::uint8_t change, bool came) override;
    void TableChanged(int table) override { BroadcastTable(table); }
    void UserGone(std::uint32_t user) override;
    void SeatRefused(std::uint32_t user, std::uint8_t reason) override;
    void NoRight(std::uint32_t user) override;
    void QueueState(std::uint32_t user, std::uint32_t state, std::uint32_t value) override;
    void Kicked(std::uint32_t user, int table, unsigned seconds) override;
    void ClaimIgnored(std::uint32_t user, int table, int winner) override;

    asio::io_context &m_io;
    Config &m_cfg;
    Store &m_store;
    Wirefold2::ServerData &m_node;
    asio::ssl::context *m_tls;
    asio::thread_pool &m_hashPool;
    Report m_report;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_tick;
    unsigned short m_port = 0;
    unsigned m_nextId = 1;
    bool m_stopping = false, m_reportDue = false;
    std::set<std::shared_ptr<Connection>> m_peers;
    std::map<Connection *, std::uint32_t> m_peerUser;
    std::map<std::uint32_t, std::weak_ptr<Connection>> m_links;  // the connection of each online user
    Tables m_tables;
    std::string m_dummyHash;
};

}  // namespace platform_server
