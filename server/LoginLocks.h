// Failure counts that lock a key (an account name, an account's card use)
// for a while after too many wrong passwords. One object holds the counts of
// one kind for the whole process, so that every port that checks a password
// of that kind counts into it and honours its locks. Safe to call from any
// thread; the clock is the caller's, so the rule can be tested without one.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace platform_server {

struct Config;

class LoginLocks {
public:
    using Clock = std::chrono::steady_clock;
    // `failures` wrong passwords in a row lock the key for `lockout`; a lock
    // that has run out starts the count afresh.
    struct Rule {
        unsigned failures = 5;
        std::chrono::seconds lockout{30};
    };

    // True while the key is locked.
    bool Locked(const std::string &key, const Rule &rule, Clock::time_point now);
    // Counts a wrong password; true when the key is locked now.
    bool Failed(const std::string &key, const Rule &rule, Clock::time_point now);
    // The right password: the count starts afresh.
    void Succeeded(const std::string &key);

private:
    struct Failures {
        unsigned count = 0;
        Clock::time_point until;
    };
    std::mutex m_lock;
    std::map<std::string, Failures> m_failures;
};

// The configured rule (login_max_failures, login_lockout), for logins and
// card uses alike.
LoginLocks::Rule LockRule(const Config &cfg);

}  // namespace platform_server
