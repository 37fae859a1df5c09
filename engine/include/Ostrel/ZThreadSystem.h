// The pool of worker threads an edition runs its background work on.
//
// Workers are started on demand: a job that finds no idle worker gets a new
// one (up to the maximum; beyond it, jobs wait in order). Idle workers above
// the minimum end after a while. Long-running jobs (a sound loop, a
// connection) therefore never starve short ones.
#pragma once

#include "win32/WinTypes.h"

#include <functional>
#include <memory>

class ZThreadSystem {
public:
    ZThreadSystem() = default;
    ~ZThreadSystem();  // Release with its default bound
    ZThreadSystem(const ZThreadSystem &) = delete;
    ZThreadSystem &operator=(const ZThreadSystem &) = delete;

    // Starts `minWorkers` workers. 0 on success (also when already started).
    long Init(int minWorkers = 2, int maxWorkers = 64);
    // Stops taking jobs, drops the ones not yet started (their cancel runs),
    // and waits up to `waitMs` for running jobs. True when every worker ended
    // in time; workers still running are left to end on their own.
    bool Release(DWORD waitMs = 5000);
    bool IsStarted() const;

    // Queues a job. `cancel` (optional) runs instead when the pool is
    // released before the job started. False when the pool is not started.
    bool Submit(std::function<void()> job, std::function<void()> cancel = {});

    int GetWorkerCount() const;
    int GetBusyCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
