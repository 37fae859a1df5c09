// A periodic callback on a thread of its own.
//
// The callback runs on the timer's thread, never twice at once; a period
// that a slow callback overruns is skipped, not queued. KillTimer (and a
// new SetTimer, and the destructor) returns only after a running callback
// has returned, except when called from the callback itself.
#pragma once

#include "win32/WinTypes.h"

#include <memory>

typedef void (*ZTIMER_PROC)(void *argument);

class ZTimer {
public:
    ZTimer() = default;
    ~ZTimer();
    ZTimer(const ZTimer &) = delete;
    ZTimer &operator=(const ZTimer &) = delete;

    // Calls `proc(argument)` every `periodMs` (at least 1), first after one
    // period. Replaces a running timer. 0 on success, E_FAIL for a null proc.
    long SetTimer(DWORD periodMs, ZTIMER_PROC proc, void *argument);
    void KillTimer();
    bool IsActive() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
