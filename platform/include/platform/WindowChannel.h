// The same-user window channel: how FindWindow, EnumWindows, GetWindowText,
// IsWindowVisible, ShowWindow and PostMessage reach the top-level windows of
// this user's other programs.
//
// Every process with a top-level window listens on a local socket in one
// per-user folder: $HALL_WINDOW_CHANNEL_DIR when set, else
// "$XDG_RUNTIME_DIR/gamehall-windows", else the "windows" folder of the
// user's configuration folder ("$XDG_CONFIG_HOME/GameHall" or
// "~/.config/GameHall"). The folder is made with mode 0700 and refused when
// it is a link, belongs to someone else or is open to anyone else; a peer
// of another user is refused by its socket credentials, which also name the
// peer's process (GetWindowThreadProcessId). Messages carry scalars, and
// WM_COPYDATA (SendMessage) its bytes, at most 4096; a window takes from
// other programs only the messages it allowed (ChangeWindowMessageFilterEx,
// ON_FOREIGN_MESSAGE).
#pragma once

#include <string>

namespace platform {

// The channel folder for this process, made when missing; "" when refused,
// with the reason in *why.
std::string WindowChannelFolder(std::string *why = nullptr);

// This process's socket ("" until its first top-level window, or when the
// folder was refused).
std::string WindowChannelSocket();

}  // namespace platform
