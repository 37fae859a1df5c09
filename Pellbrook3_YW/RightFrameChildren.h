// RightFrameChildren: what the two right frames (the hall's CWndRightFrame
// and the game dialog's CWndRightFrame_GameDlg) do alike with their two
// children, the user list and the chat: the list in the frames' colours and
// its filling from the client, the chat drawing on the frame's graph with its
// buttons on its engine rectangle, and their end with the frame.
#pragma once

#include <functional>

#include "Linkhaven25/GameServerData.h"
#include "UserList.h"
#include "WndChat3.h"
#include "win32/WinTypes.h"

namespace Wirefold2 {
class GameServerClient;
}

namespace RightFrameChildren {

// A user with this bit in his rights word is neither listed nor counted.
constexpr DWORD kRightHidden = 0x800000;

bool IsHidden(const Wirefold2::GS_UserData &user);

// Makes the list at `rect` of `frame` in the frames' list colours; false
// when it could not be made.
bool CreateUserList(CUserList &list, CWnd &frame, const RECT &rect, UINT id);
// Empties the list and fills it from `client` (my record first, then every
// user `keep` takes); only empties it without a client. Nothing without the
// list's window.
void FillUserList(CUserList &list, Wirefold2::GameServerClient *client,
                  const std::function<bool(const Wirefold2::GS_UserData &user)> &keep);

// Puts the chat on the frame's graph, its buttons following its engine
// rectangle: from `rect.top` below the frame's own, `engineHeight` high and
// as wide as `rect`. Then makes it at `rect`; false when it could not be made.
bool CreateChat(CWndChat3 &chat, CZWnd &frame, const RECT &rect, int engineHeight, UINT id);

// Empties and destroys the list, and destroys the chat.
void Destroy(CUserList &list, CWndChat3 &chat);

}  // namespace RightFrameChildren
