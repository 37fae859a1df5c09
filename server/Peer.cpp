/*
 * Carries one accepted connection from its optional TLS handshake to its close. Start launches the
 * Run coroutine and the heartbeat; Run settles whether the socket speaks TLS or plain TCP and only
 * then starts the writer and the read loop. Admit sets m_handshaken at the first Hello, and OnTick
 * measures its time-outs from m_start with the help of that flag and the role. Frames and the
 * close are passed on to the PeerHost.
 */
#include "Peer.h"

#include "Linkhaven25/Messages.h"
#include "Log.h"

namespace platform_server {

using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;
namespace wire = Wirefold2::wire;

Peer::Peer(PeerHost &svc, tcp::socket sock, asio::ssl::context *tls, unsigned id_, bool allowPlain)
    : Channel(svc.Io(), std::move(sock), svc.Cfg().maxFrame, svc.Cfg().maxQueued, 8192),
      id(id_),
      m_svc(svc),
      m_allowPlain(allowPlain),
      m_start(Clock::now())
{
    // The error code overload keeps this from throwing when the remote end has already gone;
    // address then stays 0, as it does for an IPv6 peer.
    asio::error_code ec;
    const auto ep = m_sock.remote_endpoint(ec);
    if (!ec && ep.address().is_v4())
        address = ep.address().to_v4().to_uint();
    // The stream only refers to m_sock, so Run can peek at the bare socket and drop the stream
    // with the socket intact.
    if (tls)
        m_tls = std::make_unique<asio::ssl::stream<tcp::socket &>>(m_sock, *tls);
}

void Peer::Start()
{
    // A shared_ptr must already own the Peer here, so Start cannot move into the constructor.
    auto self = std::static_pointer_cast<Peer>(shared_from_this());
    asio::co_spawn(
        m_io, [self] { return self->Run(); }, asio::detached);
    // Handshake, login and heartbeat time-outs, checked once a second.
    const unsigned beat = m_svc.Cfg().heartbeat;
    // A third of the heartbeat, at most one second: 2 s gives 666 ms, 30 s gives 1000 ms.
    const auto tick = std::chrono::milliseconds(beat * 1000 / 3 < 1000 ? beat * 1000 / 3 : 1000);
    StartHeartbeat({tick, std::chrono::seconds(beat), std::chrono::seconds(beat) / 3});
}

void Peer::Send(std::uint16_t type, const wire::Payload &payload)
{
    if (Flushing())
        return;
    Channel::Send(type, payload);
}

void Peer::RefuseHello(const std::string &reason)
{
    wire::HelloRefused r;
    r.reason = reason;
    // The refusal must be queued before the flush begins, because Send drops whatever comes once
    // Flushing() is true.
    Send(wire::kHelloRefused, r.Encode());
    CloseAfterFlush();
}

void Peer::AcceptHello(std::uint16_t helloRole, std::uint32_t services)
{
    // OnTick applies the login time-out by role, so it can take effect from here on.
    role = helloRole;
    wire::HelloOk ok;
    ok.heartbeatSeconds = static_cast<std::uint16_t>(m_svc.Cfg().heartbeat);
    ok.services = services;
    Send(wire::kHelloOk, ok.Encode());
}

bool Peer::SpeaksOurVersion(const wire::Hello &hello)
{
    if (hello.version == wire::kProtocolVersion)
        return true;
    RefuseHello("protocol version " + std::to_string(hello.version) + " is not spoken here");
    return false;
}

awaitable<void> Peer::Run()
{
    auto self = shared_from_this();
    try {
        if (m_tls && m_allowPlain) {
            // A TLS record starts 0x16 0x03; a plain Hello frame never does
            // (its length would exceed any Hello).
            std::uint8_t head[2] = {0, 0};
            std::size_t got = 0;
            // Peeking leaves the bytes for the TLS handshake or the frame reader. A lone first
            // byte would make the wait return at once each time, hence the 5 ms pause; 200 rounds
            // bound that to about a second.
            for (int i = 0; i < 200 && got < 2; ++i) {
                co_await m_sock.async_wait(tcp::socket::wait_read, use_awaitable);
                got = m_sock.receive(asio::buffer(head), tcp::socket::message_peek);
                if (got == 0)
                    throw std::runtime_error("closed");
                if (got < 2) {
                    asio::steady_timer t(m_io, std::chrono::milliseconds(5));
                    co_await t.async_wait(use_awaitable);
                }
            }
            if (!(head[0] == 0x16 && head[1] == 0x03))
                m_tls.reset();
        }
        if (m_tls)
            co_await m_tls->async_handshake(asio::ssl::stream_base::server, use_awaitable);
    } catch (const std::exception &e) {
        Close(e.what());
        co_return;
    }
    // Nothing may be written earlier: until this point it is open whether bytes go through m_tls
    // or the bare socket.
    StartWriting();
    co_await ReadLoop();
}

bool Peer::Admit(const wire::Frame &f)
{
    if (!m_handshaken && f.type != wire::kHello) {
        LogLine(1, "connection %u: frame 0x%04x before the handshake", id, f.type);
        Close("no handshake");
        return false;
    }
    if (f.type == wire::kHello)
        m_handshaken = true;
    return true;
}

void Peer::OnFrame(wire::Frame &f) { m_svc.OnFrame(*this, f); }

void Peer::OnBadFrame(const std::string &error) { LogLine(1, "connection %u: bad frame: %s", id, error.c_str()); }

bool Peer::OnTick(Clock::time_point now)
{
    const auto &cfg = m_svc.Cfg();
    if (!m_handshaken && now - m_start >= std::chrono::seconds(cfg.handshakeTimeout)) {
        Close("handshake time-out");
        return false;
    }
    // Counted from the start of the connection, not from the Hello, so a slow handshake uses up
    // login time. A loginTimeout of 0 turns the check off, and other roles are exempt.
    if (m_handshaken && (role == wire::kRoleMainClient || role == wire::kRoleGameClient) && !LoggedIn() &&
        cfg.loginTimeout && now - m_start >= std::chrono::seconds(cfg.loginTimeout)) {
        Close("login time-out");
        return false;
    }
    return true;
}

void Peer::OnClosed(const std::string &why)
{
    LogLine(2, "connection %u closed: %s", id, why.c_str());
    m_svc.OnClosed(*this);
}

}  // namespace platform_server
