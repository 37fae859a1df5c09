// A plain game-server client of a test, logged in to a game server of a
// platform-server process, and the wait for what it has heard.
#pragma once

#include <netinet/in.h>

#include <cstring>
#include <functional>
#include <memory>

#include "Linkhaven25/GameServerClient.h"
#include "ServerProcess.h"
#include "platform/TestHooks.h"

namespace logged_in_client {

// The demo's first gomoku server.
constexpr int kDemoGomoku = 4;

// `account` logged in to game server `node` with `password`; null when it
// could not connect or was not logged in within 15 seconds.
inline std::unique_ptr<Wirefold2::GameServerClient> LogIn(const halltest::ServerProcess &server, const char *account,
                                                          int node = kDemoGomoku, const char *password = "123456")
{
    Wirefold2::BaseUserData data{};
    std::strncpy(data.szName, account, sizeof data.szName - 1);
    auto c = std::make_unique<Wirefold2::GameServerClient>(nullptr, 0, &data);
    const sockaddr_in a = server.GameAddress(node);
    if (c->Init(nullptr, &a, 0, nullptr, nullptr, nullptr) != 0)
        return nullptr;
    c->LoginEx(password);
    if (!platform::test::PumpUntil([&] { return c->IsLoginOK(); }, 15000))
        return nullptr;
    return c;
}

// player2 logged in as `other`, then player1 as `mine`; false, and no
// more tried, once one of them is not.
inline bool LogInTwo(const halltest::ServerProcess &server, std::unique_ptr<Wirefold2::GameServerClient> &other,
                     std::unique_ptr<Wirefold2::GameServerClient> &mine)
{
    other = LogIn(server, "player2");
    if (!other)
        return false;
    mine = LogIn(server, "player1");
    return mine != nullptr;
}

// Pumps until `done` holds (10 seconds at most), asking it under the
// client's user-list lock.
inline bool WaitLocked(Wirefold2::GameServerClient &c, const std::function<bool()> &done)
{
    return platform::test::PumpUntil(
        [&] {
            c.LockUserList();
            const bool d = done();
            c.UnlockUserList();
            return d;
        },
        10000);
}

}  // namespace logged_in_client
