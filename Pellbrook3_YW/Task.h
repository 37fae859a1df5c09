// Task: one work item of a TaskMgr queue. A game module derives from it and
// puts the work in operator(); the window that drains the queue runs it on
// its own thread. Exported: the order of the virtual operations (the
// destructor, then operator()) is part of the modules' interface.
//
// The keep flag says who owns the task once it has run: cleared, the queue
// deletes it; set (as constructed), OnTimer hands it back to its caller.
#pragma once

class Task {
public:
    Task() = default;
    Task(const Task &) = default;
    Task &operator=(const Task &) = default;
    virtual ~Task();

    // The work; runs on the thread of the window that drains the queue.
    virtual void operator()() = 0;

    bool GetKeep() const { return m_bKeep; }
    void SetKeep(bool keep) { m_bKeep = keep; }

private:
    bool m_bKeep = true;
};
