#include "WebService.h"

#include <httplib.h>
#include <openssl/evp.h>

#include <fstream>

#include "Log.h"

namespace platform_server {

WebService::WebService() = default;
WebService::~WebService() { Stop(); }

int WebService::Run(httplib::Server &svr, const std::string &listen, int port, const std::string &root,
                    std::string &error)
{
    if (!svr.set_mount_point("/", root)) {
        error = "web root " + root + " is not a folder";
        return -1;
    }
    svr.set_payload_max_length(64 * 1024);
    svr.set_read_timeout(10, 0);
    svr.set_write_timeout(30, 0);
    // Idle keep-alive connections hold a worker until they time out, and a
    // stopping server waits for its workers: keep the wait short.
    svr.set_keep_alive_timeout(1);
    int bound = port == 0 ? svr.bind_to_any_port(listen) : (svr.bind_to_port(listen, port) ? port : -1);
    if (bound <= 0) {
        error = "web service cannot listen on " + listen + ":" + std::to_string(port);
        return -1;
    }
    return bound;
}

int WebService::Start(const std::string &listen, int port, const std::string &root, std::string &error)
{
    m_http = std::make_unique<httplib::Server>();
    const int bound = Run(*m_http, listen, port, root, error);
    if (bound > 0)
        m_httpThread = std::thread([this] { m_http->listen_after_bind(); });
    return bound;
}

int WebService::StartTls(const std::string &listen, int port, const std::string &root, const std::string &cert,
                         const std::string &key, std::string &error)
{
    auto svr = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
    if (!svr->is_valid()) {
        error = "web service: cannot load the certificate " + cert;
        return -1;
    }
    m_https = std::move(svr);
    const int bound = Run(*m_https, listen, port, root, error);
    if (bound > 0)
        m_httpsThread = std::thread([this] { m_https->listen_after_bind(); });
    return bound;
}

void WebService::Stop()
{
    if (m_http)
        m_http->stop();
    if (m_https)
        m_https->stop();
    if (m_httpThread.joinable())
        m_httpThread.join();
    if (m_httpsThread.joinable())
        m_httpsThread.join();
}

std::string FileSha256(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr);
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        if (in.gcount() > 0)
            EVP_DigestUpdate(ctx, buf, static_cast<size_t>(in.gcount()));
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx, md, &n);
    EVP_MD_CTX_free(ctx);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

}  // namespace platform_server
