/*
 * Serves one body through a content provider that sends no byte beyond m_open. The server's
 * threads sleep on m_wake at that gate, and Open, Break and the destructor change the state under
 * m_lock and then wake them. The size announced to the client is that of the whole body, so it can
 * tell a broken answer from a complete one.
 */
#include "GatedHttpServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace halltest {

GatedHttpServer::GatedHttpServer(std::string path, std::string body)
    : m_path(std::move(path)), m_body(std::move(body)), m_server(std::make_unique<httplib::Server>())
{
    m_server->Get(m_path, [this](const httplib::Request &, httplib::Response &res) {
        res.set_content_provider(m_body.size(), "application/octet-stream",
                                 [this](size_t offset, size_t length, httplib::DataSink &sink) {
                                     std::unique_lock<std::mutex> lock(m_lock);
                                     // With 10 bytes and m_open at 4, the first call sends up to 4
                                     // and the call at offset 4 waits; Open(7) then lets 3 more
                                     // go. After Break, bytes already opened still go out, but
                                     // nothing waits.
                                     if (!m_stop && !m_broken && m_open <= offset) {
                                         ++m_waiting;
                                         m_wake.wait(lock, [&] { return m_stop || m_broken || m_open > offset; });
                                         --m_waiting;
                                     }
                                     if (m_stop || m_open <= offset)
                                         return false;
                                     const std::size_t n = std::min(m_open - offset, length);
                                     // The body is const and needs no lock; a slow client must not
                                     // hold up Open or WaitingAtGate.
                                     lock.unlock();
                                     return sink.write(m_body.data() + offset, n);
                                 });
    });
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    for (int i = 0; i < 5000 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

GatedHttpServer::~GatedHttpServer()
{
    {
        // The waiting answers must be let go before the join, as the listening thread ends only
        // after its workers.
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_server->stop();
    m_thread.join();
}

void GatedHttpServer::Open(std::size_t bytes)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_open = std::min(bytes, m_body.size());
    }
    m_wake.notify_all();
}

void GatedHttpServer::Break()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_broken = true;
    }
    m_wake.notify_all();
}

bool GatedHttpServer::WaitingAtGate()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_waiting > 0;
}

std::string GatedHttpServer::Base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

}  // namespace halltest
