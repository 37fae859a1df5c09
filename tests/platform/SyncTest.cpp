/*
 * Exercises critical sections, interlocked arithmetic, events, mutexes and threads through their
 * Win32 calls, mostly by checking the result of a wait with a zero or short timeout. Ownership
 * belongs to a thread, so wherever another owner is needed the test starts a std::thread and joins
 * it before reading what it stored. Waits expected to succeed on another thread's work have
 * generous limits, so a failure ends the test instead of hanging it. The order of steps matters,
 * because a successful wait can change the object that the next line looks at.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "win32/Error.h"
#include "win32/Handle.h"
#include "win32/Sync.h"

namespace {

TEST(SyncTest, CriticalSectionIsReentrantAndExclusive)
{
    CRITICAL_SECTION cs;
    InitializeCriticalSection(&cs);
    EnterCriticalSection(&cs);
    EnterCriticalSection(&cs);  // the owner may enter again
    // A third entry by the owner, so three leaves are needed before another thread can get in.
    EXPECT_TRUE(TryEnterCriticalSection(&cs));
    // Starts true, so the false checked below must have come from the other thread.
    bool otherGot = true;
    std::thread([&] { otherGot = TryEnterCriticalSection(&cs) != FALSE; }).join();
    EXPECT_FALSE(otherGot);
    LeaveCriticalSection(&cs);
    LeaveCriticalSection(&cs);
    std::thread([&] { otherGot = TryEnterCriticalSection(&cs) != FALSE; }).join();
    EXPECT_FALSE(otherGot);  // still held once
    LeaveCriticalSection(&cs);
    std::thread([&] {
        otherGot = TryEnterCriticalSection(&cs) != FALSE;
        // The thread that entered has to leave, as ownership does not pass to the thread that
        // joins it.
        if (otherGot)
            LeaveCriticalSection(&cs);
    }).join();
    EXPECT_TRUE(otherGot);
    DeleteCriticalSection(&cs);
}

TEST(SyncTest, CriticalSectionGuardsACounter)
{
    CRITICAL_SECTION cs{};  // zeroed, never initialised: still works
    // A plain variable, so the total of 4 times 10000 comes out right only if the section really
    // excludes the other threads.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                EnterCriticalSection(&cs);
                ++counter;
                LeaveCriticalSection(&cs);
            }
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(counter, 40000);
    DeleteCriticalSection(&cs);
}

TEST(SyncTest, InterlockedOperations)
{
    volatile LONG v = 5;
    // Increment and decrement return the new value; the exchange calls below return the old one.
    EXPECT_EQ(InterlockedIncrement(&v), 6);
    EXPECT_EQ(InterlockedDecrement(&v), 5);
    EXPECT_EQ(InterlockedExchange(&v, 10), 5);
    EXPECT_EQ(InterlockedCompareExchange(&v, 20, 9), 10);  // no match: unchanged
    EXPECT_EQ(v, 10);
    EXPECT_EQ(InterlockedCompareExchange(&v, 20, 10), 10);
    EXPECT_EQ(v, 20);
    // Returns the 20 from before the addition; 20 - 25 leaves -5.
    EXPECT_EQ(InterlockedExchangeAdd(&v, -25), 20);
    EXPECT_EQ(v, -5);
    volatile LONG big = 0x7FFFFFFF;
    EXPECT_EQ(InterlockedIncrement(&big), static_cast<LONG>(0x80000000u));  // wraps as on the original platform

    volatile LONG shared = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i)
                InterlockedIncrement(&shared);
        });
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(shared, 40000);
}

TEST(SyncTest, EventsManualAndAutomatic)
{
    // The second argument chooses manual reset and the third the initial state: this event starts
    // unset, the automatic one starts set.
    HANDLE manual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    SetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);  // stays set
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 10), WAIT_TIMEOUT);

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_TIMEOUT);  // a wait reset it

    HANDLE both[] = {manual, automatic};
    SetEvent(automatic);
    // The manual event is unset, so the answer is the index of the automatic one. The wait also
    // resets it, which is why it is set again before the next wait.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);
    SetEvent(automatic);
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);  // the failed wait-all took nothing
    SetEvent(manual);
    SetEvent(automatic);
    // Both are set, so the wait-all succeeds; it resets the automatic event and leaves the manual
    // one set.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);

    // Another thread wakes a waiter.
    ResetEvent(manual);
    std::thread setter([&] { SetEvent(manual); });
    // It makes no difference whether the setter runs before or after this wait begins, because a
    // manual event stays set.
    EXPECT_EQ(WaitForSingleObject(manual, 10000), WAIT_OBJECT_0);
    setter.join();

    CloseHandle(manual);
    CloseHandle(automatic);
    // Clears the last error so that the code read below must come from the failed wait.
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetEvent(manual));
}

TEST(SyncTest, NamedEventsAndMutexes)
{
    HANDLE a = CreateEvent(nullptr, TRUE, FALSE, "SyncTestEvent");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    // The same name opens the existing event and still returns a handle, so just the last error
    // tells the two cases apart. It has to be read before another call changes it.
    HANDLE b = CreateEvent(nullptr, TRUE, FALSE, "SyncTestEvent");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    ASSERT_NE(a, b);
    SetEvent(a);
    // The two handles differ but share one event, so setting it through the first satisfies a wait
    // on the second.
    EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
    EXPECT_EQ(CreateMutex(nullptr, FALSE, "SyncTestEvent"), nullptr);  // another kind's name
    CloseHandle(a);
    CloseHandle(b);

    // Created already owned, so the wait that follows makes a second level of ownership. Two
    // releases therefore succeed and a third fails.
    HANDLE m = CreateMutex(nullptr, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // the owner again
    DWORD other = 0;
    BOOL released = TRUE;
    std::thread([&] {
        other = WaitForSingleObject(m, 0);
        // Just the owner may release, so this fails and leaves the count as it was.
        released = ReleaseMutex(m);
    }).join();
    EXPECT_EQ(other, WAIT_TIMEOUT);
    EXPECT_FALSE(released);
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_TRUE(ReleaseMutex(m));
    EXPECT_FALSE(ReleaseMutex(m));
    // With every level released, another thread can take the mutex. It releases it before it ends,
    // so the mutex is not left abandoned.
    std::thread([&] {
        other = WaitForSingleObject(m, 1000);
        ReleaseMutex(m);
    }).join();
    EXPECT_EQ(other, WAIT_OBJECT_0);
    CloseHandle(m);
}

// Writes its thread id where the creator points it, so that variable must live until the thread
// has ended.
DWORD WINAPI Worker(LPVOID p)
{
    *static_cast<DWORD *>(p) = GetCurrentThreadId();
    return 42;
}

TEST(SyncTest, ThreadsAndIds)
{
    DWORD seen = 0;
    DWORD id = 0;
    // Started suspended, so that the exit code and the short wait below are sure to find it
    // unfinished.
    HANDLE t = CreateThread(nullptr, 0, Worker, &seen, CREATE_SUSPENDED, &id);
    ASSERT_NE(t, nullptr);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(t, 20), WAIT_TIMEOUT);  // suspended
    // Returns the suspend count from before the call; 1 means the thread now runs.
    EXPECT_EQ(ResumeThread(t), 1u);
    // Must succeed before the exit code and the id are read, since the wait is what makes sure the
    // worker has written them.
    ASSERT_EQ(WaitForSingleObject(t, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(t, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(seen, id);
    EXPECT_NE(id, GetCurrentThreadId());
    CloseHandle(t);
    EXPECT_GT(GetCurrentProcessId(), 0u);
}

}  // namespace
