// The transport every client of this library rides on: a channel opened
// over TCP, optionally through a proxy, optionally TLS, with the handshake.
// Runs on one Asio thread; every member is used from that thread only.
#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>

#include <netinet/in.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Linkhaven25/Channel.h"
#include "Linkhaven25/Messages.h"
#include "Linkhaven25/Wire.h"

namespace Wirefold2::detail {

struct ProxyRoute {
    unsigned type = 0;  // ProxyType, with PROXY_SYSTEM already resolved
    asio::ip::tcp::endpoint endpoint;
    std::string user, password;
};

// Resolves proxy type 4 from the environment (all_proxy, https_proxy,
// http_proxy and their upper-case forms; socks4://, socks5://, socks5h://,
// http:// with optional user:password@). Returns type 0 when none is set or
// the setting cannot be used.
ProxyRoute SystemProxy();

// An IPv4 socket address (network byte order) as an endpoint.
asio::ip::tcp::endpoint EndpointOf(const sockaddr_in &address);

// The proxy the clients' Init arguments name: type 0 none, 1-3 through
// `proxy` with the given credentials, 4 the system's. False when the type is
// unknown or its endpoint is missing.
bool ProxyFromInit(unsigned type, const sockaddr_in *proxy, const char *user, const char *password, ProxyRoute &route);
// The route of a client's Init arguments: false when `server` is missing or
// the proxy cannot be used (as ProxyFromInit).
bool RouteFromInit(const sockaddr_in *server, unsigned proxyType, const sockaddr_in *proxy, const char *user,
                   const char *password, ProxyRoute &route);

class Link : public wire::Channel {
public:
    using FrameHandler = std::function<void(wire::Frame &)>;
    using ClosedHandler = std::function<void(const std::string &why)>;

    Link(asio::io_context &io, std::uint16_t role);
    ~Link() override;

    // Connection set-up within `timeout`: TCP to the proxy or the server,
    // the proxy's negotiation, TLS (unless plain TCP is allowed), the handshake.
    // Returns an empty text on success, else the reason.
    asio::awaitable<std::string> Open(asio::ip::tcp::endpoint server, ProxyRoute proxy,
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
    void OnFrame(wire::Frame &f) override;
    void OnBadFrame(const std::string &error) override;
    void OnSilent() override;
    void OnClosed(const std::string &why) override;
    asio::awaitable<void> Negotiate(const asio::ip::tcp::endpoint &server, const ProxyRoute &proxy);
    asio::awaitable<void> ReadExactly(void *p, std::size_t n);

    std::uint16_t m_role;
    std::unique_ptr<asio::ssl::context> m_tlsCtx;
    asio::steady_timer m_shutdownTimer;
    unsigned m_heartbeat;
    bool m_open = false, m_userClosed = false;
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
