// RegisterHotKey / UnregisterHotKey: one process-wide table of combinations;
// on an X11 display each one is also grabbed on the root window.
#include "win32/HotKey.h"


#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/HotKeyTestHooks.h"
#include "qt/HotKeyFilter.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"
#include "win32/Error.h"
#include "win32/Sync.h"
#include "win32/UiThreadCall.h"
#include "win32/WidgetWatch.h"
#include "win32/WinUser.h"

namespace platform {
namespace {

// The bits that identify a combination. MOD_NOREPEAT is not among them, so the same keys with and
// without it count as one combination.
constexpr UINT kModifierBits = MOD_ALT | MOD_CONTROL | MOD_SHIFT | MOD_WIN;

struct Registration {
    test::HotKeyState state;
    DWORD thread = 0;  // owner thread of a registration without a window
};

// Guards both lists. It is recursive so that PurgeDead can run on a thread that already holds it.
std::recursive_mutex g_lock;
std::vector<Registration> g_keys;
std::vector<HWND> g_watched;

bool SameCombination(const test::HotKeyState &s, UINT modifiers, UINT vk)
{
    return (s.modifiers & kModifierBits) == (modifiers & kModifierBits) && s.vk == vk;
}

void Release(const Registration &r)
{
    // Only a grab that was really made is undone.
    if (r.state.grabbed)
        hotkey::Ungrab(r.state.modifiers & kModifierBits, r.state.vk);
}

// Frees the hot keys of windows that no longer exist.
void PurgeDead()
{
    std::lock_guard lock(g_lock);
    for (auto it = g_keys.begin(); it != g_keys.end();) {
        if (it->state.hwnd && !IsLiveWindow(it->state.hwnd)) {
            Release(*it);
            it = g_keys.erase(it);
        } else {
            ++it;
        }
    }
    std::erase_if(g_watched, [](HWND h) { return !IsLiveWindow(h); });
}

// Dead windows are purged first, so their combinations can be taken again. The same window and id
// may hold several combinations; Unregister then frees the oldest one first.
BOOL Register(HWND hWnd, int id, UINT modifiers, UINT vk, DWORD thread)
{
    PurgeDead();
    if (hWnd && !IsLiveWindow(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    if (vk == 0 || vk > 0xFE) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_lock);
    for (const Registration &r : g_keys) {
        if (SameCombination(r.state, modifiers, vk)) {
            SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
            return FALSE;
        }
    }
    Registration r;
    r.state.hwnd = hWnd;
    r.state.id = id;
    r.state.modifiers = modifiers;
    r.state.vk = vk;
    r.thread = thread;
    bool taken = false;
    // A false result alone does not refuse the registration, only `taken` does. Without a grab the
    // entry is still kept, and Release later leaves the display alone.
    r.state.grabbed = hotkey::Grab(modifiers & kModifierBits, vk, taken);
    if (taken) {
        // Another program on the display holds the combination.
        SetLastError(ERROR_HOTKEY_ALREADY_REGISTERED);
        return FALSE;
    }
    g_keys.push_back(r);
    WatchWidget(g_watched, hWnd, PurgeDead);
    return TRUE;
}

BOOL Unregister(HWND hWnd, int id, DWORD thread)
{
    PurgeDead();
    std::lock_guard lock(g_lock);
    for (auto it = g_keys.begin(); it != g_keys.end(); ++it) {
        // Ids of registrations without a window are separate per thread, so there the owner thread
        // must match too.
        if (it->state.hwnd == hWnd && it->state.id == id && (hWnd || it->thread == thread)) {
            Release(*it);
            g_keys.erase(it);
            return TRUE;
        }
    }
    SetLastError(ERROR_HOTKEY_NOT_REGISTERED);
    return FALSE;
}

}  // namespace

// Copies what it needs under the lock and posts after releasing it. True means the key press was
// consumed: a message was posted, or a repeat was swallowed because the registration has
// MOD_NOREPEAT.
bool DeliverHotKey(UINT modifiers, UINT vk, bool repeat)
{
    PurgeDead();
    HWND target = nullptr;
    DWORD thread = 0;
    int id = 0;
    UINT registered = 0;
    {
        std::lock_guard lock(g_lock);
        auto it = std::find_if(g_keys.begin(), g_keys.end(),
                               [&](const Registration &r) { return SameCombination(r.state, modifiers, vk); });
        if (it == g_keys.end())
            return false;
        target = it->state.hwnd;
        thread = it->thread;
        id = it->state.id;
        registered = it->state.modifiers;
    }
    if (repeat && (registered & MOD_NOREPEAT))
        return true;
    // Going through INT_PTR keeps the sign, so id -1 becomes an all-ones WPARAM.
    const WPARAM wParam = static_cast<WPARAM>(static_cast<INT_PTR>(id));
    // Modifiers go in the low word and the key in the high word: Ctrl+Alt+A is 2 | 1 = 3 with key
    // 0x41, giving 0x00410003.
    const LPARAM lParam = MAKELPARAM(registered & kModifierBits, vk);
    if (target)
        return ::PostMessage(target, WM_HOTKEY, wParam, lParam) != FALSE;
    return ::PostThreadMessage(thread, WM_HOTKEY, wParam, lParam) != FALSE;
}

std::vector<test::HotKeyState> HotKeyStates()
{
    PurgeDead();
    std::lock_guard lock(g_lock);
    std::vector<test::HotKeyState> states;
    // Liveness is checked again because a window may have gone since the purge.
    for (const Registration &r : g_keys)
        if (!r.state.hwnd || IsLiveWindow(r.state.hwnd))
            states.push_back(r.state);
    return states;
}

}  // namespace platform

// Grabs and the window watch live on the UI thread; a worker's call waits
// for it.
BOOL RegisterHotKey(HWND hWnd, int id, UINT modifiers, UINT vk)
{
    // Taken before the switch to the UI thread. Inside the lambda it would name the UI thread, and
    // a hot key without a window would post its messages there instead of to the caller.
    const DWORD thread = GetCurrentThreadId();
    return platform::CallOnUiThread([&] { return platform::Register(hWnd, id, modifiers, vk, thread); });
}

BOOL UnregisterHotKey(HWND hWnd, int id)
{
    // Must be the caller's thread as well, or it would not match the one stored at registration.
    const DWORD thread = GetCurrentThreadId();
    return platform::CallOnUiThread([&] { return platform::Unregister(hWnd, id, thread); });
}
