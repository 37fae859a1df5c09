// The main server: accepts connections on one port (TLS when configured),
// answers their handshake and the main-server frames; game servers report
// their user counts over the report link.
// Everything here runs on one Asio thread; password checks run on a small
// pool and come back to that thread.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <chrono>
#include <map>
#include <memory>
#include <set>

#include "Config.h"
#include "Linkhaven25/Frames.h"
#include "Peer.h"
#include "Store.h"

namespace platform_server {

// TLS for the server's ports (Tls.cpp): the context of the configured or
// generated certificate, or null when the ports speak plain TCP only.
std::unique_ptr<asio::ssl::context> MakeServerTls(const Config &cfg, std::string &error);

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
    // A connection to the main port and its session.
    class Connection : public Peer {
    public:
        using Peer::Peer;
        std::uint32_t userId = 0;
        std::string userName;
        bool loggedIn = false;
        bool loginPending = false;
        bool fillPending = false;  // a card being checked: one at a time
        bool treeSent = false;
        std::uint32_t hallVersion = 0;
        std::string pendingKey;  // client key of the login being checked (never logged)

    private:
        bool LoggedIn() const override { return loggedIn; }
    };

    template <class Service, class Conn>
    friend void DispatchFrame(Service &svc, Conn &p, const Wirefold2::wire::Frame &f);
    template <std::uint16_t Type>
    using Tag = Wirefold2::wire::FrameTag<Type>;

    asio::awaitable<void> AcceptLoop();
    // The frames this port serves (FrameDispatch.h).
    void On(Connection &p, Tag<Wirefold2::wire::kHello>, const Wirefold2::wire::Hello &m);
    void On(Connection &p, Tag<Wirefold2::wire::kReportUsers>, const Wirefold2::wire::ReportUsers &m);
    void On(Connection &p, Tag<Wirefold2::wire::kCheckVer>, const Wirefold2::wire::CheckVer &m);
    void On(Connection &p, Tag<Wirefold2::wire::kSetVer>, const Wirefold2::wire::SetVer &m);
    void On(Connection &p, Tag<Wirefold2::wire::kLogin>, const Wirefold2::wire::Login &m);
    void On(Connection &p, Tag<Wirefold2::wire::kRequestUsers>, const Wirefold2::wire::RequestUsers &m);
    void On(Connection &p, Tag<Wirefold2::wire::kGetUserInfo>, const Wirefold2::wire::UserId &m);
    void On(Connection &p, Tag<Wirefold2::wire::kAddFriend>, const Wirefold2::wire::UserId &m);
    void On(Connection &p, Tag<Wirefold2::wire::kBankQuery>, const Wirefold2::wire::BankQuery &m);
    void On(Connection &p, Tag<Wirefold2::wire::kBankInOut>, const Wirefold2::wire::BankInOut &m);
    void On(Connection &p, Tag<Wirefold2::wire::kBankFill>, const Wirefold2::wire::BankFill &m);
    void NotServed(Connection &p, const Wirefold2::wire::Frame &f);
    // False (after telling the peer) when the request needs a login it lacks.
    bool LoggedIn(Connection &p);
    void Login(Connection &p, Wirefold2::wire::Login m);
    void FinishLogin(const std::shared_ptr<Connection> &p, const std::string &name, std::optional<Account> acc,
                     bool ok);
    void SendTree(Connection &p);
    void SendCounts(Connection &p);
    void PushRecord(Connection &p, bool requested);
    void Text(Connection &p, std::uint8_t kind, const std::string &text);
    void Malformed(Connection &p, const char *what, const char *why);
    void Malformed(Connection &p, const Wirefold2::wire::Frame &, const char *what, const char *why)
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
    std::set<std::shared_ptr<Connection>> m_peers;
    std::map<std::uint32_t, std::weak_ptr<Connection>> m_sessions;
    std::string m_dummyHash;
};

}  // namespace platform_server
