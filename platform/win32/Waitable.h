// Internal to the platform layer: kernel objects a wait can be satisfied by.
//
// All waitable objects share one lock and one condition: a state change
// (an event set, a mutex released, a process or thread ended) wakes every
// waiter, who then checks its own objects. Simple, and enough for the few
// waits the hall makes.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/Handles.h"
#include "win32/Error.h"

namespace platform {

class Waitable : public KernelObject {
public:
    // Both called with WaitLock() held. Signalled: a wait on the object would
    // be satisfied now. Acquire: the wait took it (an auto-reset event
    // resets, a mutex becomes owned by the caller).
    virtual bool Signalled() const = 0;
    virtual void Acquire() {}
};

std::mutex &WaitLock();
// Call after changing a waitable's state, with WaitLock() released or held.
void WakeWaiters();
std::condition_variable &WaitCondition();

// The exit code behind a process or thread handle whose object is `Ended`
// (its state->exitCode, read under WaitLock()); ERROR_INVALID_HANDLE for a
// handle of another kind or no place to put the code.
template <typename Ended>
BOOL ReadExitCode(HANDLE handle, LPDWORD exitCode)
{
    auto ended = FindHandle<Ended>(handle);
    if (!ended || !exitCode) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(WaitLock());
    *exitCode = ended->state->exitCode;
    return TRUE;
}

}  // namespace platform
