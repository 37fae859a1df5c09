// The transport every client of this library rides on: a TCP connection,
// optionally through a proxy, optionally TLS, carrying the frames of
// Wire.h, with the handshake and the heartbeat. Runs on one Asio thread;
// every member is used from that thread only, except Post.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <netinet/in.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "Linkhaven25/Messages.h"
#include "Linkhaven25/Wire.h"

namespace Wirefold2::detail {

struct ProxySpec {
    unsigned type = 0;  // ProxyType, with PROXY_SYSTEM already resolved
    asio::ip::tcp::endpoint endpoint;
    std::string user, password;
};

// Resolves proxy type 4 from the environment (all_proxy, https_proxy,
// http_proxy and their upper-case forms; socks4://, socks5://, socks5h://,
// http:// with optional user:password@). Returns type 0 when none is set or
// the setting cannot be used.
ProxySpec SystemProxy();

// An IPv4 socket address (network byte order) as an endpoint.
asio::ip::tcp::endpoint EndpointOf(const sockaddr_in &address);

// The proxy the clients' Init arguments name: type 0 none, 1-3 through
// `proxy` with the given credentials, 4 the system's. False when the type is
// unknown or its endpoint is missing.
bool ProxyFromInit(unsigned type, const sockaddr_in *proxy, const char *user, const char *password,
                   ProxySpec &spec);

class Link : public std::enable_shared_from_this<Link> {
public:
    using FrameHandler = std::function<void(wire::Frame &)>;
    using ClosedHandler = std::function<void(const std::string &why)>;

    Link(asio::io_context &io, std::uint16_t role);

    // Connection set-up within `timeout`: TCP to the proxy or the server,
    // the proxy's negotiation, TLS (unless plain TCP is allowed), the handshake.
    // Returns an empty text on success, else the reason.
    asio::awaitable<std::string> Open(asio::ip::tcp::endpoint server, ProxySpec proxy,
                                      std::chrono::milliseconds timeout);
    // After a successful Open: reads frames and keeps the heartbeat until the
    // link closes; onClosed is called once (not after Close).
    void Start(FrameHandler onFrame, ClosedHandler onClosed);
    void Send(std::uint16_t type, const wire::Payload &payload);
    void Close();
    // Sends what is queued (1 s at most), then closes; onClosed is not called.
    void Shutdown();
    bool IsOpen() const { return m_open; }

private:
    // Hands the complete frames the decoder holds to the frame handler; false
    // when reading is to stop (a bad frame, which fails the link, or a close).
    bool DeliverFrames();
    asio::awaitable<void> ReadLoop();
    asio::awaitable<void> WriteLoop();
    asio::awaitable<void> HeartbeatLoop();
    asio::awaitable<void> Negotiate(const asio::ip::tcp::endpoint &server, const ProxySpec &proxy);
    asio::awaitable<std::size_t> ReadSome(asio::mutable_buffer b);
    asio::awaitable<void> ReadExactly(void *p, std::size_t n);
    asio::awaitable<void> WriteAll(asio::const_buffer b);
    void Fail(const std::string &why);

    asio::io_context &m_io;
    std::uint16_t m_role;
    asio::ip::tcp::socket m_sock;
    std::unique_ptr<asio::ssl::context> m_tlsCtx;
    std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket &>> m_tls;
    wire::FrameDecoder m_decoder;
    std::deque<std::vector<std::uint8_t>> m_queue;
    asio::steady_timer m_wake;
    asio::steady_timer m_beat;
    asio::steady_timer m_shutdownTimer;
    std::chrono::steady_clock::time_point m_lastIn, m_lastOut;
    unsigned m_heartbeat;
    bool m_open = false, m_closed = false, m_userClosed = false, m_shutdown = false;
    FrameHandler m_onFrame;
    ClosedHandler m_onClosed;
};

// Settings (Settings.cpp).
std::string TrustFile();
bool PlainTcp();
unsigned ConnectTimeoutMs();
unsigned HeartbeatSeconds();
void PostNotify(HWND hWnd, UINT msg, WPARAM code, LPARAM value);
void Log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));

}  // namespace Wirefold2::detail
