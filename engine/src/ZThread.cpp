/*
 * Runs one body at a time on a worker borrowed from a ZThreadSystem, and lets other threads wake
 * it, ask it to exit and wait for its end. The object and its queued job share one State, where
 * one lock guards the fields and one condition variable announces wake-ups, exit requests and the
 * end. Exit is cooperative: the body has to poll ICanExit or see its Sleep cut short. CreateThread
 * marks the object as running, and Finish clears that mark whether the job ran, was cancelled or
 * was refused.
 */
#include "Ostrel/ZThread.h"

#include "Ostrel/Debug.h"
#include "Ostrel/ZThreadSystem.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct ZThread::State {
    std::mutex lock;
    std::condition_variable changed;
    bool running = false;
    bool exitAsked = false;
    bool woken = false;
    // A default id equals no live thread, so while the job is still queued nobody is taken for the
    // worker.
    std::thread::id worker;
    ZTHREAD_PROC proc = nullptr;
    void *param = nullptr;
    DWORD exitCode = 0;
};

namespace {

void Finish(const std::shared_ptr<ZThread::State> &state, DWORD code)
{
    std::lock_guard<std::mutex> guard(state->lock);
    state->running = false;
    state->worker = {};
    state->exitCode = code;
    state->changed.notify_all();
}

}  // namespace

ZThread::ZThread() : m_state(std::make_shared<State>()) {}

ZThread::~ZThread()
{
    std::unique_lock<std::mutex> guard(m_state->lock);
    // When the body destroys its own object, waiting here would deadlock. The job can still finish
    // because it holds its own reference to the state.
    if (!m_state->running || m_state->worker == std::this_thread::get_id())
        return;
    m_state->exitAsked = true;
    m_state->changed.notify_all();
    // The body still uses this object: it must have returned before the
    // memory goes. Say so in the log when that takes long.
    if (!m_state->changed.wait_for(guard, std::chrono::seconds(5), [&] { return !m_state->running; })) {
        Debug("ZThread::~ZThread() the thread body has not ended after 5 s; still waiting");
        m_state->changed.wait(guard, [&] { return !m_state->running; });
    }
}

DWORD ZThread::ThreadProc()
{
    ZTHREAD_PROC proc;
    void *param;
    {
        // Copies the pair under the lock but calls it unlocked, since the body itself takes this
        // lock in Sleep or ICanExit.
        std::lock_guard<std::mutex> guard(m_state->lock);
        proc = m_state->proc;
        param = m_state->param;
    }
    return proc ? proc(param) : 0;
}

long ZThread::CreateThread(ZThreadSystem *system, ZTHREAD_PROC proc, void *param)
{
    if (!system || !system->IsStarted())
        return E_FAIL;
    const std::shared_ptr<State> state = m_state;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        if (state->running)
            return E_FAIL;
        // Set before Submit, so a second call fails even while the first job waits in the queue,
        // and a job that ends at once is not marked running afterwards.
        state->running = true;
        state->exitAsked = false;
        state->woken = false;
        state->proc = proc;
        state->param = param;
        state->exitCode = 0;
    }
    const bool queued = system->Submit(
        [this, state] {
            {
                std::lock_guard<std::mutex> guard(state->lock);
                state->worker = std::this_thread::get_id();
            }
            DWORD code = 0;
            try {
                code = ThreadProc();
            } catch (...) {
                Debug("ZThread::ThreadProc() ended with an exception");
            }
            // Uses the captured state and not `this`, which the body may have destroyed by now.
            Finish(state, code);
        },
        [state] { Finish(state, 0); });
    if (!queued) {
        Finish(state, 0);
        return E_FAIL;
    }
    return S_OK;
}

bool ZThread::IAmRunning() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->running;
}

bool ZThread::ICanExit() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->exitAsked;
}

void ZThread::SetExit()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->exitAsked = true;
    m_state->changed.notify_all();
}

bool ZThread::Sleep(DWORD ms)
{
    std::unique_lock<std::mutex> guard(m_state->lock);
    // A Wake that came before the call also cuts the sleep. The wake-up is used up here, but an
    // exit request stays set, so later sleeps return true at once.
    const bool cut = m_state->changed.wait_for(guard, std::chrono::milliseconds(ms),
                                               [&] { return m_state->woken || m_state->exitAsked; });
    m_state->woken = false;
    return cut;
}

void ZThread::Wake()
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    m_state->woken = true;
    m_state->changed.notify_all();
}

bool ZThread::WaitForExitThread(DWORD timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_state->lock);
    m_state->exitAsked = true;
    m_state->changed.notify_all();
    // The body cannot wait for its own end, so it gets false immediately, with the exit request
    // left set.
    if (m_state->worker == std::this_thread::get_id() && m_state->running)
        return false;
    return m_state->changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return !m_state->running; });
}

void *ZThread::GetParam() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->param;
}

DWORD ZThread::GetExitCode() const
{
    std::lock_guard<std::mutex> guard(m_state->lock);
    return m_state->exitCode;
}
