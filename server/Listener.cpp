/*
 * Opens a listening socket and runs the loop that accepts its connections. The loop is a coroutine
 * that holds references to the acceptor and the stop flag, so both must outlive it.
 */
#include "Listener.h"

#include <chrono>

#include "Log.h"

namespace platform_server {

using asio::use_awaitable;
using asio::ip::tcp;

unsigned short OpenListener(tcp::acceptor &acceptor, const std::string &address, unsigned short port)
{
    const tcp::endpoint ep(asio::ip::make_address(address), port);
    acceptor.open(ep.protocol());
    // Must come before bind to have an effect: it lets a restarted server take the port again
    // while old connections linger in TIME_WAIT.
    acceptor.set_option(tcp::acceptor::reuse_address(true));
    acceptor.bind(ep);
    acceptor.listen(4096);
    // For port 0 the system has chosen the number, so it is read back from the socket.
    return acceptor.local_endpoint().port();
}

asio::awaitable<void> AcceptConnections(tcp::acceptor &acceptor, const bool &stopping, bool logFailures,
                                        std::function<void(tcp::socket)> accepted)
{
    while (!stopping) {
        asio::error_code ec;
        tcp::socket s = co_await acceptor.async_accept(asio::redirect_error(use_awaitable, ec));
        if (ec) {
            if (stopping || ec == asio::error::operation_aborted)
                break;
            if (logFailures)
                LogLine(0, "accept: %s", ec.message().c_str());
            asio::steady_timer t(acceptor.get_executor(), std::chrono::milliseconds(50));
            // The 50 ms pause allows at most 20 tries a second while accepts keep failing.
            co_await t.async_wait(asio::redirect_error(use_awaitable, ec));
            continue;
        }
        // An error here is ignored on purpose of the flow: the socket is handed on all the same.
        s.set_option(tcp::no_delay(true), ec);
        accepted(std::move(s));
    }
}

}  // namespace platform_server
