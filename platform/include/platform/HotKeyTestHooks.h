// Test hooks of the hot keys (win32/HotKey.h): what is registered, and a key
// press delivered through the same path a real press takes.
#pragma once

#include <vector>

#include "win32/WinTypes.h"

namespace platform::test {

struct HotKeyState {
    HWND hwnd = nullptr;  // null: registered for a thread
    int id = 0;
    UINT modifiers = 0;  // MOD_* as registered (MOD_NOREPEAT included)
    UINT vk = 0;
    bool grabbed = false;  // grabbed on the X11 display
};

std::vector<HotKeyState> HotKeys();

// Presses modifiers + vk: posts WM_HOTKEY to the owner of that combination.
// False when nothing holds it.
bool PressHotKey(UINT modifiers, UINT vk);

}  // namespace platform::test
