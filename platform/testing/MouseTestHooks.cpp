// The test's mouse: moves through the message path and the cursor position
// GetCursorPos answers.
#include <mutex>
#include <optional>

#include "platform/TestHooks.h"
#include "testing/TestState.h"
#include "window/WindowCore.h"
#include "win32/WinUser.h"

namespace platform::test {
namespace {

std::mutex g_cursorLock;
std::optional<POINT> g_cursor;  // under g_cursorLock

}  // namespace

void SetTestCursor(POINT screen)
{
    std::lock_guard lock(g_cursorLock);
    g_cursor = screen;
}

std::optional<POINT> TestCursor()
{
    // A stored position is withheld until the hooks are enabled, even if SetTestCursor has already
    // run.
    if (!Enabled())
        return std::nullopt;
    std::lock_guard lock(g_cursorLock);
    return g_cursor;
}

bool MoveMouse(HWND hWnd, int x, int y)
{
    if (!::IsWindow(hWnd))
        return false;
    POINT screen{x, y};
    ::ClientToScreen(hWnd, &screen);
    // Set before the message goes out, so a handler that asks for the cursor position already sees
    // the new one.
    SetTestCursor(screen);
    // The WORD casts keep the low 16 bits, so -1 travels as 0xFFFF and reads back as -1 when taken
    // as a signed short.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
    MSG move{hWnd, WM_MOUSEMOVE, 0, at, 0, screen};
    if (!WalkPreTranslate(move))
        ::SendMessage(hWnd, WM_MOUSEMOVE, 0, at);
    return true;
}

}  // namespace platform::test
