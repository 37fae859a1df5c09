/*
 * Serves HTTPS on a loopback port from threads of its own. The constructor makes a certificate,
 * adds it to the trust bundle and starts Serve, which gives each accepted connection an Answer
 * thread; that thread reads one request, asks the handler for a reply, records the request and
 * then answers or stays silent. m_lock guards the stop flag and the recorded requests. On the way
 * down the flag is set first, then the accept is woken, then Serve is joined before the connection
 * threads, since it alone adds to them.
 */
#include "TlsReplyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace halltest {

namespace {

bool AddExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    const bool ok = ext && X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so the original is freed in either case; freeing null does
    // nothing.
    X509_EXTENSION_free(ext);
    return ok;
}

// A self-signed certificate for 127.0.0.1, written as PEM to `certPath`.
bool MakeCertificate(SSL_CTX *ctx, const std::string &certPath)
{
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        ASN1_INTEGER_set(X509_get_serialNumber(cert), static_cast<long>(::getpid()));
        // 2 stands for X.509 version 3, which extensions require.
        X509_set_version(cert, 2);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 60L * 60 * 24);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        const std::string cn = "hall test reply server " + std::to_string(::getpid());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn.c_str()), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        ok = AddExtension(cert, NID_subject_alt_name, "IP:127.0.0.1") &&
             AddExtension(cert, NID_basic_constraints, "critical,CA:TRUE") && X509_sign(cert, key, EVP_sha256()) > 0 &&
             SSL_CTX_use_certificate(ctx, cert) == 1 && SSL_CTX_use_PrivateKey(ctx, key) == 1;
    }
    if (ok) {
        FILE *f = std::fopen(certPath.c_str(), "w");
        ok = f && PEM_write_X509(f, cert) == 1;
        if (f)
            std::fclose(f);
    }
    // The context holds references of its own to both, so these are released on success and
    // failure alike.
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// A file that can't be opened gives an empty string, so a missing old trust file adds nothing to
// the bundle.
std::string ReadAll(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TlsReplyServer::TlsReplyServer(Handler handler) : m_handler(std::move(handler)), m_dir("tlsreply")
{
    m_ctx = SSL_CTX_new(TLS_server_method());
    const std::string cert = m_dir("cert.pem");
    if (!m_ctx || !MakeCertificate(m_ctx, cert))
        return;
    // Trusted beside whatever the process trusted before.
    if (const char *old = std::getenv("WIREFOLD2_TRUST_FILE")) {
        m_bHadTrust = true;
        m_oldTrust = old;
    }
    const std::string bundle = m_dir("trust.pem");
    // The temporary stream closes the file at the end of this statement, before the variable
    // points to it.
    std::ofstream(bundle, std::ios::binary) << (m_bHadTrust ? ReadAll(m_oldTrust) : std::string()) << ReadAll(cert);
    setenv("WIREFOLD2_TRUST_FILE", bundle.c_str(), 1);

    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays 0, so the system picks a free one, which getsockname reads back.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&address), &size) != 0)
        return;
    // Set only once the socket listens, so Ok() is false after any earlier return.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread(&TlsReplyServer::Serve, this);
}

TlsReplyServer::~TlsReplyServer()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_bStop = true;
    }
    m_stopped.notify_all();
    // Wakes Serve from a blocked accept4; the flag is already set, so it returns. The descriptor
    // is closed only after the join, as Serve still uses it.
    if (m_listen >= 0)
        ::shutdown(m_listen, SHUT_RDWR);
    if (m_thread.joinable())
        m_thread.join();
    for (std::thread &t : m_connections)
        t.join();
    if (m_listen >= 0)
        ::close(m_listen);
    if (m_ctx)
        SSL_CTX_free(m_ctx);
    if (m_bHadTrust)
        setenv("WIREFOLD2_TRUST_FILE", m_oldTrust.c_str(), 1);
    else
        unsetenv("WIREFOLD2_TRUST_FILE");
}

std::vector<TlsReplyServer::Request> TlsReplyServer::Requests() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void TlsReplyServer::Serve()
{
    for (;;) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_bStop) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd < 0)
            continue;
        m_connections.emplace_back(&TlsReplyServer::Answer, this, fd);
    }
}

void TlsReplyServer::Answer(int fd)
{
    // Bounded reads, so that a client that never sends ends the thread.
    timeval bound{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    SSL *ssl = SSL_new(m_ctx);
    SSL_set_fd(ssl, fd);
    std::string in;
    bool ok = SSL_accept(ssl) == 1;
    std::size_t end = std::string::npos;
    char buffer[4096];
    while (ok && (end = in.find("\r\n\r\n")) == std::string::npos) {
        const int n = SSL_read(ssl, buffer, sizeof(buffer));
        ok = n > 0;
        if (ok)
            in.append(buffer, static_cast<std::size_t>(n));
    }
    Request request;
    if (ok) {
        std::istringstream lines(in.substr(0, end));
        std::string header;
        std::getline(lines, request.line);
        // getline splits at the line feed and leaves the carriage return.
        if (!request.line.empty() && request.line.back() == '\r')
            request.line.pop_back();
        std::size_t length = 0;
        while (std::getline(lines, header)) {
            if (!header.empty() && header.back() == '\r')
                header.pop_back();
            if (header.rfind("Content-Length:", 0) == 0)
                length = std::strtoul(header.c_str() + 15, nullptr, 10);
            request.headers.push_back(header);
        }
        // Part of the body may have arrived with the headers: of 10 announced bytes with 4 already
        // here, the loop reads on for 6.
        request.body = in.substr(end + 4);
        while (ok && request.body.size() < length) {
            const int n = SSL_read(ssl, buffer, sizeof(buffer));
            ok = n > 0;
            if (ok)
                request.body.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (ok) {
        const TlsReply reply = m_handler(request.line);
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Recorded before the answer goes out, so a client that has its reply also finds its
            // request in Requests().
            m_requests.push_back(request);
        }
        if (reply.never) {
            // Silent until the client hangs up or the server ends.
            ++m_silent;
            for (;;) {
                {
                    std::lock_guard<std::mutex> guard(m_lock);
                    if (m_bStop)
                        break;
                }
                // Wakes at least every 50 ms to look at the stop flag; data that arrives is read
                // and dropped.
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 50) > 0 && SSL_read(ssl, buffer, sizeof(buffer)) <= 0)
                    break;
            }
            --m_silent;
        } else {
            const std::string answer = "HTTP/1.1 " + std::to_string(reply.status) +
                                       " Answer\r\nContent-Type: text/plain\r\nContent-Length: " +
                                       std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
            SSL_write(ssl, answer.data(), static_cast<int>(answer.size()));
            SSL_shutdown(ssl);
        }
    }
    // SSL_free leaves a descriptor given by SSL_set_fd open, hence the close after it.
    SSL_free(ssl);
    ::close(fd);
}

}  // namespace halltest
