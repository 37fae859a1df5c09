// A small HTTPS server on a loopback port for the hall's web workers: a
// certificate of its own (added to the process's trust file for the test),
// every request recorded as it came (request line and headers in order,
// body), each answered by a handler, or never answered at all.
#pragma once

#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"

namespace halltest {

struct TlsReply {
    int status = 200;
    std::string body;
    bool never = false;  // read the request, then keep the connection silent
};

class TlsReplyServer {
public:
    using Handler = std::function<TlsReply(const std::string &requestLine)>;

    // Listens on 127.0.0.1 (an ephemeral port) and points WIREFOLD2_TRUST_FILE
    // at a bundle of what it named before and this certificate.
    explicit TlsReplyServer(Handler handler);
    ~TlsReplyServer();  // ends silent connections, restores the trust setting
    TlsReplyServer(const TlsReplyServer &) = delete;
    TlsReplyServer &operator=(const TlsReplyServer &) = delete;

    bool Ok() const { return m_port > 0; }
    int Port() const { return m_port; }
    std::string Host() const { return "127.0.0.1:" + std::to_string(m_port); }

    struct Request {
        std::string line;                  // "POST /path HTTP/1.1"
        std::vector<std::string> headers;  // "Name: value", in order
        std::string body;
    };
    std::vector<Request> Requests() const;
    // How many connections a handler left silent are still open.
    int SilentOpen() const { return m_silent; }

private:
    void Serve();
    void Answer(int fd);

    Handler m_handler;
    TempFolder m_dir;
    SSL_CTX *m_ctx = nullptr;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::vector<std::thread> m_connections;
    mutable std::mutex m_lock;
    std::condition_variable m_stopped;
    bool m_bStop = false;
    std::vector<Request> m_requests;
    std::atomic<int> m_silent{0};
    std::string m_oldTrust;
    bool m_bHadTrust = false;
};

}  // namespace halltest
