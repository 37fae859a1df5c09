/*
 * Sets up a game-server client and sends its login straight from the constructor, unless Init
 * reports a failure.
 */
#include "PlainPlayer.h"

#include <cstring>

namespace e2e {

PlainPlayer::PlainPlayer(const sockaddr_in &server, const char *account, HWND notify, UINT message)
{
    // Copies one byte less than the field holds; m_me starts zeroed, so the name stays terminated.
    std::strncpy(m_me.szName, account, sizeof m_me.szName - 1);
    m_client = std::make_unique<Wirefold2::GameServerClient>(notify, message, &m_me);
    m_client->SetVersion(1001);
    m_inited = m_client->Init(nullptr, &server, 0, nullptr, nullptr, nullptr) == 0;
    if (m_inited)
        m_client->LoginEx("123456");
}

}  // namespace e2e
