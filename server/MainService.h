// The main server: accepts connections on one port (TLS when configured),
// runs the handshake and the heartbeat of each, and answers the main-server
// frames; game servers report their user counts over the report link.
// Everything here runs on one Asio thread; password checks run on a small
// pool and come back to that thread.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <set>

#include "Config.h"
#include "Linkhaven25/Frames.h"
#include "Store.h"

namespace platform_server {

class Peer;

// What serves the connections of one listening port (the main server, one
// game server).
class PeerHost {
public:
    virtual ~PeerHost() = default;
    virtual void OnFrame(Peer &p, Wirefold2::wire::Frame &f) = 0;
    virtual void OnClosed(Peer &p) = 0;
    virtual const Config &Cfg() const = 0;
    virtual asio::io_context &Io() = 0;
};

// TLS for the server's ports (Tls.cpp): the context of the configured or
// generated certificate, or null when the ports speak plain TCP only.
std::unique_ptr<asio::ssl::context> MakeServerTls(const Config &cfg, std::string &error);

class Peer : public std::enable_shared_from_this<Peer> {
public:
    // With `tls` the connection speaks TLS; with allowPlain too, a client
    // that starts without a TLS handshake is served in plain TCP.
    Peer(PeerHost &svc, asio::ip::tcp::socket sock, asio::ssl::context *tls, unsigned id, bool allowPlain = false);
    void Start();
    void Send(std::uint16_t type, const Wirefold2::wire::Payload &payload);
    void CloseAfterFlush();
    void Close(const char *why);
    bool Closed() const { return m_closed; }

    unsigned id;
    std::uint16_t role = 0;
    std::uint32_t userId = 0;
    std::string userName;
    bool loggedIn = false;
    bool loginPending = false;
    bool treeSent = false;
    std::uint32_t hallVersion = 0;
    std::uint32_t address = 0;  // IPv4 of the peer, host order
    bool bye = false;           // the client said it leaves (game servers)

private:
    asio::awaitable<void> Run();
    asio::awaitable<void> WriteLoop();
    asio::awaitable<void> Watch();
    asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer b);

    PeerHost &m_svc;
    asio::ip::tcp::socket m_sock;
    bool m_allowPlain = false;
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket &>> m_tls;
    Wirefold2::wire::FrameDecoder m_decoder;
    std::deque<std::vector<std::uint8_t>> m_queue;
    std::size_t m_queued = 0;
    asio::steady_timer m_wake, m_watch;
    std::chrono::steady_clock::time_point m_start, m_lastIn, m_lastOut;
    bool m_handshaken = false, m_closed = false, m_closing = false;
};

class MainService : public PeerHost {
public:
    MainService(asio::io_context &io, Config &cfg, Store &store);
    ~MainService() override;
    bool Listen(std::string &error);
    unsigned short Port() const { return m_port; }
    void Stop();

    // From the peers.
    void OnFrame(Peer &p, Wirefold2::wire::Frame &f) override;
    void OnClosed(Peer &p) override;
    const Config &Cfg() const override { return m_cfg; }
    asio::io_context &Io() override { return m_io; }
    // Game servers of this process report their user counts here (as the
    // report link does for others).
    void ApplyCounts(const std::vector<Wirefold2::wire::UserCount> &counts);
    asio::ssl::context *Tls() { return m_tls.get(); }
    asio::thread_pool &HashPool() { return m_hashPool; }

private:
    template <class Service>
    friend void DispatchFrame(Service &svc, Peer &p, const Wirefold2::wire::Frame &f);
    template <std::uint16_t Type>
    using Tag = Wirefold2::wire::FrameTag<Type>;

    asio::awaitable<void> AcceptLoop();
    // The frames this port serves (FrameDispatch.h).
    void On(Peer &p, Tag<Wirefold2::wire::kHello>, const Wirefold2::wire::Hello &m);
    void On(Peer &p, Tag<Wirefold2::wire::kReportUsers>, const Wirefold2::wire::ReportUsers &m);
    void On(Peer &p, Tag<Wirefold2::wire::kCheckVer>, const Wirefold2::wire::CheckVer &m);
    void On(Peer &p, Tag<Wirefold2::wire::kSetVer>, const Wirefold2::wire::SetVer &m);
    void On(Peer &p, Tag<Wirefold2::wire::kLogin>, const Wirefold2::wire::Login &m);
    void On(Peer &p, Tag<Wirefold2::wire::kRequestUsers>, const Wirefold2::wire::RequestUsers &m);
    void On(Peer &p, Tag<Wirefold2::wire::kGetUserInfo>, const Wirefold2::wire::UserId &m);
    void On(Peer &p, Tag<Wirefold2::wire::kAddFriend>, const Wirefold2::wire::UserId &m);
    void On(Peer &p, Tag<Wirefold2::wire::kBankQuery>, const Wirefold2::wire::BankQuery &m);
    void On(Peer &p, Tag<Wirefold2::wire::kBankInOut>, const Wirefold2::wire::BankInOut &m);
    void On(Peer &p, Tag<Wirefold2::wire::kBankFill>, const Wirefold2::wire::BankFill &m);
    void NotServed(Peer &p, const Wirefold2::wire::Frame &f);
    // False (after telling the peer) when the request needs a login it lacks.
    bool LoggedIn(Peer &p);
    void Login(Peer &p, Wirefold2::wire::Login m);
    void FinishLogin(const std::shared_ptr<Peer> &p, const std::string &name, std::optional<Account> acc, bool ok);
    void SendTree(Peer &p);
    void SendCounts(Peer &p);
    void PushRecord(Peer &p, bool requested);
    void Text(Peer &p, std::uint8_t kind, const std::string &text);
    void Malformed(Peer &p, const char *what, const char *why);
    void Malformed(Peer &p, const Wirefold2::wire::Frame &, const char *what, const char *why)
    {
        Malformed(p, what, why);
    }
    Wirefold2::wire::Payload CountsPayload() const;

    asio::io_context &m_io;
    Config &m_cfg;
    Store &m_store;
    asio::ip::tcp::acceptor m_acceptor;
    std::unique_ptr<asio::ssl::context> m_tls;
    asio::thread_pool m_hashPool;
    unsigned short m_port = 0;
    unsigned m_nextId = 1;
    bool m_stopping = false;
    std::set<std::shared_ptr<Peer>> m_peers;
    std::map<std::uint32_t, std::weak_ptr<Peer>> m_sessions;
    struct Failures {
        unsigned count = 0;
        std::chrono::steady_clock::time_point until;
    };
    std::map<std::string, Failures> m_failures;
    std::string m_dummyHash;
};

}  // namespace platform_server
