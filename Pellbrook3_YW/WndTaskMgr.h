// WndTaskMgr: the task queue as a window drains it. The window calls OnTimer
// on each tick of its timer, on its own thread; other threads queue notices
// and the window's close. Exported for game modules.
#pragma once

#include "TaskMgr.h"
#include "win32/WinTypes.h"

class CWnd;

class WndTaskMgr : public TaskMgr {
public:
    // Runs the newest task, one per call, after taking it out of the queue.
    // Returns null when nothing ran, when a task is running already (a task
    // that pumps messages cannot start another) or when the task it ran was
    // deleted; a task that keeps itself is returned, the caller's to free.
    Task *OnTimer();

    // Queues a pop-up notice (NtMessage's arguments; the parent is kept for
    // the callers). Once the queue has ended the notice is dropped.
    void MessageBoxA(const char *text, const char *caption, int display, unsigned char style, unsigned char flag,
                     CWnd *parent);
    // Queues the window's close and ends the queue: the close is the last
    // task it accepts, and the first to run after.
    void CloseWindow(HWND window);
};
