// The one application object of the process. Hosts and tests call Start
// before creating any window; it picks the display platform (a display when
// one is there, offscreen otherwise) and prepares what the browser engine
// needs before the application object exists.
#pragma once

#include "win32/WinTypes.h"

namespace platform {

// Starts the application on the calling thread, which becomes the UI thread.
// Idempotent. forceOffscreen selects the offscreen display regardless of
// the environment (tests, scripted runs).
HALL_PLATFORM_API void StartApplication(int &argc, char **argv, bool forceOffscreen = false);

// True once StartApplication has run.
HALL_PLATFORM_API bool ApplicationStarted();

// True on the UI thread.
HALL_PLATFORM_API bool IsUiThread();

// Runs the event loop until QuitApplication; returns its exit code.
HALL_PLATFORM_API int RunApplication();
HALL_PLATFORM_API void QuitApplication(int code);

// Handles pending events once (all queued ones), without blocking.
HALL_PLATFORM_API void ProcessPendingEvents();

// Ends the application object; windows still alive are destroyed first.
HALL_PLATFORM_API void StopApplication();

}  // namespace platform
