// TaskMgr: a queue of Task pointers that any thread may push to. The newest
// task (the back) is the one taken first. Once ended, the queue accepts
// nothing more; what it holds still runs. Exported for game modules.
//
// One lock guards the queue, held only while the queue is read or changed,
// never while a task runs; the ready and ended flags are atomic.
#pragma once

#include <atomic>
#include <deque>
#include <mutex>

class Task;

class TaskMgr {
public:
    TaskMgr() = default;
    // Frees the queue only: tasks still queued are the pushers' to free.
    ~TaskMgr();
    TaskMgr(const TaskMgr &) = delete;
    TaskMgr &operator=(const TaskMgr &) = delete;

    // Appends the task at the back. S_OK when queued; E_INVALIDARG for a null
    // task and E_FAIL once the queue has ended: a refused task stays the
    // caller's.
    long Push(Task *task);
    // The newest task, still queued; null when empty.
    Task *GetBack();
    // Takes the newest task out and returns it; null when empty.
    Task *Pop();
    // From now on nothing more is queued.
    void End();

protected:
    // Push and End as one step: nothing can be queued after this task.
    long PushLast(Task *task);

    std::atomic<bool> m_bReady{true};
    std::atomic<bool> m_bEnded{false};

private:
    long PushLocked(Task *task);

    std::mutex m_lock;
    std::deque<Task *> m_tasks;
};
