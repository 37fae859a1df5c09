// What a classic chat window (CWndChat2 or CWndChat3) sends from, as a
// sending test sets it: my rights and mute mark in my record, the flood
// guard's count and the font (its face, size 3).
#pragma once

#include "Linkhaven25/GameServerClient.h"

namespace chat_send {

template <class Chat>
void SetSendState(Chat &chat, Wirefold2::GameServerClient &client, DWORD rights, bool muted, int flood,
                  const char *font)
{
    client.GetMyUserData()->dwRights = rights;
    client.GetMyUserData()->bMuted = muted ? 1 : 0;
    chat.m_nFlood = flood;
    chat.m_strFontFace = font;
    chat.m_nFontSize = 3;
}

}  // namespace chat_send
