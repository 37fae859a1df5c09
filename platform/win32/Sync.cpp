/*
 * Implements critical sections, interlocked operations, events, mutexes, threads and the wait
 * functions on the C++ thread library. The waitable objects share one lock and one condition
 * variable: a change is made to the state under WaitLock, then WakeWaiters rouses every waiter,
 * and WaitFor tests its own objects again. A handle refers to a small wrapper around a shared
 * state, so several handles, a name and a running thread can all refer to the same state. Critical
 * sections stand apart from this and use a recursive mutex of their own.
 */
#include "win32/Sync.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <typeinfo>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "win32/Error.h"
#include "win32/Waitable.h"

namespace platform {

std::mutex &WaitLock()
{
    static std::mutex *m = new std::mutex;  // never destroyed: waits may end during exit
    return *m;
}

// One condition serves every object, so a wake-up says only that something changed. Waiters must
// test their own state again, and notify_all is needed because a single notification could reach a
// thread waiting for something else.
std::condition_variable &WaitCondition()
{
    static std::condition_variable *c = new std::condition_variable;
    return *c;
}

void WakeWaiters() { WaitCondition().notify_all(); }

}  // namespace platform

namespace {

using platform::Waitable;

// Several threads may find the slot empty at once. Each makes a mutex, but the exchange lets only
// one store it; for the others it fails and loads the winner's pointer into current, so they
// delete their own and all end up with the same lock.
std::recursive_mutex *LockOf(LPCRITICAL_SECTION section)
{
    // A section that was only zeroed (never initialised) gets its lock on
    // first use instead of crashing.
    auto *slot = reinterpret_cast<std::atomic<void *> *>(&section->impl);
    void *current = slot->load();
    if (current == nullptr) {
        auto *fresh = new std::recursive_mutex;
        if (slot->compare_exchange_strong(current, fresh))
            return fresh;
        delete fresh;
    }
    return static_cast<std::recursive_mutex *>(current);
}

// Read and written under WaitLock, like the other state structs below.
struct EventState {
    bool manualReset = false;
    bool signalled = false;
};

class Event : public Waitable {
public:
    explicit Event(std::shared_ptr<EventState> s) : state(std::move(s)) {}
    bool Signalled() const override { return state->signalled; }
    // Called by WaitFor under the same lock as the Signalled test. An auto-reset event is used up
    // here, so one SetEvent lets a single waiter through, while a manual-reset event stays
    // signalled for all of them.
    void Acquire() override
    {
        if (!state->manualReset)
            state->signalled = false;
    }
    std::shared_ptr<EventState> state;
};

// An owner of 0 means free. The count is how many times the owner has acquired the mutex and not
// yet released it.
struct MutexState {
    DWORD owner = 0;
    int count = 0;
};

class Mutex : public Waitable {
public:
    explicit Mutex(std::shared_ptr<MutexState> s) : state(std::move(s)) {}
    // The owner itself passes again at once, which makes the mutex recursive: after two waits the
    // count is 2, and two ReleaseMutex calls are needed before another thread gets in.
    bool Signalled() const override { return state->owner == 0 || state->owner == GetCurrentThreadId(); }
    void Acquire() override
    {
        state->owner = GetCurrentThreadId();
        ++state->count;
    }
    std::shared_ptr<MutexState> state;
};

// The state is shared by the handle's object and the running thread, so it outlives whichever of
// them ends first.
struct ThreadState {
    bool started = false;  // false while created suspended
    bool done = false;
    DWORD exitCode = STILL_ACTIVE;
    DWORD id = 0;
};

class Thread : public Waitable {
public:
    explicit Thread(std::shared_ptr<ThreadState> s) : state(std::move(s)) {}
    // Nothing sets done back to false, so a finished thread satisfies every later wait.
    bool Signalled() const override { return state->done; }
    std::shared_ptr<ThreadState> state;
};

// Named objects of this process (events and mutexes share one name space,
// as on the original platform).
struct NamedObject {
    // Weak, so that the table does not keep an object alive: once the last owner of the state is
    // gone, lock() gives null and the next create under that name starts afresh in the same slot.
    std::weak_ptr<void> state;
    const std::type_info *type = nullptr;
};
// Use only under WaitLock. Like that lock, the map is never destroyed, so it stays usable while
// the process exits.
std::map<std::string, NamedObject> &Names()
{
    static auto *names = new std::map<std::string, NamedObject>;
    return *names;
}

// Finds or makes the state for a name and wraps it in a new handle. init runs only for a state
// made here, so the arguments of a second create under a live name have no effect. A null or empty
// name always gives a separate object.
template <typename Object, typename State>
HANDLE CreateNamed(LPCSTR name, const std::function<void(State &)> &init)
{
    std::shared_ptr<State> state;
    bool existed = false;
    {
        std::lock_guard lock(platform::WaitLock());
        if (name && *name) {
            NamedObject &slot = Names()[name];
            auto existing = slot.state.lock();
            // The pointer is stored as void, so the recorded type is what makes the cast below
            // valid. An event and a mutex cannot share a name while the first one lives.
            if (existing && slot.type != &typeid(State)) {
                SetLastError(ERROR_INVALID_HANDLE);
                return nullptr;
            }
            state = std::static_pointer_cast<State>(existing);
            existed = state != nullptr;
            if (!state) {
                state = std::make_shared<State>();
                init(*state);
                slot.state = state;
                slot.type = &typeid(State);
            }
        } else {
            state = std::make_shared<State>();
            init(*state);
        }
    }
    HANDLE h = platform::RegisterHandle(std::make_shared<Object>(state));
    // Set on success too: a valid handle together with ERROR_ALREADY_EXISTS is how the caller
    // learns that it opened an existing object.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return h;
}

// Tests and acquires under one hold of WaitLock, so no other thread can take an object in between.
// The objects are looked at before the clock: a timeout of 0 is a plain poll, and a signal that
// arrives right at the deadline still counts.
DWORD WaitFor(const std::vector<std::shared_ptr<Waitable>> &objects, bool waitAll, DWORD timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs == INFINITE ? 0 : timeoutMs);
    std::unique_lock lock(platform::WaitLock());
    for (;;) {
        if (waitAll) {
            bool all = true;
            for (const auto &o : objects)
                all = all && o->Signalled();
            // Nothing is acquired until all are signalled, so a thread never holds part of the set
            // while it waits for the rest.
            if (all) {
                for (const auto &o : objects)
                    o->Acquire();
                return WAIT_OBJECT_0;
            }
        } else {
            // The lowest signalled index wins and only that object is acquired. With objects 1 and
            // 2 signalled the result is WAIT_OBJECT_0 + 1, and object 2 keeps its signal.
            for (std::size_t i = 0; i < objects.size(); ++i) {
                if (objects[i]->Signalled()) {
                    objects[i]->Acquire();
                    return WAIT_OBJECT_0 + static_cast<DWORD>(i);
                }
            }
        }
        if (timeoutMs == INFINITE)
            platform::WaitCondition().wait(lock);
        else if (Clock::now() >= deadline)
            return WAIT_TIMEOUT;
        else
            platform::WaitCondition().wait_until(lock, deadline);
    }
}

}  // namespace

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    if (section)
        section->impl = new std::recursive_mutex;
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD)
{
    InitializeCriticalSection(section);
    return section != nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    if (section)
        LockOf(section)->lock();
}

BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return section && LockOf(section)->try_lock() ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    if (section && section->impl)
        static_cast<std::recursive_mutex *>(section->impl)->unlock();
}

// Clearing impl lets a later Enter create a new lock through LockOf. No thread may hold or wait
// for the section at this point.
void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    if (section && section->impl) {
        delete static_cast<std::recursive_mutex *>(section->impl);
        section->impl = nullptr;
    }
}

LONG InterlockedIncrement(LONG volatile *target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(LONG volatile *target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(LONG volatile *target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
// Returns the value found in the target whether or not it was replaced, because a failed exchange
// writes that value into comparand. With 5 in the target, comparand 3 changes nothing and returns
// 5; comparand 5 stores the new value and also returns 5.
LONG InterlockedCompareExchange(LONG volatile *target, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}
LONG InterlockedExchangeAdd(LONG volatile *target, LONG value)
{
    return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
PVOID InterlockedExchangePointer(PVOID volatile *target, PVOID value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
PVOID InterlockedCompareExchangePointer(PVOID volatile *target, PVOID exchange, PVOID comparand)
{
    __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return CreateNamed<Event, EventState>(name, [&](EventState &s) {
        s.manualReset = manualReset != FALSE;
        s.signalled = initialState != FALSE;
    });
}

namespace {
BOOL ChangeEvent(HANDLE event, bool signalled, bool pulse)
{
    auto e = platform::FindHandle<Event>(event);
    if (!e) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard lock(platform::WaitLock());
        e->state->signalled = signalled;
    }
    platform::WakeWaiters();
    if (pulse) {
        // Waiters that were blocked get their chance; then the event is reset.
        std::this_thread::yield();
        std::lock_guard lock(platform::WaitLock());
        e->state->signalled = false;
    }
    return TRUE;
}
}  // namespace

BOOL SetEvent(HANDLE event) { return ChangeEvent(event, true, false); }
BOOL ResetEvent(HANDLE event) { return ChangeEvent(event, false, false); }
BOOL PulseEvent(HANDLE event) { return ChangeEvent(event, true, true); }

HANDLE CreateMutex(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    // Ownership is given only when the mutex is made here. A caller that asked for it and gets
    // ERROR_ALREADY_EXISTS does not own the mutex and has to wait for it.
    const DWORD me = GetCurrentThreadId();
    return CreateNamed<Mutex, MutexState>(name, [&](MutexState &s) {
        if (initialOwner) {
            s.owner = me;
            s.count = 1;
        }
    });
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto m = platform::FindHandle<Mutex>(mutex);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    {
        std::lock_guard lock(platform::WaitLock());
        if (m->state->owner != GetCurrentThreadId()) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        // Only the release that matches the first acquire frees the mutex.
        if (--m->state->count == 0)
            m->state->owner = 0;
    }
    platform::WakeWaiters();
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD timeoutMs)
{
    return WaitForMultipleObjects(1, &handle, TRUE, timeoutMs);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE *handles, BOOL waitAll, DWORD timeoutMs)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || handles == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Holding shared pointers keeps the objects alive for the whole wait. All handles are resolved
    // first, so one bad handle fails the call before anything is acquired.
    std::vector<std::shared_ptr<Waitable>> objects;
    for (DWORD i = 0; i < count; ++i) {
        auto o = platform::FindHandle<Waitable>(handles[i]);
        if (!o) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(o));
    }
    return WaitFor(objects, waitAll != FALSE, timeoutMs);
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start, LPVOID parameter, DWORD flags,
                    LPDWORD threadId)
{
    if (!start) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The new thread and its creator meet through this state. The thread publishes its id and then
    // waits for started; the creator waits for the id, so *threadId is filled in even for a thread
    // created suspended. The worker captures the shared pointer by value because it is detached
    // and may run longer than this call or the handle.
    auto state = std::make_shared<ThreadState>();
    state->started = (flags & CREATE_SUSPENDED) == 0;
    std::thread worker([state, start, parameter] {
        {
            std::unique_lock lock(platform::WaitLock());
            state->id = GetCurrentThreadId();
            platform::WakeWaiters();
            platform::WaitCondition().wait(lock, [&] { return state->started; });
        }
        const DWORD code = start(parameter);
        {
            // The exit code and done change under one lock, so whoever sees the thread finished
            // also sees its code. start itself ran without the lock, which it needs free for its
            // own waits.
            std::lock_guard lock(platform::WaitLock());
            state->exitCode = code;
            state->done = true;
        }
        platform::WakeWaiters();
    });
    worker.detach();
    {
        std::unique_lock lock(platform::WaitLock());
        platform::WaitCondition().wait(lock, [&] { return state->id != 0; });
    }
    if (threadId)
        *threadId = state->id;
    return platform::RegisterHandle(std::make_shared<Thread>(state));
}

// Returns the earlier suspend count, which here is only 1 (not yet started) or 0. Resuming a
// running thread changes nothing.
DWORD ResumeThread(HANDLE thread)
{
    auto t = platform::FindHandle<Thread>(thread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return static_cast<DWORD>(-1);
    }
    DWORD previous = 0;
    {
        std::lock_guard lock(platform::WaitLock());
        previous = t->state->started ? 0 : 1;
        t->state->started = true;
    }
    platform::WakeWaiters();
    return previous;
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode) { return platform::ReadExitCode<Thread>(thread, exitCode); }

// The kernel's thread id is never 0, which MutexState relies on for "free" and CreateThread for
// "not yet published".
DWORD GetCurrentThreadId() { return static_cast<DWORD>(::syscall(SYS_gettid)); }
DWORD GetCurrentProcessId() { return static_cast<DWORD>(::getpid()); }
