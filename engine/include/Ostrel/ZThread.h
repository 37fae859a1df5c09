// One job on a ZThreadSystem worker: either a callback or a derived class's
// ThreadProc, run once per CreateThread.
//
// The body polls ICanExit (or sleeps with Sleep, which an exit request or
// Wake cuts short); WaitForExitThread asks it to end and waits with a bound.
// A derived class calls WaitForExitThread in its own destructor: the base
// destructor runs after the derived part is gone.
#pragma once

#include "win32/WinTypes.h"

#include <memory>

class ZThreadSystem;

typedef DWORD (*ZTHREAD_PROC)(void *param);

class ZThread {
public:
    ZThread();
    virtual ~ZThread();  // asks the body to end and waits until it has
    ZThread(const ZThread &) = delete;
    ZThread &operator=(const ZThread &) = delete;

    // The body. The default runs the callback given to CreateThread.
    virtual DWORD ThreadProc();
    // Starts the body on a worker of `system`. 0 when started; E_FAIL when
    // it is still running or the system is not started.
    virtual long CreateThread(ZThreadSystem *system, ZTHREAD_PROC proc = nullptr, void *param = nullptr);

    // From start until the body has returned.
    bool IAmRunning() const;
    // Inside the body: true once an exit was asked for.
    bool ICanExit() const;
    // Asks the body to end without waiting.
    void SetExit();
    // Inside the body: waits up to `ms`, less when woken or asked to exit.
    // True when woken or asked to exit.
    bool Sleep(DWORD ms);
    // Sets the wake event (auto-reset: one Sleep returns early).
    void Wake();
    // Asks the body to end and waits up to `timeoutMs`; true when it ended
    // (or never ran). Called from the body itself it only asks.
    bool WaitForExitThread(DWORD timeoutMs = 10000);

    void *GetParam() const;
    DWORD GetExitCode() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
