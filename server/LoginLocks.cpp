/*
 * Counts wrong passwords per key under one mutex and turns the count into a timed lock.
 */
#include "LoginLocks.h"

#include "Config.h"

namespace platform_server {

bool LoginLocks::Locked(const std::string &key, const Rule &rule, Clock::time_point now)
{
    std::lock_guard<std::mutex> l(m_lock);
    const auto it = m_failures.find(key);
    if (it == m_failures.end() || it->second.count < rule.failures)
        return false;
    // With 5 failures and 30 seconds, the fifth failure locks until 30 seconds after it; the first
    // query from then on drops the entry.
    if (now < it->second.until)
        return true;
    m_failures.erase(it);
    return false;
}

bool LoginLocks::Failed(const std::string &key, const Rule &rule, Clock::time_point now)
{
    std::lock_guard<std::mutex> l(m_lock);
    auto &f = m_failures[key];
    ++f.count;
    if (f.count < rule.failures)
        return false;
    // A failure counted while the key is locked moves the end of the lock further out.
    f.until = now + rule.lockout;
    return true;
}

void LoginLocks::Succeeded(const std::string &key)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_failures.erase(key);
}

LoginLocks::Rule LockRule(const Config &cfg) { return {cfg.loginMaxFailures, std::chrono::seconds(cfg.loginLockout)}; }

}  // namespace platform_server
