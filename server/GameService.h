// One game server: a listening port, its tables and users. Everything runs
// on the server's Asio thread; password checks go to the main service's
// hash pool and come back. The server is the gate of every right and limit:
// seats, watching, chat, moderation, invitations, goods.
#pragma once

#include <array>
#include <functional>

#include "Linkhaven25/GameMessages.h"
#include "MainService.h"

namespace platform_server {

class GameService : public PeerHost {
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
    struct User {
        Wirefold2::GS_UserData rec{};
        std::weak_ptr<Peer> peer;
        bool online = false;
        std::chrono::steady_clock::time_point heldUntil;
        std::map<int, std::chrono::steady_clock::time_point> kicked;
        bool queued = false;
        std::chrono::steady_clock::time_point queuedAt;
        int roundGames = 0;
        std::uint32_t address = 0;
    };
    struct Table {
        std::array<std::uint32_t, 9> seat{};  // user id per seat 1..8
        bool playing = false;
        std::string password;                 // set: locked
        std::uint32_t games = 0, started = 0;
    };

    template <class Service>
    friend void DispatchFrame(Service &svc, Peer &p, const Wirefold2::wire::Frame &f);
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
    auto On(Peer &p, Tag<Type> tag, const M &m) -> decltype(On(std::declval<User &>(), tag, m))
    {
        if (User *u = UserOf(p))
            On(*u, tag, m);
    }
    // The frames of a connection.
    void On(Peer &p, Tag<Wirefold2::wire::kHello>, const Wirefold2::wire::Hello &m);
    void On(Peer &p, Tag<Wirefold2::wire::kGsLogin>, const Wirefold2::wire::GsLogin &m);
    void On(Peer &p, Tag<Wirefold2::wire::kGsBye>, const GsNumber &m);
    void Malformed(Peer &p, const Wirefold2::wire::Frame &f, const char *what, const char *why);
    void NotServed(Peer &p, const Wirefold2::wire::Frame &f);

    void Login(Peer &p, Wirefold2::wire::GsLogin m);
    void FinishLogin(const std::shared_ptr<Peer> &p, std::optional<Account> acc, bool ok, std::uint32_t version);

    // Seats and games.
    std::uint8_t CheckSeat(User &u, int table, int seat, const std::string &password, bool byServer, int &pick, bool &watch);
    void ComeIn(User &u, int table, int seat, const std::string &password, bool byServer, std::uint8_t change);
    void AutoSit(User &u, int hint);
    void LeaveTable(User &u, bool escape);
    void SetReady(User &u, bool on);
    void StartIfReady(int table);
    void EndGameAt(int table, int winner);
    void PlayersOf(int table, std::vector<User *> &out, bool withWatchers);
    void Queue(User &u, bool on);
    void PairQueue();
    void RemoveUser(std::uint32_t id);

    // Sending.
    User *Find(std::uint32_t id);
    User *UserOf(Peer &p);
    void SendTo(User &u, std::uint16_t type, const Wirefold2::wire::Payload &payload);
    void Number(User &u, std::uint16_t type, std::uint32_t a, std::uint32_t b = 0);
    void Broadcast(std::uint16_t type, const Wirefold2::wire::Payload &payload, const User *except = nullptr);
    void BroadcastUser(User &u, std::uint8_t change, bool came = false);
    void BroadcastTable(int table);
    void SystemLine(User &u, std::uint8_t scope, const char *text);
    void Remind(User &u, std::uint32_t gmId, const std::string &text);
    void SendGoods(User &u);
    Wirefold2::GS_UserData Public(const Wirefold2::GS_UserData &r) const;
    Wirefold2::wire::GsTableFlags Flags(int table) const;
    void ReportSoon();

    asio::io_context &m_io;
    Config &m_cfg;
    Store &m_store;
    Wirefold2::ServerData &m_node;
    GameSettings m_game;
    asio::ssl::context *m_tls;
    asio::thread_pool &m_hashPool;
    Report m_report;
    asio::ip::tcp::acceptor m_acceptor;
    asio::steady_timer m_tick;
    unsigned short m_port = 0;
    unsigned m_nextId = 1;
    bool m_stopping = false, m_reportDue = false;
    std::set<std::shared_ptr<Peer>> m_peers;
    std::map<Peer *, std::uint32_t> m_peerUser;
    std::map<std::uint32_t, std::unique_ptr<User>> m_users;
    std::vector<Table> m_tables;  // index 0 = table 1
    std::vector<std::uint32_t> m_queue;
    std::string m_dummyHash;
};

}  // namespace platform_server
