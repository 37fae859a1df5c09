// One connection to a port of the server: a channel of the wire protocol
// over an accepted socket (TLS when the port has it), with the server's
// time-outs: the handshake, the login and the heartbeat. The services
// derive their own connection types from it for what they keep per
// connection.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <cstdint>
#include <string>

#include "Config.h"
#include "Linkhaven25/Channel.h"

namespace Wirefold2::wire {
struct Hello;
}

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

class Peer : public Wirefold2::wire::Channel {
public:
    // With `tls` the connection speaks TLS; with allowPlain too, a client
    // that starts without a TLS handshake is served in plain TCP.
    Peer(PeerHost &svc, asio::ip::tcp::socket sock, asio::ssl::context *tls, unsigned id, bool allowPlain = false);
    void Start();
    // Dropped once the connection closes or is closing.
    void Send(std::uint16_t type, const Wirefold2::wire::Payload &payload);
    void CloseAfterFlush() { Channel::CloseAfterFlush("ended"); }

    // The answers to the client's Hello. A refusal tells the client why and
    // closes once that is sent; an acceptance takes the client's role and
    // states the heartbeat and this port's services (bit 0 main server,
    // bit 1 game server).
    void RefuseHello(const std::string &reason);
    void AcceptHello(std::uint16_t helloRole, std::uint32_t services);
    // False, after refusing the handshake, when the client speaks another
    // protocol version.
    bool SpeaksOurVersion(const Wirefold2::wire::Hello &hello);

    const unsigned id;
    std::uint16_t role = 0;     // from the handshake
    std::uint32_t address = 0;  // IPv4 of the peer, host order

protected:
    // Whether the connection has logged in (the login time-out stops then).
    virtual bool LoggedIn() const = 0;

private:
    asio::awaitable<void> Run();
    bool Admit(const Wirefold2::wire::Frame &f) override;
    void OnFrame(Wirefold2::wire::Frame &f) override;
    void OnBadFrame(const std::string &error) override;
    bool OnTick(Clock::time_point now) override;
    bool MayBeat() const override { return m_handshaken; }
    void OnClosed(const std::string &why) override;

    PeerHost &m_svc;
    bool m_allowPlain = false;
    Clock::time_point m_start;
    bool m_handshaken = false;
};

}  // namespace platform_server
