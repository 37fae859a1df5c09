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

}  // namespace platform
