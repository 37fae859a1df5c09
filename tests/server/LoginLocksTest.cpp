// The failure counts that lock logins and card uses, on a clock of the test's.
#include <gtest/gtest.h>

#include "LoginLocks.h"

namespace {

using platform_server::LoginLocks;
using namespace std::chrono_literals;

TEST(LoginLocksTest, WrongPasswordsLockAKeyForTheLockoutThenCountAfresh)
{
    enum Op { kFail, kRight, kAsk };
    const struct Step {
        int at;  // s
        Op op;
        const char *key;
        bool locked;  // the answer of Failed or Locked
    } steps[] = {
        {0, kFail, "alice", false},  {0, kFail, "alice", false},  {0, kAsk, "alice", false},
        {0, kFail, "alice", true},                                // the third locks
        {1, kAsk, "alice", true},    {1, kAsk, "bob", false},     // one key's count is its own
        {29, kAsk, "alice", true},   {30, kAsk, "alice", false},  // run out: a fresh count
        {31, kFail, "alice", false}, {31, kFail, "alice", false}, {31, kRight, "alice", false},
        {31, kFail, "alice", false},  // the right password started it afresh
        {31, kFail, "alice", false}, {32, kFail, "alice", true},  {32, kAsk, "alice", true},
    };
    LoginLocks locks;
    const LoginLocks::Rule rule{3, 30s};
    const auto t0 = LoginLocks::Clock::time_point{} + 1h;
    int i = 0;
    for (const auto &s : steps) {
        const auto now = t0 + std::chrono::seconds(s.at);
        bool locked = false;
        switch (s.op) {
        case kFail: locked = locks.Failed(s.key, rule, now); break;
        case kRight: locks.Succeeded(s.key); break;
        case kAsk: locked = locks.Locked(s.key, rule, now); break;
        }
        EXPECT_EQ(s.locked, locked) << "step " << i << " at " << s.at << " s, " << s.key;
        ++i;
    }
}

}  // namespace
