/*
 * Runs a link's io context on a thread of its own and lets other threads hand work to it. Open
 * starts the thread and waits for the connect result, Post and Send queue work for it, and Join
 * waits for its end before dropping link and context.
 */
#include "ClientLoop.h"

#include <chrono>
#include <future>

namespace Wirefold2::detail {

namespace {
// How long past the connect time-out the caller waits for the loop's answer.
constexpr std::chrono::seconds kAnswerGrace{2};
}  // namespace

std::string ClientLoop::Open(std::uint16_t role, const sockaddr_in &server, const ProxyRoute &proxy, Opened opened)
{
    const auto target = EndpointOf(server);
    const auto timeout = std::chrono::milliseconds(ConnectTimeoutMs());
    // Shared with the coroutine, which may set its answer after the caller has stopped waiting.
    auto done = std::make_shared<std::promise<std::string>>();
    auto result = done->get_future();
    {
        std::lock_guard<std::mutex> l(m_mu);
        m_io = std::make_unique<asio::io_context>(1);
        m_link = std::make_shared<Link>(*m_io, role);
        // Spawned before the thread starts, so that run() finds work and does not return at once.
        asio::co_spawn(
            *m_io,
            [link = m_link, target, proxy, timeout, done, opened = std::move(opened)]() -> asio::awaitable<void> {
                const std::string why = co_await link->Open(target, proxy, timeout);
                if (why.empty())
                    opened(link);
                done->set_value(why);
            },
            asio::detached);
        m_thread = std::thread([io = m_io.get()] { io->run(); });
    }
    // After a time-out the thread is still running, so the caller has to join it.
    if (result.wait_for(timeout + kAnswerGrace) != std::future_status::ready)
        return "connect time-out";
    return result.get();
}

void ClientLoop::Post(std::function<void(const std::shared_ptr<Link> &)> fn)
{
    std::lock_guard<std::mutex> l(m_mu);
    if (!m_io || !m_link)
        return;
    asio::post(*m_io, [lk = m_link, fn = std::move(fn)] { fn(lk); });
}

void ClientLoop::Send(std::uint16_t type, wire::Payload payload)
{
    std::lock_guard<std::mutex> l(m_mu);
    if (!m_io || !m_link)
        return;
    asio::post(*m_io, [lk = m_link, type, p = std::move(payload)] { lk->Send(type, p); });
}

void ClientLoop::CloseLink()
{
    if (m_link)
        m_link->Close();
}

bool ClientLoop::Join()
{
    std::thread t;
    {
        std::lock_guard<std::mutex> l(m_mu);
        if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id())
            return false;
        // Moved out so that the join happens without m_mu; handlers on the loop's thread may need
        // that mutex in Send before they can finish.
        t = std::move(m_thread);
    }
    t.join();
    std::lock_guard<std::mutex> l(m_mu);
    // The link was built on the context, so its reference goes first.
    m_link.reset();
    m_io.reset();
    return true;
}

}  // namespace Wirefold2::detail
