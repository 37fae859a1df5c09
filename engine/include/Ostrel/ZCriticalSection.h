// A lock the same thread may take again (re-entrant), as the hall's code
// nests its locked sections.
#pragma once

#include <mutex>

class ZCriticalSection {
public:
    void Lock() { m_mutex.lock(); }
    void Unlock() { m_mutex.unlock(); }
    bool TryLock() { return m_mutex.try_lock(); }

private:
    std::recursive_mutex m_mutex;
};

// Holds a ZCriticalSection for a scope.
class ZAutoLock {
public:
    explicit ZAutoLock(ZCriticalSection &cs) : m_cs(cs) { m_cs.Lock(); }
    ~ZAutoLock() { m_cs.Unlock(); }
    ZAutoLock(const ZAutoLock &) = delete;
    ZAutoLock &operator=(const ZAutoLock &) = delete;

private:
    ZCriticalSection &m_cs;
};
