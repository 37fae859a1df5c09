// The event loop of one client connection: an io context and its link on a
// thread of their own. The clients of this library start one per Init, send
// and post through it from any thread, and join it when they are released.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Transport.h"

namespace Wirefold2::detail {

class ClientLoop {
public:
    using Opened = std::function<void(const std::shared_ptr<Link> &)>;

    ClientLoop() = default;
    ClientLoop(const ClientLoop &) = delete;
    ClientLoop &operator=(const ClientLoop &) = delete;

    // Starts a new loop whose link of `role` opens towards `server` (through
    // `proxy`) and waits, within the connect time-out, for the outcome. Once
    // the link is open `opened` runs on the loop's thread, before the caller
    // returns. An empty text when the link is open, else the reason; the
    // loop keeps running either way until it is joined.
    std::string Open(std::uint16_t role, const sockaddr_in &server, const ProxyRoute &proxy, Opened opened);

    // Runs `fn` on the loop's thread with the link, while there is a loop.
    void Post(std::function<void(const std::shared_ptr<Link> &)> fn);
    void Send(std::uint16_t type, wire::Payload payload);

    // On the loop's thread only: closes the link.
    void CloseLink();

    // Waits for the loop's thread to end and drops the loop and its link.
    // False when no loop ran, or when called on the loop's own thread (from a
    // notification sink), which cannot wait for itself.
    bool Join();

private:
    std::mutex m_mu;  // the members against the callers' threads
    std::unique_ptr<asio::io_context> m_io;
    std::shared_ptr<Link> m_link;
    std::thread m_thread;
};

}  // namespace Wirefold2::detail
