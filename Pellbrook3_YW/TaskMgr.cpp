/*
 * Holds borrowed Task pointers in a deque that is pushed and popped at its back under one mutex.
 * PushLocked expects the caller to hold that mutex, since a std::mutex cannot be locked twice by
 * one thread.
 */
#include "TaskMgr.h"

#include "win32/WinTypes.h"

TaskMgr::~TaskMgr() = default;

long TaskMgr::PushLocked(Task *task)
{
    if (!task)
        return E_INVALIDARG;
    if (m_bEnded.load())
        return E_FAIL;
    m_tasks.push_back(task);
    return S_OK;
}

long TaskMgr::Push(Task *task)
{
    std::lock_guard<std::mutex> guard(m_lock);
    return PushLocked(task);
}

long TaskMgr::PushLast(Task *task)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const long result = PushLocked(task);
    // Ends the queue even when the task was refused, a null one included.
    m_bEnded.exchange(true);
    return result;
}

Task *TaskMgr::GetBack()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_tasks.empty() ? nullptr : m_tasks.back();
}

Task *TaskMgr::Pop()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_tasks.empty())
        return nullptr;
    Task *task = m_tasks.back();
    m_tasks.pop_back();
    return task;
}

void TaskMgr::End()
{
    // Under the lock, so a push either lands before the end or is refused.
    std::lock_guard<std::mutex> guard(m_lock);
    m_bEnded.exchange(true);
}
