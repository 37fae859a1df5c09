// A game-server client without a server whose users are the test's: its walk
// (GetUser) gives `users` in order, my own record at `mePos`, and every
// look-up notes whether its caller held the user-list lock around it (the
// look-up itself locks once more).
#pragma once

#include <future>
#include <vector>

#include "Linkhaven25/GameServerClient.h"

namespace walked_client {

class WalkedClient : public Wirefold2::GameServerClient {
public:
    WalkedClient() : GameServerClient(nullptr, 0) {}

    std::vector<Wirefold2::GS_UserData> users;
    int mePos = 0;
    // Look-ups made, and those whose caller did not hold the lock.
    int lookUps = 0;
    int unlocked = 0;

protected:
    Wirefold2::GS_UserData *ListAt(int index) override
    {
        Note();
        if (index == mePos)
            return GetMyUserData();
        const int i = index > mePos ? index - 1 : index;
        return i >= 0 && i < static_cast<int>(users.size()) ? &users[i] : nullptr;
    }
    int ListCount() const override { return static_cast<int>(users.size()) + 1; }
    Wirefold2::GS_UserData *ListFind(DWORD userId) override
    {
        Note();
        if (GetMyUserData()->dwUserID == userId)
            return GetMyUserData();
        for (auto &u : users)
            if (u.dwUserID == userId)
                return &u;
        return nullptr;
    }

private:
    // Gives back the look-up's own hold for a moment: another thread gets
    // the lock only when the caller held none.
    void Note()
    {
        ++lookUps;
        m_listLock.unlock();
        const bool free = std::async(std::launch::async, [this] {
                              if (!m_listLock.try_lock())
                                  return false;
                              m_listLock.unlock();
                              return true;
                          }).get();
        m_listLock.lock();
        if (free)
            ++unlocked;
    }
};

}  // namespace walked_client
