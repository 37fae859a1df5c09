// Test hooks of the tray icons (win32/Tray.h): what icons exist, and a click
// on one through the same path the system tray takes.
#pragma once

#include <string>
#include <vector>

#include "win32/WinTypes.h"

namespace platform::test {

struct TrayIconState {
    HWND hwnd = nullptr;
    UINT id = 0;
    bool hasCallback = false;  // NIF_MESSAGE given
    UINT callbackMessage = 0;
    HICON icon = nullptr;
    std::string tip;        // GBK
    std::string info;       // balloon text, GBK (empty: none)
    std::string infoTitle;  // GBK
    DWORD infoFlags = 0;
    bool hidden = false;        // NIS_HIDDEN
    bool inSystemTray = false;  // shown in a real system tray
};

// Every icon, in the order they were added.
std::vector<TrayIconState> TrayIcons();

enum class TrayClick { Left, DoubleLeft, Right, Middle, Balloon };

// Acts on the icon (window, id) as the player would in the tray: posts the
// callback messages of that action to the window (see win32/Tray.h). False
// when there is no such icon, it is hidden, or it has no callback message.
bool ClickTrayIcon(HWND hwnd, UINT id, TrayClick click);

}  // namespace platform::test
