// A small web server on loopback for the internet client and browser tests:
// https with a certificate made for the test (or plain http), each request's
// head and body recorded exactly as they arrived, one fixed answer for every
// request, or none at all (a server that never answers).
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace halltest {

// A self-signed certificate for 127.0.0.1 and localhost, and its key (PEM).
struct TestCertificate {
    std::string certPem;
    std::string keyPem;
    static TestCertificate Make();
};

class LoopbackWebServer {
public:
    // https with `certificate`, or http when it is null.
    explicit LoopbackWebServer(const TestCertificate *certificate);
    ~LoopbackWebServer();
    LoopbackWebServer(const LoopbackWebServer &) = delete;
    LoopbackWebServer &operator=(const LoopbackWebServer &) = delete;

    bool Ok() const { return m_port > 0; }
    int Port() const { return m_port; }

    // The bytes sent back for every request (the connection closes after).
    void SetAnswer(std::string raw);
    // An answer of `status` with `body` and these extra header lines.
    static std::string Answer(int status, const std::string &body, const std::string &headers = {});
    // Reads requests and never answers them.
    void SetSilent(bool silent) { m_silent = silent; }

    // Each request as received: the head up to its blank line, then the body.
    std::vector<std::string> Requests();

private:
    void AcceptLoop();
    void Serve(int fd);

    void *m_ctx = nullptr;  // SSL_CTX, null for http
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::mutex m_lock;
    std::string m_answer;
    std::vector<std::string> m_requests;
    std::vector<std::thread> m_connections;
    std::thread m_acceptor;
};

}  // namespace halltest
