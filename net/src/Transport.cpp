/*
 * Opens and runs the link to a server: it picks a proxy route, connects, negotiates with the
 * proxy, adds TLS unless plain TCP is allowed, and exchanges the hello frames. The Init arguments
 * first become a ProxyRoute, which Link::Open then follows as a coroutine under one deadline.
 * Helpers report trouble by throwing, and Open turns that into the text it returns. Start may
 * follow only a successful Open; it installs the handlers and begins reading, writing and the
 * heartbeat. After that the link ends through Close, Shutdown or a failure, and all of them arrive
 * in OnClosed.
 */
#include "Transport.h"

#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Wirefold2::detail {

using asio::awaitable;
using asio::use_awaitable;
using asio::ip::tcp;

namespace {

std::string Base64(const std::string &in)
{
    // Every 3 input bytes, begun or full, give 4 characters, plus one byte for the terminator
    // EVP_EncodeBlock writes. Five bytes need 4 * 2 + 1 = 9; the resize then drops the terminator
    // and leaves 8.
    std::string out(4 * ((in.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                                  reinterpret_cast<const unsigned char *>(in.data()), static_cast<int>(in.size()));
    out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return out;
}

// Turns "%41" into "A". A percent sign without two hex digits after it is kept as it is, so "50%"
// comes back unchanged.
std::string PercentDecode(const std::string &s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

}  // namespace

ProxyRoute SystemProxy()
{
    ProxyRoute route;
    const char *names[] = {"all_proxy", "ALL_PROXY", "https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"};
    std::string url;
    for (const char *n : names) {
        if (const char *v = std::getenv(n); v && *v) {
            url = v;
            break;
        }
    }
    if (url.empty())
        return route;
    // A value without a scheme is taken as an HTTP proxy.
    unsigned type = 3;
    if (auto p = url.find("://"); p != std::string::npos) {
        const std::string scheme = url.substr(0, p);
        url = url.substr(p + 3);
        if (scheme == "socks4" || scheme == "socks4a")
            type = 1;
        else if (scheme == "socks5" || scheme == "socks5h" || scheme == "socks")
            type = 2;
        else if (scheme == "http")
            type = 3;
        else
            return route;  // https proxies and others are not spoken
    }
    if (auto slash = url.find('/'); slash != std::string::npos)
        url.resize(slash);
    // The last '@' ends the credentials, so a password may contain an unescaped one. The first
    // colon splits user from password, so only the password may contain more colons.
    if (auto at = url.rfind('@'); at != std::string::npos) {
        const std::string cred = url.substr(0, at);
        url = url.substr(at + 1);
        const auto colon = cred.find(':');
        route.user = PercentDecode(cred.substr(0, colon));
        if (colon != std::string::npos)
            route.password = PercentDecode(cred.substr(colon + 1));
    }
    std::string host = url;
    // Default when the value names no port: 8080 for HTTP, 1080 for SOCKS.
    unsigned short port = type == 3 ? 8080 : 1080;
    if (auto colon = url.rfind(':'); colon != std::string::npos) {
        host = url.substr(0, colon);
        try {
            port = static_cast<unsigned short>(std::stoul(url.substr(colon + 1)));
        } catch (...) {
            // std::stoul throws on a port that is empty or not a number; the proxy is then not
            // used.
            return route;
        }
    }
    // A blocking lookup on a private io_context. MainServerClient::Init gets here on its caller's
    // thread, so proxy type 4 can hold that caller up while the name resolves. Only IPv4 results
    // are asked for.
    asio::io_context io;
    tcp::resolver resolver(io);
    asio::error_code ec;
    auto results = resolver.resolve(tcp::v4(), host, std::to_string(port), ec);
    if (ec || results.empty())
        return route;
    route.endpoint = results.begin()->endpoint();
    route.type = type;
    return route;
}

// asio's address_v4 and the port both take host byte order, hence the two conversions.
asio::ip::tcp::endpoint EndpointOf(const sockaddr_in &address)
{
    return asio::ip::tcp::endpoint(asio::ip::address_v4(ntohl(address.sin_addr.s_addr)), ntohs(address.sin_port));
}

bool ProxyFromInit(unsigned type, const sockaddr_in *proxy, const char *user, const char *password, ProxyRoute &route)
{
    // Cleared first, so no endpoint or credentials from an earlier use of `route` remain.
    route = ProxyRoute{};
    if (type == 4) {
        // This case succeeds even when no system proxy is found: the route then has type 0 and
        // Open goes straight to the server.
        route = SystemProxy();
    } else if (type >= 1 && type <= 3) {
        if (!proxy)
            return false;
        route.type = type;
        route.endpoint = EndpointOf(*proxy);
        route.user = user ? user : "";
        route.password = password ? password : "";
    } else if (type != 0) {
        return false;
    }
    return true;
}

bool RouteFromInit(const sockaddr_in *server, unsigned proxyType, const sockaddr_in *proxy, const char *user,
                   const char *password, ProxyRoute &route)
{
    return server && ProxyFromInit(proxyType, proxy, user, password, route);
}

// The heartbeat setting is read once here; changing it later affects only links created
// afterwards. Open may still lower it.
Link::Link(asio::io_context &io, std::uint16_t role)
    : Channel(io, tcp::socket(io), wire::kMaxPayload, SIZE_MAX, 16384),
      m_role(role),
      m_shutdownTimer(io),
      m_heartbeat(HeartbeatSeconds())
{
}

// The TLS stream goes before the context it was made from.
Link::~Link() { m_tls.reset(); }

// Completes only with all n bytes. An error or an early end of the stream is thrown, so Negotiate
// needs no check after each read.
awaitable<void> Link::ReadExactly(void *p, std::size_t n)
{
    // Only used before TLS starts (proxy replies), so the raw socket.
    co_await asio::async_read(m_sock, asio::buffer(p, n), use_awaitable);
}

// Asks the proxy to connect to `server` and returns once it has agreed; type 0 does nothing. Each
// branch must consume the proxy's whole reply, because bytes left over would be read as the start
// of TLS or of the first frame.
awaitable<void> Link::Negotiate(const tcp::endpoint &server, const ProxyRoute &proxy)
{
    const auto ip = server.address().to_v4().to_bytes();
    const unsigned short port = server.port();
    if (proxy.type == 1) {
        // SOCKS4 request: version 4, command 1 (connect), then port and address with the high byte
        // first, so port 8080 is sent as 31, 144. The user name follows, ended by a zero byte;
        // this version has no field for a password.
        std::vector<std::uint8_t> req = {4, 1, static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port)};
        req.insert(req.end(), ip.begin(), ip.end());
        req.insert(req.end(), proxy.user.begin(), proxy.user.end());
        req.push_back(0);
        co_await WriteAll(asio::buffer(req));
        std::uint8_t rep[8];
        co_await ReadExactly(rep, 8);
        // 90 is the SOCKS4 code for a granted request.
        if (rep[1] != 90)
            throw std::runtime_error("SOCKS4 proxy refused the connection (code " + std::to_string(rep[1]) + ")");
    } else if (proxy.type == 2) {
        const bool auth = !proxy.user.empty();
        // Version, number of methods, then the methods. Without a user this is 5, 1, 0 (no
        // authentication only); with one it is 5, 2, 0, 2, which also offers user and password.
        std::vector<std::uint8_t> hello = {5, static_cast<std::uint8_t>(auth ? 2 : 1), 0};
        if (auth)
            hello.push_back(2);
        co_await WriteAll(asio::buffer(hello));
        std::uint8_t sel[2];
        co_await ReadExactly(sel, 2);
        if (sel[0] != 5 || sel[1] == 0xff)
            throw std::runtime_error("SOCKS5 proxy accepts none of our authentication methods");
        if (sel[1] == 2) {
            // Each length is sent in a single byte, so neither text may exceed 255 bytes. A proxy
            // that picks this method although it was not offered is turned down too.
            if (!auth || proxy.user.size() > 255 || proxy.password.size() > 255)
                throw std::runtime_error("SOCKS5 proxy asks for a user and password");
            std::vector<std::uint8_t> up = {1, static_cast<std::uint8_t>(proxy.user.size())};
            up.insert(up.end(), proxy.user.begin(), proxy.user.end());
            up.push_back(static_cast<std::uint8_t>(proxy.password.size()));
            up.insert(up.end(), proxy.password.begin(), proxy.password.end());
            co_await WriteAll(asio::buffer(up));
            std::uint8_t st[2];
            co_await ReadExactly(st, 2);
            if (st[1] != 0)
                throw std::runtime_error("SOCKS5 proxy refused the user and password");
        } else if (sel[1] != 0) {
            throw std::runtime_error("SOCKS5 proxy chose an unknown method");
        }
        // Version 5, command 1 (connect), a reserved zero, and address type 1 for the four IPv4
        // bytes that follow.
        std::vector<std::uint8_t> req = {5, 1, 0, 1};
        req.insert(req.end(), ip.begin(), ip.end());
        req.push_back(static_cast<std::uint8_t>(port >> 8));
        req.push_back(static_cast<std::uint8_t>(port));
        co_await WriteAll(asio::buffer(req));
        std::uint8_t rep[4];
        co_await ReadExactly(rep, 4);
        if (rep[0] != 5 || rep[1] != 0)
            throw std::runtime_error("SOCKS5 proxy refused the connection (code " + std::to_string(rep[1]) + ")");
        // The reply goes on with a bound address and a 2-byte port, which are read and dropped. An
        // IPv4 address makes 6 bytes and IPv6 makes 18; a name sends its length first, so 11
        // characters make 13. The longest name gives 257, which fits the 272-byte buffer.
        std::size_t rest = 2;
        if (rep[3] == 1)
            rest += 4;
        else if (rep[3] == 4)
            rest += 16;
        else if (rep[3] == 3) {
            std::uint8_t len;
            co_await ReadExactly(&len, 1);
            rest += len;
        } else
            throw std::runtime_error("SOCKS5 proxy answered an unknown address type");
        std::uint8_t skip[272];
        co_await ReadExactly(skip, rest);
    } else if (proxy.type == 3) {
        const std::string target = server.address().to_string() + ":" + std::to_string(port);
        std::string req = "CONNECT " + target + " HTTP/1.1\r\nHost: " + target + "\r\n";
        if (!proxy.user.empty())
            req += "Proxy-Authorization: Basic " + Base64(proxy.user + ":" + proxy.password) + "\r\n";
        req += "\r\n";
        co_await WriteAll(asio::buffer(req));
        // The server speaks only after our handshake, so nothing follows the
        // proxy's answer yet; still read it byte by byte so nothing is lost.
        std::string head;
        char c;
        // Stops at the blank line that ends the headers, or at 8192 bytes, so an endless answer
        // cannot grow the string without limit.
        while (head.size() < 8192 && (head.size() < 4 || head.compare(head.size() - 4, 4, "\r\n\r\n") != 0)) {
            co_await ReadExactly(&c, 1);
            head += c;
        }
        // The status code follows the first space: in "HTTP/1.1 200 OK" that is position 8, and
        // the three characters from 9 are compared.
        const auto sp = head.find(' ');
        if (sp == std::string::npos || head.compare(0, 5, "HTTP/") != 0 || head.compare(sp + 1, 3, "200") != 0)
            throw std::runtime_error("HTTP proxy refused CONNECT: " + head.substr(0, head.find('\r')));
    }
}

// Never lets a std::exception out: failures become the returned text and the socket is closed. The
// one deadline covers every step, from the TCP connect to the server's hello answer.
awaitable<std::string> Link::Open(tcp::endpoint server, ProxyRoute proxy, std::chrono::milliseconds timeout)
{
    auto self = shared_from_this();
    asio::steady_timer deadline(m_io);
    // Shared with the timer's handler, which can still run after this coroutine and its locals are
    // gone; `self` keeps the link alive for it in the same way.
    auto timedOut = std::make_shared<bool>(false);
    deadline.expires_after(timeout);
    deadline.async_wait([this, self, timedOut](const asio::error_code &ec) {
        if (!ec) {
            *timedOut = true;
            asio::error_code ignored;
            // Closing the socket is what ends a step in progress: its pending operation fails, and
            // the exception leads to the catch below.
            m_sock.close(ignored);
        }
    });
    std::string why;
    try {
        // With a proxy the TCP connection goes to it, and the server's address is used only inside
        // Negotiate.
        const tcp::endpoint first = proxy.type ? proxy.endpoint : server;
        co_await m_sock.async_connect(first, use_awaitable);
        m_sock.set_option(tcp::no_delay(true));
        co_await Negotiate(server, proxy);
        if (!PlainTcp()) {
            m_tlsCtx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
            m_tlsCtx->set_options(asio::ssl::context::no_sslv2 | asio::ssl::context::no_sslv3 |
                                  asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
            // A configured trust file takes the place of the system's certificate store rather
            // than adding to it. If it cannot be loaded, the call throws and Open fails.
            if (const std::string trust = TrustFile(); !trust.empty())
                m_tlsCtx->load_verify_file(trust);
            else
                m_tlsCtx->set_default_verify_paths();
            m_tlsCtx->set_verify_mode(asio::ssl::verify_peer | asio::ssl::verify_fail_if_no_peer_cert);
            m_tls = std::make_unique<asio::ssl::stream<tcp::socket &>>(m_sock, *m_tlsCtx);
            // The certificate must name the address we asked for.
            X509_VERIFY_PARAM *param = SSL_get0_param(m_tls->native_handle());
            X509_VERIFY_PARAM_set1_ip_asc(param, server.address().to_string().c_str());
            co_await m_tls->async_handshake(asio::ssl::stream_base::client, use_awaitable);
        }
        wire::Hello hello;
        hello.role = m_role;
        std::vector<std::uint8_t> out;
        wire::AppendFrame(out, wire::kHello, hello.Encode());
        co_await WriteAll(asio::buffer(out));
        std::uint8_t buf[512];
        wire::Frame f;
        for (;;) {
            // The decoder is asked before each read, because a frame can arrive in several pieces;
            // reading goes on until the first one is complete.
            const auto r = m_decoder.Next(f);
            if (r == wire::FrameDecoder::Result::kFrame)
                break;
            if (r == wire::FrameDecoder::Result::kError)
                throw std::runtime_error("bad handshake frame: " + m_decoder.Error());
            const std::size_t n = co_await ReadSome(asio::buffer(buf));
            m_decoder.Feed(buf, n);
        }
        const char *bad = nullptr;
        if (f.type == wire::kHelloRefused) {
            wire::HelloRefused refused;
            refused.Decode(f.payload, bad);
            throw std::runtime_error("server refused the handshake: " + refused.reason);
        }
        wire::HelloOk ok;
        if (f.type != wire::kHelloOk || !ok.Decode(f.payload, bad))
            throw std::runtime_error("unexpected handshake answer");
        // The shorter heartbeat wins, but nothing under 3 seconds is accepted. With 30 here, an
        // answer of 10 sets 10, while 60 or 2 leaves 30.
        if (ok.heartbeatSeconds >= 3 && ok.heartbeatSeconds < m_heartbeat)
            m_heartbeat = ok.heartbeatSeconds;
    } catch (const std::exception &e) {
        // After a time-out the exception only describes the aborted operation, so the real cause
        // is reported instead.
        why = *timedOut ? std::string("connect time-out") : std::string(e.what());
    }
    // Without this the timer would later close the socket of a working link.
    deadline.cancel();
    if (!why.empty()) {
        asio::error_code ignored;
        m_sock.close(ignored);
        co_return why;
    }
    m_open = true;
    // Both clocks start now, so silence is counted from the end of the handshake.
    m_lastIn = m_lastOut = Clock::now();
    co_return std::string();
}

// Call it once Open has returned an empty text. The handlers are stored before reading starts, so
// the first frame already finds them.
void Link::Start(FrameHandler onFrame, ClosedHandler onClosed)
{
    m_onFrame = std::move(onFrame);
    m_onClosed = std::move(onClosed);
    StartReading();
    StartWriting();
    // A third of the agreed heartbeat: 10 seconds give a tick of 3333 ms.
    const auto tick = std::chrono::milliseconds(m_heartbeat * 1000 / 3);
    StartHeartbeat({tick, std::chrono::seconds(m_heartbeat), tick});
}

// Frames sent before Open succeeds or after the link has closed are dropped without an error.
void Link::Send(std::uint16_t type, const wire::Payload &payload)
{
    if (!m_open)
        return;
    Channel::Send(type, payload);
}

void Link::Shutdown()
{
    if (Closed())
        return;
    // Set before the flush, because the link may close within CloseAfterFlush and OnClosed must
    // then not call the handler. In that case the second Closed() check also skips the timer.
    m_userClosed = true;
    CloseAfterFlush("closed");
    if (Closed())
        return;
    // Bounded: a peer that does not read gets closed anyway.
    auto self = shared_from_this();
    m_shutdownTimer.expires_after(std::chrono::seconds(1));
    // The handler holds `self`, so the link lives until the timer fires or is cancelled. OnClosed
    // cancels it once the flush is done, and the error code then prevents a second close.
    m_shutdownTimer.async_wait([self](const asio::error_code &ec) {
        if (!ec)
            self->Close("closed");
    });
}

// Marked as the user's own close first, which keeps OnClosed from calling m_onClosed.
void Link::Close()
{
    m_userClosed = true;
    Channel::Close("closed");
}

void Link::OnClosed(const std::string &why)
{
    m_open = false;
    m_shutdownTimer.cancel();
    if (!m_userClosed && m_onClosed)
        m_onClosed(why);
    // Dropping the handlers releases whatever they captured, which could otherwise keep the link
    // or its user alive. OnFrame checks for the empty handler, so a frame delivered after this is
    // ignored.
    m_onFrame = nullptr;
    m_onClosed = nullptr;
}

void Link::OnFrame(wire::Frame &f)
{
    if (m_onFrame)
        m_onFrame(f);
}

void Link::OnBadFrame(const std::string &error) { Log("Link: bad frame from the server: %s", error.c_str()); }

void Link::OnSilent() { Log("Link: the server was silent for %u s", m_heartbeat); }

}  // namespace Wirefold2::detail
