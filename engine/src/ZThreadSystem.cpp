/*
 * Runs submitted jobs on a pool of detached workers that grows on demand up to a maximum and
 * shrinks back after idle time. Submit queues a job and may start a worker, WorkerLoop takes jobs
 * in order, and Release cancels what is still queued and waits for the workers to end. Workers
 * hold their own reference to the shared State, so one that outlasts the wait in Release still has
 * valid data. The state's lock guards the queue and the counters, and is released while a job
 * runs.
 */
#include "Ostrel/ZThreadSystem.h"

#include "Ostrel/Debug.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct ZThreadSystem::State {
    struct Job {
        std::function<void()> run;
        std::function<void()> cancel;
    };
    std::mutex lock;
    std::condition_variable wake;   // jobs or stop, for workers
    std::condition_variable ended;  // a worker ended, for Release
    std::deque<Job> jobs;
    int workers = 0;
    int idle = 0;
    int busy = 0;
    int minWorkers = 2;
    int maxWorkers = 64;
    bool stopping = false;
};

namespace {

// Idle workers above the minimum end after this long without work.
constexpr auto kIdleEnd = std::chrono::seconds(30);

void WorkerLoop(std::shared_ptr<ZThreadSystem::State> state)
{
    std::unique_lock<std::mutex> guard(state->lock);
    for (;;) {
        ++state->idle;
        const bool woke = state->wake.wait_for(guard, kIdleEnd,
                                               [&] { return state->stopping || !state->jobs.empty(); });
        --state->idle;
        // Tested before the queue, so a stopping pool takes no further job.
        if (state->stopping)
            break;
        if (!woke) {
            // With a minimum of 2, a third worker that times out ends, and the remaining two go on
            // waiting.
            if (state->workers > state->minWorkers)
                break;
            continue;
        }
        ZThreadSystem::State::Job job = std::move(state->jobs.front());
        state->jobs.pop_front();
        ++state->busy;
        // Unlocked so that other workers can go on and the job itself may call Submit.
        guard.unlock();
        try {
            // An exception leaving a detached thread would terminate the process, so it is caught
            // here and the worker goes on to the next job.
            if (job.run)
                job.run();
        } catch (...) {
            Debug("ZThreadSystem::Worker() a job ended with an exception");
        }
        guard.lock();
        --state->busy;
    }
    --state->workers;
    state->ended.notify_all();
}

// The caller holds the lock.
bool StartWorker(const std::shared_ptr<ZThreadSystem::State> &state)
{
    try {
        // The new thread blocks on the caller's lock, so it cannot lower the worker count before
        // it is raised below.
        std::thread(WorkerLoop, state).detach();
    } catch (...) {
        return false;
    }
    ++state->workers;
    return true;
}

}  // namespace

ZThreadSystem::~ZThreadSystem() { Release(); }

long ZThreadSystem::Init(int minWorkers, int maxWorkers)
{
    if (m_state)
        return S_OK;
    auto state = std::make_shared<State>();
    // Limits are clamped: (-1, 0) becomes 0 and 1, and (8, 4) becomes 4 and 4.
    state->minWorkers = minWorkers < 0 ? 0 : minWorkers;
    state->maxWorkers = maxWorkers < 1 ? 1 : maxWorkers;
    if (state->minWorkers > state->maxWorkers)
        state->minWorkers = state->maxWorkers;
    std::lock_guard<std::mutex> guard(state->lock);
    for (int i = 0; i < state->minWorkers; ++i)
        if (!StartWorker(state))
            return ZRet(E_FAIL, "ZThreadSystem::Init() cannot start a worker");
    m_state = state;
    return S_OK;
}

bool ZThreadSystem::Release(DWORD waitMs)
{
    std::shared_ptr<State> state = std::move(m_state);
    if (!state)
        return true;
    // Declared before the guard, so the dropped jobs are destroyed after the lock is released.
    std::deque<State::Job> dropped;
    std::unique_lock<std::mutex> guard(state->lock);
    state->stopping = true;
    dropped.swap(state->jobs);
    state->wake.notify_all();
    // The cancel callbacks run unlocked because they may take locks of their own, as ZThread's
    // does.
    guard.unlock();
    for (State::Job &job : dropped)
        if (job.cancel)
            job.cancel();
    guard.lock();
    const bool all = state->ended.wait_for(guard, std::chrono::milliseconds(waitMs),
                                           [&] { return state->workers == 0; });
    if (!all)
        Debug("ZThreadSystem::Release() %d worker(s) still running after %u ms", state->workers,
              static_cast<unsigned>(waitMs));
    return all;
}

bool ZThreadSystem::IsStarted() const { return m_state != nullptr; }

bool ZThreadSystem::Submit(std::function<void()> job, std::function<void()> cancel)
{
    const std::shared_ptr<State> state = m_state;
    if (!state)
        return false;
    std::lock_guard<std::mutex> guard(state->lock);
    if (state->stopping)
        return false;
    state->jobs.push_back({std::move(job), std::move(cancel)});
    // A notified worker counts as idle until it gets the lock, so idle workers are compared with
    // the whole queue: with 2 idle and 3 jobs queued, one more starts.
    if (state->idle < static_cast<int>(state->jobs.size()) && state->workers < state->maxWorkers)
        StartWorker(state);
    // Nobody is left to run the job. It is still the last in the queue, as the lock was held
    // throughout, and its cancel callback is not called.
    if (state->workers == 0) {
        state->jobs.pop_back();
        return false;
    }
    state->wake.notify_one();
    return true;
}

int ZThreadSystem::GetWorkerCount() const
{
    const std::shared_ptr<State> state = m_state;
    if (!state)
        return 0;
    std::lock_guard<std::mutex> guard(state->lock);
    return state->workers;
}

int ZThreadSystem::GetBusyCount() const
{
    const std::shared_ptr<State> state = m_state;
    if (!state)
        return 0;
    std::lock_guard<std::mutex> guard(state->lock);
    return state->busy;
}
