/*
 * Calls a function periodically on a thread of its own. SetTimer replaces a running timer, and
 * KillTimer sets the stop flag and joins the thread, so the callback is no longer running when it
 * returns, unless the callback made the call.
 */
#include "Ostrel/ZTimer.h"

#include <condition_variable>
#include <mutex>
#include <thread>

struct ZTimer::State {
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    std::thread thread;
};

namespace {

void TimerLoop(std::shared_ptr<ZTimer::State> state, DWORD periodMs, ZTIMER_PROC proc, void *argument)
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMs);
    auto next = Clock::now() + period;
    std::unique_lock<std::mutex> guard(state->lock);
    for (;;) {
        if (state->changed.wait_until(guard, next, [&] { return state->stop; }))
            return;
        // Unlocked during the callback so that KillTimer can set the stop flag meanwhile; the next
        // wait sees it at once.
        guard.unlock();
        proc(argument);
        guard.lock();
        next += period;
        const auto now = Clock::now();
        // Keeps to the original beat: with a period of 100, next at 200 and now at 350, the next
        // call comes at 350 + 100 - 50 = 400.
        if (next <= now)  // overrun: skip the missed periods
            next = now + period - (now - next) % period;
    }
}

}  // namespace

ZTimer::~ZTimer() { KillTimer(); }

long ZTimer::SetTimer(DWORD periodMs, ZTIMER_PROC proc, void *argument)
{
    if (!proc)
        return E_FAIL;
    KillTimer();
    auto state = std::make_shared<State>();
    try {
        // A period of 0 becomes 1 ms, which also keeps the modulo in TimerLoop from dividing by
        // zero.
        state->thread = std::thread(TimerLoop, state, periodMs ? periodMs : 1, proc, argument);
    } catch (...) {
        return E_FAIL;
    }
    m_state = std::move(state);
    return S_OK;
}

void ZTimer::KillTimer()
{
    std::shared_ptr<State> state = std::move(m_state);
    if (!state)
        return;
    {
        std::lock_guard<std::mutex> guard(state->lock);
        state->stop = true;
        state->changed.notify_all();
    }
    if (state->thread.get_id() == std::this_thread::get_id())
        state->thread.detach();  // from inside the callback: the loop ends after it returns
    else if (state->thread.joinable())
        state->thread.join();
}

bool ZTimer::IsActive() const { return m_state != nullptr; }
