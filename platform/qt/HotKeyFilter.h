// Internal to the platform layer: global key grabs on an X11 display for
// win32/HotKey.cpp. Without X11 (or without the xcb headers at build time)
// nothing is grabbed and Available() is false.
#pragma once

#include <vector>

#include "platform/HotKeyTestHooks.h"
#include "win32/WinTypes.h"

namespace platform {

namespace hotkey {

// True when the application runs on an X11 display that grabs can use.
bool Available();
// Grabs modifiers (MOD_*) + vk on the root window. False when the key has no
// key code on this keyboard, or another program holds the combination
// (`taken` is then true).
bool Grab(UINT modifiers, UINT vk, bool &taken);
void Ungrab(UINT modifiers, UINT vk);

}  // namespace hotkey

// What a press of a registered combination does (the X11 filter and the test
// hook both call it): posts WM_HOTKEY to its owner. `repeat` marks a key
// repeat of a held combination. False when nothing holds it. The Win32 layer
// defines it and HotKeyStates (win32/HotKey.cpp).
bool DeliverHotKey(UINT modifiers, UINT vk, bool repeat);

// The registrations of live windows and of threads, in registration order.
std::vector<test::HotKeyState> HotKeyStates();

}  // namespace platform
