// The play window's member-function timer. Its ticks run on the engine
// timer's own thread under the window's lock; stopping it waits for that
// thread, so a stop must not wait on anything the tick may be waiting for:
// a tick gives up the window's lock it has not got yet once a stop began,
// and a stop on the UI thread keeps handling the UI thread's events (a tick
// may be sending to a window) until the timer's thread has ended.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Ostrel/Debug.h"
#include "WndGame.h"
#include "mfc/Afx.h"
#include "platform/Application.h"

namespace {

// How long a stop on the UI thread waits for the timer's thread before it
// handles the UI thread's events in between.
constexpr int kStopPatienceMs = 20;

}  // namespace

bool CWndGame::SetTimer(timerFunc func, DWORD periodMs)
{
    const bool second = m_bTimerSet.load();
    ASSERT(!second);
    if (second) {
        Debug("CWndGame::SetTimer() the timer runs already");
        return false;
    }
    if (!func)
        return false;
    {
        std::lock_guard<std::mutex> guard(m_timerFuncLock);
        m_Timer = func;
    }
    m_bTimerStopping = false;
    m_bTimerSet = true;
    if (m_timer.SetTimer(periodMs, &CWndGame::TimerTick, this) != 0) {
        Debug("CWndGame::SetTimer() the timer did not start");
        std::lock_guard<std::mutex> guard(m_timerFuncLock);
        m_Timer = nullptr;
        m_bTimerSet = false;
        return false;
    }
    return true;
}

void CWndGame::KillTimer()
{
    if (!m_bTimerSet.load())
        return;
    m_bTimerStopping = true;
    {
        std::lock_guard<std::mutex> guard(m_timerFuncLock);
        m_Timer = nullptr;
    }
    if (!platform::IsUiThread()) {
        m_timer.KillTimer();
    } else {
        // The wait runs beside the UI thread. A tick that is not waiting for
        // the UI thread ends at once; one that sent the UI thread a message
        // gets it handled here, so it can end too.
        std::mutex lock;
        std::condition_variable changed;
        bool ended = false;
        std::thread waiter([&] {
            m_timer.KillTimer();
            std::lock_guard<std::mutex> guard(lock);
            ended = true;
            changed.notify_all();
        });
        std::unique_lock<std::mutex> guard(lock);
        while (!changed.wait_for(guard, std::chrono::milliseconds(kStopPatienceMs), [&] { return ended; })) {
            guard.unlock();
            platform::ProcessPendingEvents();
            guard.lock();
        }
        guard.unlock();
        waiter.join();
    }
    m_bTimerSet = false;
    m_bTimerStopping = false;
}

bool CWndGame::IsTimerRunning() const { return m_bTimerSet.load(); }

void CWndGame::TimerTick(void *window) { static_cast<CWndGame *>(window)->Tick(); }

void CWndGame::Tick()
{
    // The lock may be held by a handler that is stopping this timer: wait
    // for it only while no stop has begun.
    while (!m_lock.TryLock()) {
        if (m_bTimerStopping.load())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    timerFunc func;
    {
        std::lock_guard<std::mutex> guard(m_timerFuncLock);
        func = m_Timer;
    }
    if (func && !m_bTimerStopping.load())
        (this->*func)();
    m_lock.Unlock();
}
