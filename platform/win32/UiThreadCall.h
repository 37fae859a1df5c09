// Internal to the platform layer: an API call whose work lives on the UI
// thread, made from any thread with its result and last error.
#pragma once

#include <functional>

#include "window/WindowCore.h"
#include "win32/Error.h"

namespace platform {

// Runs `call` on the UI thread and waits for it (on the calling thread when
// the application is not running); a failure's last error is set again on
// the calling thread.
inline BOOL CallOnUiThread(const std::function<BOOL()> &call)
{
    BOOL result = FALSE;
    DWORD error = 0;
    auto run = [&] {
        result = call();
        if (!result)
            error = GetLastError();
    };
    if (!RunOnUiThread(run))
        run();
    if (!result)
        SetLastError(error);
    return result;
}

}  // namespace platform
