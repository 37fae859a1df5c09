// Internal to the platform layer: how messages reach windows.
#pragma once

#include <QObject>

#include <functional>

#include "win32/WinUser.h"

class CWnd;
class QEvent;

namespace platform {

struct WindowRecord;

// Calls the window's WindowProc on the UI thread (0 for a stale handle).
// Keeps the per-thread "current message" that CWnd::Default uses.
LRESULT DispatchToWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

// The message loop's filter: PreTranslateMessage from the target window up
// through its parents. True when one of them ate the message. The Win32
// layer defines this and DeliverQueued (win32/Message.cpp).
bool WalkPreTranslate(MSG &msg);

// What the message loop does with a queued message: PreTranslateMessage, then
// dispatch.
void DeliverQueued(const MSG &msg);

// The UI-thread object that receives posted messages, cross-thread sends,
// timers and marshalled calls. Created on first use (from any thread).
QObject *MessageReceiver();

// Runs `fn` on the UI thread and waits for it (runs at once on the UI thread).
// False when the application is not running (fn did not run).
bool RunOnUiThread(const std::function<void()> &fn);

// Timers of a window (all of them are killed when it is destroyed).
void KillWindowTimers(HWND hWnd);

// The message being dispatched on this thread (for CWnd::Default).
struct CurrentMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
const CurrentMessage *CurrentDispatch();

// Set while a Qt input event is being turned into messages: when the
// message reaches the default window procedure, the widget gets the
// original event too.
struct InputOrigin {
    HWND hwnd = nullptr;
    UINT message = 0;
    bool passToWidget = false;
};
InputOrigin *CurrentInputOrigin();
void SetCurrentInputOrigin(InputOrigin *origin);

// Other programs' windows (the window channel; the Win32 layer defines these
// in win32/WindowChannel.cpp). A foreign handle is never a live local one.
bool IsForeignHandle(HWND hWnd);
BOOL PostToForeignWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// SendMessage to another program's window: WM_COPYDATA carries a copy of its
// bytes (TRUE once the window's program has queued it; the handler's result
// does not come back); any other message goes as PostMessage does, and 0.
LRESULT SendToForeignWindow(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// On the UI thread, whenever a top-level window was made, shown, hidden,
// renamed or destroyed: what other programs see of this one's windows. The
// first call with a top-level window starts the channel's listener.
void PublishTopLevelWindows();

// Window life: the event translator for a window's widget, and teardown.
void AttachWindowEvents(WindowRecord *record);
// Destroys every live window (application shutdown).
void DestroyAllWindows();

// Starts moving (HTCAPTION) or resizing (HTLEFT...) a top-level window with the mouse.
void StartWindowDrag(WindowRecord *record, int hitTest);

// Geometry messages: sends WM_MOVE / WM_SIZE when the widget's geometry
// differs from the last one sent.
void SyncGeometryMessages(WindowRecord *record);

// The VK_ code of a Qt key (0 when it has none). The Win32 keyboard calls
// define this and NoteKeyState (win32/Input.cpp).
UINT VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers);

// Key state seen by the window layer (GetKeyState for keys without a modifier flag).
void NoteKeyState(UINT vk, bool down);

}  // namespace platform
