// System-wide hot keys: RegisterHotKey / UnregisterHotKey.
//
// A registration is (window, id) -> (modifiers, virtual key); as on Windows
// a window may register a second combination under an id it already uses,
// and each UnregisterHotKey then frees the oldest of them. Pressing the
// combination anywhere posts WM_HOTKEY to the window with wParam = id and
// lParam = MAKELPARAM(modifiers, vk) (MOD_ALT, MOD_CONTROL, MOD_SHIFT,
// MOD_WIN). A null window registers for the calling thread: WM_HOTKEY goes
// to its queue.
//
// A combination belongs to one registration in the whole process, and on an
// X11 display to one program on the display: a second registration fails
// with ERROR_HOTKEY_ALREADY_REGISTERED. Destroying the window frees its hot keys.
//
// On X11 the key is grabbed on the root window, whatever window has the
// focus (Caps Lock and Num Lock do not matter). Without an X11 display the
// registrations are kept and platform/HotKeyTestHooks.h presses them.
#pragma once

#include "win32/WinTypes.h"

#ifndef MOD_ALT
#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#endif
// Holding the keys down gives one WM_HOTKEY, not one per key repeat.
#define MOD_NOREPEAT 0x4000

#define IDHOT_SNAPDESKTOP (-2)
#define IDHOT_SNAPWINDOW (-1)

#ifndef ERROR_HOTKEY_ALREADY_REGISTERED
#define ERROR_HOTKEY_ALREADY_REGISTERED 1409L
#endif
#ifndef ERROR_HOTKEY_NOT_REGISTERED
#define ERROR_HOTKEY_NOT_REGISTERED 1419L
#endif

// Fails with ERROR_INVALID_WINDOW_HANDLE for a window that is not live,
// ERROR_INVALID_PARAMETER for a virtual key of 0 or above 0xFE.
BOOL RegisterHotKey(HWND hWnd, int id, UINT modifiers, UINT vk);
// Fails with ERROR_HOTKEY_NOT_REGISTERED when the window has no hot key
// with that id.
BOOL UnregisterHotKey(HWND hWnd, int id);
