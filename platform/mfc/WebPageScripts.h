// Internal to the platform layer: the browser pane's page as the COM
// objects over it (com/) reach it. Every call is made on the UI thread.
#pragma once

#include <QString>
#include <QVariant>

#include "win32/WinTypes.h"

namespace platform {

// True while `browser` (a browser control's window) has its page.
bool HasBrowserPage(HWND browser);

// Queues `script` to run in the page after everything queued before it;
// while a page loads the queue waits for it. False without a page.
bool QueueScript(HWND browser, const QString &script);

// Queues `script` and waits for its value, handling events meanwhile, at
// most 5 s (the test hooks may set another bound). False when no answer
// came in time; a call that had not started by then is dropped.
bool CallScript(HWND browser, const QString &script, QVariant &value);

}  // namespace platform
