// A listening port of the wire protocol (the main server, a game server):
// opening it, accepting its connections and letting go of the closed ones.
// Everything here runs on the server's Asio thread.
#pragma once

#include <asio.hpp>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "Peer.h"

namespace platform_server {

// Opens `acceptor` on `address`:`port` (0: an ephemeral one) and answers the
// port it listens on; throws what Asio throws.
unsigned short OpenListener(asio::ip::tcp::acceptor &acceptor, const std::string &address, unsigned short port);

// Accepts connections until `stopping` is set or the acceptor closes and
// hands each socket, without delay set, to `accepted`. A failed accept (out
// of descriptors and the like) waits a little instead of spinning; with
// `logFailures` it is logged first.
asio::awaitable<void> AcceptConnections(asio::ip::tcp::acceptor &acceptor, const bool &stopping, bool logFailures,
                                        std::function<void(asio::ip::tcp::socket)> accepted);

// Takes the closed connection `p` out of `peers`; the object lives on until
// its coroutines have unwound.
template <class Connection>
void ForgetConnection(std::set<std::shared_ptr<Connection>> &peers, const Peer &p, asio::io_context &io)
{
    for (auto it = peers.begin(); it != peers.end(); ++it)
        if (it->get() == &p) {
            auto keep = *it;
            peers.erase(it);
            asio::post(io, [keep] {});
            break;
        }
}

}  // namespace platform_server
