// A local HTTP server with one file whose bytes are handed out only as far
// as the test opens them, so that a download stops part way at a size the
// test chose; a break drops the link at the opened size.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

namespace halltest {

class GatedHttpServer {
public:
    // Serves `body` at `path` ("/name") on an ephemeral loopback port;
    // nothing of it is open yet.
    GatedHttpServer(std::string path, std::string body);
    ~GatedHttpServer();
    GatedHttpServer(const GatedHttpServer &) = delete;
    GatedHttpServer &operator=(const GatedHttpServer &) = delete;

    // Lets the answers go on up to `bytes` of the file.
    void Open(std::size_t bytes);
    void OpenAll() { Open(m_body.size()); }
    // Ends every answer waiting at the gate.
    void Break();
    // True when an answer has sent everything open and waits at the gate.
    bool WaitingAtGate();

    int Port() const { return m_port; }
    // http://127.0.0.1:PORT (no slash at the end).
    std::string Base() const;
    std::string Url() const { return Base() + m_path; }
    const std::string &Body() const { return m_body; }

private:
    const std::string m_path;
    const std::string m_body;
    int m_port = 0;
    std::unique_ptr<httplib::Server> m_server;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::size_t m_open = 0;  // under m_lock, as the three below
    bool m_broken = false, m_stop = false;
    int m_waiting = 0;  // answers waiting at the gate
    std::thread m_thread;
};

}  // namespace halltest
