// Mouse capture, cursor position and key state.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>

#include <array>
#include <atomic>

#include "testing/TestState.h"
#include "window/WindowCore.h"
#include "window/WindowRecord.h"

using namespace platform;

namespace {
// The handle can outlive its window, so GetCapture checks that it is live before reporting it.
HWND g_capture = nullptr;
// Keys the window layer has seen go down and not yet up (VK_ codes).
std::array<std::atomic<bool>, 256> g_keyDown{};
}  // namespace

namespace platform {

void NoteKeyState(UINT vk, bool down)
{
    // Codes outside the table are ignored. Relaxed order is enough because each flag stands alone
    // and publishes no other data.
    if (vk < g_keyDown.size())
        g_keyDown[vk].store(down, std::memory_order_relaxed);
}

// Maps a Qt key to a VK_ code, or 0 when there is no mapping. Letters and digits use their ASCII
// codes, so Key_C gives 'A' + 2, which is 'C'; F5 gives VK_F1 + 4.
UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<UINT>('A' + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<UINT>('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACK;
    // Qt reports Shift+Tab as Key_Backtab, but it is the same physical key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    // Qt does not tell left from right here, so the left key stands for both.
    case Qt::Key_Meta: return VK_LWIN;
    case Qt::Key_Menu: return VK_APPS;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    // Plus and equals share one key on a US layout, hence the same code.
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Equal: return VK_OEM_PLUS;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Slash: return VK_OEM_2;
    case Qt::Key_Semicolon: return VK_OEM_1;
    case Qt::Key_QuoteLeft: return VK_OEM_3;
    case Qt::Key_BracketLeft: return VK_OEM_4;
    case Qt::Key_Backslash: return VK_OEM_5;
    case Qt::Key_BracketRight: return VK_OEM_6;
    case Qt::Key_Apostrophe: return VK_OEM_7;
    default: return 0;
    }
}

}  // namespace platform

HWND SetCapture(HWND hWnd)
{
    // Read before g_capture is overwritten, because it is both the return value and the window to
    // notify.
    HWND previous = GetCapture();
    // A window without a record or widget leaves the current capture as it is.
    WindowRecord *r = CheckedRecordOf(hWnd);
    if (!r || !r->widget)
        return previous;
    g_capture = hWnd;
    // The offscreen display has no pointer to grab; the capture is still recorded.
    if (r->widget->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        r->widget->grabMouse();
    // Sent after g_capture has changed, so a handler that calls GetCapture already sees the new
    // owner. Capturing the same window again sends nothing.
    if (previous && previous != hWnd)
        SendMessage(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    return previous;
}

BOOL ReleaseCapture()
{
    HWND previous = GetCapture();
    if (WindowRecord *r = RecordOf(g_capture)) {
        // Another widget may hold the Qt grab by now, so it is released only if it is still this
        // one's.
        if (r->widget && QWidget::mouseGrabber() == r->widget)
            r->widget->releaseMouse();
    }
    // Cleared before the message goes out, so the handler sees no capture; the zero LPARAM says
    // that no window has gained it.
    g_capture = nullptr;
    if (previous)
        SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return IsLiveWindow(g_capture) ? g_capture : nullptr; }

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    // A position set for tests overrides the real pointer.
    if (const auto test = test::TestCursor()) {
        *point = *test;
        return TRUE;
    }
    const QPoint p = QCursor::pos();
    *point = POINT{p.x(), p.y()};
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    // Stored so that GetCursorPos can return the same point under test; the real pointer is moved
    // as well.
    if (test::Enabled())
        test::SetTestCursor(POINT{x, y});
    QCursor::setPos(x, y);
    return TRUE;
}

SHORT GetKeyState(int virtKey)
{
    // The high bit marks a pressed key and makes the SHORT negative (-32768), so callers may test
    // the bit or the sign. The low toggle bit is not reported.
    const auto down = static_cast<SHORT>(0x8000);
    if (QCoreApplication::instance()) {
        // Modifiers are queried from the platform at the time of the call, not taken from the last
        // event. Left and right variants give the same answer.
        const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
        const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
        switch (virtKey) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT: return (mods & Qt::ShiftModifier) ? down : 0;
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL: return (mods & Qt::ControlModifier) ? down : 0;
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU: return (mods & Qt::AltModifier) ? down : 0;
        case VK_LBUTTON: return (buttons & Qt::LeftButton) ? down : 0;
        case VK_RBUTTON: return (buttons & Qt::RightButton) ? down : 0;
        case VK_MBUTTON: return (buttons & Qt::MiddleButton) ? down : 0;
        default: break;
        }
    }
    // Other keys, and all keys when there is no application object, come from the table that
    // NoteKeyState fills.
    if (virtKey >= 0 && virtKey < static_cast<int>(g_keyDown.size()) &&
        g_keyDown[static_cast<std::size_t>(virtKey)].load(std::memory_order_relaxed))
        return down;
    return 0;
}

SHORT GetAsyncKeyState(int virtKey) { return GetKeyState(virtKey); }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track)
{
    if (!track)
        return FALSE;
    WindowRecord *r = CheckedRecordOf(track->hwndTrack);
    if (!r)
        return FALSE;
    // Cancelling clears only the requests named in the flags, so a hover request survives a
    // cancelled leave.
    if (track->dwFlags & TME_CANCEL) {
        if (track->dwFlags & TME_LEAVE)
            r->trackLeave = false;
        if (track->dwFlags & TME_HOVER)
            r->trackHover = false;
        return TRUE;
    }
    if (track->dwFlags & TME_LEAVE) {
        // Leaving while not inside: the leave is reported at once, as Windows does.
        if (r->widget && !r->widget->underMouse() && !r->mouseInside) {
            // Posted rather than sent, so it arrives after this call returns; trackLeave is not
            // set for it.
            PostMessage(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
        } else {
            r->trackLeave = true;
        }
    }
    if (track->dwFlags & TME_HOVER)
        r->trackHover = true;
    return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT track) { return TrackMouseEvent(track); }

UINT GetDoubleClickTime()
{
    if (QGuiApplication::instance())
        return static_cast<UINT>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // Without an application object there are no style hints to ask, so a fixed 500 ms is used.
    return 500;
}
