// A player at a table who needs no hall: a game-server client of the test,
// bound to no window (or to the test's window `notify` for its
// notifications, message `message`), logged in (password "123456") as it
// is made.
#pragma once

#include <netinet/in.h>

#include <memory>

#include "Linkhaven25/GameServerClient.h"

namespace e2e {

class PlainPlayer {
public:
    PlainPlayer(const sockaddr_in &server, const char *account, HWND notify = nullptr, UINT message = 0);
    Wirefold2::GameServerClient &Client() { return *m_client; }
    // Its login came.
    bool Ready() const { return m_inited && m_client->IsLoginOK(); }

private:
    Wirefold2::BaseUserData m_me{};
    std::unique_ptr<Wirefold2::GameServerClient> m_client;
    bool m_inited = false;
};

}  // namespace e2e
