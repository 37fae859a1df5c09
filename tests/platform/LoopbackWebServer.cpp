/*
 * Answers HTTP requests on the loopback address with one prepared text, plain or over TLS, and
 * keeps the requests for a test to read. The constructor lets the system choose a port and starts
 * AcceptLoop in a thread, which runs Serve in a thread of its own for each connection. Requests
 * and the answer are shared under m_lock. Accepting and reading wait in slices of 50 ms, so that
 * the threads notice m_stop; the destructor sets it and joins them before it releases the socket
 * and the TLS context.
 */
#include "LoopbackWebServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace halltest {

namespace {

// The certificate is passed as issuer and subject at once, which fits one that signs itself.
// X509_add_ext stores a copy, so the extension is freed here in either case.
bool AddExt(X509 *cert, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// Takes over the BIO and frees it. The text is copied first, because data points into the BIO's
// own memory.
std::string PemOf(BIO *bio)
{
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

// Bytes read: > 0; the peer closed or failed: 0; nothing yet: -1.
int ReadSome(SSL *ssl, int fd, char *to, int size)
{
    if (!ssl) {
        const ssize_t n = ::recv(fd, to, static_cast<size_t>(size), 0);
        if (n > 0)
            return static_cast<int>(n);
        // A receive timeout shows up as EAGAIN and means "try again", while an orderly close
        // returns n = 0 and ends the connection.
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? -1 : 0;
    }
    const int n = SSL_read(ssl, to, size);
    if (n > 0)
        return n;
    const int e = SSL_get_error(ssl, n);
    return e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ? -1 : 0;
}

// One call may take only part of the data, so the loop goes on from there. It gives up quietly on
// an error, and MSG_NOSIGNAL makes a plain write to a closed connection return one instead of
// raising SIGPIPE.
void WriteAll(SSL *ssl, int fd, const std::string &data)
{
    size_t at = 0;
    while (at < data.size()) {
        const int chunk = static_cast<int>(data.size() - at);
        const int n = ssl ? SSL_write(ssl, data.data() + at, chunk)
                          : static_cast<int>(::send(fd, data.data() + at, static_cast<size_t>(chunk), MSG_NOSIGNAL));
        if (n <= 0)
            return;
        at += static_cast<size_t>(n);
    }
}

}  // namespace

// Makes a self-signed certificate with a new P-256 key. Both texts stay empty if the key, an
// extension or the signature fails.
TestCertificate TestCertificate::Make()
{
    TestCertificate out;
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *cert = X509_new();
    if (key && cert) {
        unsigned char serial[12];
        RAND_bytes(serial, sizeof serial);
        // With the top bit clear, the number needs no extra zero byte in front when it is encoded
        // as a signed integer.
        serial[0] &= 0x7f;
        BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
        BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
        char *hex = BN_bn2hex(bn);
        // The random serial number is part of the name, so certificates from different calls can
        // be told apart by subject and issuer.
        const std::string cn = std::string("loopback test ") + (hex ? hex : "");
        OPENSSL_free(hex);
        BN_free(bn);
        // The field counts from zero: 2 stands for version 3, which extensions require.
        X509_set_version(cert, 2);
        // Valid from an hour ago, so a slightly slow clock does not reject it, until 30 days from
        // now.
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 60L * 60 * 24 * 30);
        X509_set_pubkey(cert, key);
        X509_NAME *name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn.c_str()), -1,
                                   -1, 0);
        X509_set_issuer_name(cert, name);
        if (AddExt(cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
            AddExt(cert, NID_basic_constraints, "critical,CA:TRUE") &&
            AddExt(cert, NID_subject_key_identifier, "hash") && X509_sign(cert, key, EVP_sha256()) > 0) {
            BIO *c = BIO_new(BIO_s_mem());
            PEM_write_bio_X509(c, cert);
            out.certPem = PemOf(c);
            BIO *k = BIO_new(BIO_s_mem());
            PEM_write_bio_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
            out.keyPem = PemOf(k);
        }
    }
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// Without a certificate the server speaks plain HTTP. If the certificate or the socket fails, it
// returns early and no thread is started.
LoopbackWebServer::LoopbackWebServer(const TestCertificate *certificate)
{
    m_answer = Answer(200, "ok\n");
    if (certificate) {
        SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
        BIO *c = BIO_new_mem_buf(certificate->certPem.data(), static_cast<int>(certificate->certPem.size()));
        BIO *k = BIO_new_mem_buf(certificate->keyPem.data(), static_cast<int>(certificate->keyPem.size()));
        X509 *cert = PEM_read_bio_X509(c, nullptr, nullptr, nullptr);
        EVP_PKEY *key = PEM_read_bio_PrivateKey(k, nullptr, nullptr, nullptr);
        const bool ok = ctx && cert && key && SSL_CTX_use_certificate(ctx, cert) == 1 &&
                        SSL_CTX_use_PrivateKey(ctx, key) == 1;
        // The context holds its own references to the certificate and the key, so the local ones
        // are released whether or not it worked.
        X509_free(cert);
        EVP_PKEY_free(key);
        BIO_free(c);
        BIO_free(k);
        if (!ok) {
            SSL_CTX_free(ctx);
            return;
        }
        m_ctx = ctx;
    }
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof at;
    // The port in the address is 0, so bind picks a free one and getsockname tells which.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
        ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&at), &length) != 0)
        return;
    m_port = ntohs(at.sin_port);
    // Started last, because the threads read the socket, the context and the answer set up above.
    m_acceptor = std::thread([this] { AcceptLoop(); });
}

LoopbackWebServer::~LoopbackWebServer()
{
    m_stop = true;
    // The acceptor is joined first: it is the one that adds to m_connections, so the list no
    // longer changes while its threads are joined.
    if (m_acceptor.joinable())
        m_acceptor.join();
    for (std::thread &t : m_connections)
        t.join();
    if (m_listen >= 0)
        ::close(m_listen);
    SSL_CTX_free(static_cast<SSL_CTX *>(m_ctx));
}

void LoopbackWebServer::SetAnswer(std::string raw)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_answer = std::move(raw);
}

// Extra headers are inserted as they are, so each must end with its own line break. The length is
// counted from the body: "ok\n" gives 3.
std::string LoopbackWebServer::Answer(int status, const std::string &body, const std::string &headers)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + (status == 200 ? "OK" : "Answer") +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + headers + "Connection: close\r\n\r\n" + body;
}

std::vector<std::string> LoopbackWebServer::Requests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_requests;
}

void LoopbackWebServer::AcceptLoop()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        // The receive timeout of 50 ms also ends reads inside the TLS library, which then asks to
        // be called again.
        timeval slice{0, 50 * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice);
        m_connections.emplace_back([this, fd] { Serve(fd); });
    }
}

void LoopbackWebServer::Serve(int fd)
{
    SSL *ssl = nullptr;
    bool up = true;
    if (m_ctx) {
        ssl = SSL_new(static_cast<SSL_CTX *>(m_ctx));
        SSL_set_fd(ssl, fd);
        // A timeout during the handshake appears as a wish to read or write and is repeated,
        // unless the server is stopping.
        for (;;) {
            const int rc = SSL_accept(ssl);
            if (rc == 1)
                break;
            const int e = SSL_get_error(ssl, rc);
            if (m_stop || (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE)) {
                up = false;
                break;
            }
        }
    }
    std::string data;
    char buf[4096];
    while (up && !m_stop) {
        const int n = ReadSome(ssl, fd, buf, sizeof buf);
        if (n == 0)
            break;
        if (n > 0)
            data.append(buf, static_cast<size_t>(n));
        const size_t end = data.find("\r\n\r\n");
        if (end == std::string::npos)
            continue;
        size_t body = 0;
        const char *lengthHeader = strcasestr(data.c_str(), "\r\nContent-Length:");
        // A match behind the end of the headers belongs to the body and is ignored. 17 is the
        // length of the searched text, line break included, so the number is read right after the
        // colon.
        if (lengthHeader && static_cast<size_t>(lengthHeader - data.c_str()) < end)
            body = std::strtoul(lengthHeader + 17, nullptr, 10);
        // With the blank line found at 100 and a body of 5 bytes, the request is complete at 109
        // bytes.
        if (data.size() < end + 4 + body)
            continue;
        std::string answer;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_requests.push_back(data.substr(0, end + 4 + body));
            // Copied under the lock, so that the slow writing happens outside it and a later
            // SetAnswer does not affect this reply.
            answer = m_answer;
        }
        if (m_silent) {
            // Holds the connection open without a word until the server stops.
            while (!m_stop && ReadSome(ssl, fd, buf, sizeof buf) != 0) {
            }
            break;
        }
        WriteAll(ssl, fd, answer);
        break;
    }
    // The closing message makes sense only after a finished handshake. SSL_free does not close a
    // descriptor set by SSL_set_fd, so the socket is closed separately.
    if (ssl) {
        if (up)
            SSL_shutdown(ssl);
        SSL_free(ssl);
    }
    ::close(fd);
}

}  // namespace halltest
