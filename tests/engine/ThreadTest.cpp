// The worker pool, engine threads, the re-entrant lock and the timer. Every
// wait has a bound.
#include <gtest/gtest.h>

#include "Ostrel/ZCriticalSection.h"
#include "Ostrel/ZThread.h"
#include "Ostrel/ZThreadSystem.h"
#include "Ostrel/ZTimer.h"

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Polls a condition every millisecond until it holds or the time runs out, which lets the tests
// watch other threads without hanging on a failure. The pool tests block workers with jobs that
// wait on a flag, then look at growth, queueing and cancelling while those jobs are held. The
// thread tests run a callback or an overridden ThreadProc on such a pool and read its exit code.
// The lock and timer tests check exclusion between threads and that stopping a timer leaves no
// callback running.
bool WaitFor(const std::function<bool()> &done, int ms = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The parameter must point to an atomic int that outlives the thread. The 7 is what the test later
// reads back as the exit code.
DWORD CountOnce(void *param)
{
    ++*static_cast<std::atomic<int> *>(param);
    return 7;
}

TEST(ThreadSystem, RunsJobsAndGrowsForLongOnes)
{
    ZThreadSystem pool;
    ASSERT_EQ(pool.Init(1, 8), S_OK);
    EXPECT_EQ(pool.GetWorkerCount(), 1);
    std::atomic<bool> release{false};
    std::atomic<int> done{0};
    // Three jobs that block: short ones submitted after them still run.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pool.Submit([&] {
            // Each blocker keeps one worker occupied until release is set, or for five seconds at
            // most.
            WaitFor([&] { return release.load(); });
            ++done;
        }));
    // Adding 10 tells this job apart from the blockers, which add 1 each: 10 means it ran while
    // all three were held, and 13 means everything finished.
    ASSERT_TRUE(pool.Submit([&] { done += 10; }));
    EXPECT_TRUE(WaitFor([&] { return done.load() >= 10; }));
    // Three workers are held and a fourth was needed for the short job.
    EXPECT_GE(pool.GetWorkerCount(), 4);
    release = true;
    EXPECT_TRUE(WaitFor([&] { return done.load() == 13; }));
    EXPECT_TRUE(pool.Release(5000));
    EXPECT_FALSE(pool.Submit([] {}));
}

TEST(ThreadSystem, ReleaseIsBoundedAndCancelsQueuedJobs)
{
    ZThreadSystem pool;
    // With a ceiling of one worker the pool cannot grow, so a second job has to queue.
    ASSERT_EQ(pool.Init(1, 1), S_OK);
    // The blocker outlives this test's frame: it holds its own flag.
    auto stop = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool> ran{false}, cancelled{false};
    pool.Submit([stop] { WaitFor([stop] { return stop->load(); }, 10000); });
    // Waits until the worker has picked up the blocker; otherwise Release could find it still
    // queued and cancel it too.
    ASSERT_TRUE(WaitFor([&] { return pool.GetBusyCount() == 1; }));
    pool.Submit([&] { ran = true; }, [&] { cancelled = true; });
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(pool.Release(100));  // the first job still runs
    // Three seconds is well under the blocker's ten, so a Release that waited for the job to end
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_TRUE(cancelled);
    EXPECT_FALSE(ran);
    *stop = true;
}

class Looper : public ZThread {
public:
    // The wait belongs in this destructor: by the time the base destructor runs, wakes is gone and
    // ThreadProc no longer resolves to this class.
    ~Looper() override { WaitForExitThread(5000); }
    DWORD ThreadProc() override
    {
        while (!ICanExit()) {
            // The ten-second sleep is longer than the five-second waits in the test, so a counted
            // wake must come from Wake and not from the sleep running out.
            if (Sleep(10000))
                ++wakes;
        }
        return 3;
    }
    std::atomic<int> wakes{0};
};

TEST(Thread, CallbackRunsOnce)
{
    ZThreadSystem pool;
    pool.Init();
    ZThread t;
    std::atomic<int> count{0};
    // Without a pool the call fails, and the same object can still be started afterwards.
    EXPECT_EQ(t.CreateThread(nullptr, CountOnce, &count), E_FAIL);
    ASSERT_EQ(t.CreateThread(&pool, CountOnce, &count), S_OK);
    EXPECT_TRUE(t.WaitForExitThread(5000));
    EXPECT_EQ(count.load(), 1);
    EXPECT_EQ(t.GetExitCode(), 7u);
    EXPECT_FALSE(t.IAmRunning());
    ASSERT_EQ(t.CreateThread(&pool, CountOnce, &count), S_OK);  // again after the end
    EXPECT_TRUE(t.WaitForExitThread(5000));
    EXPECT_EQ(count.load(), 2);
}

TEST(Thread, VirtualBodyWakesAndExitsWithinBound)
{
    ZThreadSystem pool;
    pool.Init();
    // Declared after the pool, so it is destroyed first and its destructor waits while the pool
    // still exists.
    Looper t;
    ASSERT_EQ(t.CreateThread(&pool), S_OK);
    EXPECT_TRUE(t.IAmRunning());
    EXPECT_EQ(t.CreateThread(&pool), E_FAIL);  // still running
    t.Wake();
    EXPECT_TRUE(WaitFor([&] { return t.wakes.load() == 1; }));
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(t.WaitForExitThread(5000));
    // The body may be in its ten-second sleep, so ending within three seconds means the exit
    // request cut that sleep short.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(3));
    EXPECT_EQ(t.GetExitCode(), 3u);
    EXPECT_TRUE(pool.Release(2000));
}

TEST(Thread, ReleasedPoolRefusesAndQueuedThreadEnds)
{
    ZThreadSystem pool;
    pool.Init(1, 1);
    auto stop = std::make_shared<std::atomic<bool>>(false);
    pool.Submit([stop] { WaitFor([stop] { return stop->load(); }, 10000); });
    ASSERT_TRUE(WaitFor([&] { return pool.GetBusyCount() == 1; }));
    ZThread t;
    std::atomic<int> count{0};
    // S_OK means accepted, not started: the only worker is busy, so the callback has not run.
    ASSERT_EQ(t.CreateThread(&pool, CountOnce, &count), S_OK);  // queued behind the blocker
    pool.Release(50);
    EXPECT_FALSE(t.IAmRunning());  // dropped, not left running
    EXPECT_EQ(count.load(), 0);
    EXPECT_EQ(t.CreateThread(&pool, CountOnce, &count), E_FAIL);
    *stop = true;
}

TEST(CriticalSection, IsReentrantAndExcludesOthers)
{
    ZCriticalSection cs;
    cs.Lock();
    cs.Lock();
    std::atomic<int> other{-1};
    // The try must come from another thread, because the owning thread would simply enter again.
    std::thread th([&] { other = cs.TryLock() ? 1 : 0; });
    th.join();
    EXPECT_EQ(other.load(), 0);
    cs.Unlock();
    cs.Unlock();
    std::thread th2([&] {
        ZAutoLock lock(cs);
        other = 2;
    });
    th2.join();
    EXPECT_EQ(other.load(), 2);
}

// Shared between the test and the timer callback; overlap stays set once two ticks have been
// inside together.
struct TimerProbe {
    std::atomic<int> calls{0};
    std::atomic<bool> inside{false};
    std::atomic<bool> overlap{false};
    int sleepMs = 0;
};

void TimerTick(void *arg)
{
    auto *p = static_cast<TimerProbe *>(arg);
    // The exchange sets the flag and returns its old value in one atomic step, so a second tick
    // entering during the first sees true.
    if (p->inside.exchange(true))
        p->overlap = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(p->sleepMs));
    ++p->calls;
    p->inside = false;
}

TEST(Timer, TicksAndStopWaitsForARunningCallback)
{
    ZTimer timer;
    TimerProbe probe;
    EXPECT_EQ(timer.SetTimer(5, nullptr, nullptr), E_FAIL);
    ASSERT_EQ(timer.SetTimer(5, TimerTick, &probe), S_OK);
    EXPECT_TRUE(WaitFor([&] { return probe.calls.load() >= 3; }));
    // At 50 ms a tick lasts ten periods, which makes it likely that KillTimer arrives while one is
    // running.
    probe.sleepMs = 50;
    EXPECT_TRUE(WaitFor([&] { return probe.inside.load(); }));
    timer.KillTimer();
    EXPECT_FALSE(probe.inside.load());  // the running call had finished
    const int after = probe.calls.load();
    // Six periods of 5 ms pass here, time enough for a timer that was still alive to raise the
    // count.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(probe.calls.load(), after);
    EXPECT_FALSE(probe.overlap.load());
    EXPECT_FALSE(timer.IsActive());
}

}  // namespace
