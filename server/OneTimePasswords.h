// The one-time passwords of the partner portal's logins: the portal hands
// one out with its ticket reply, and the main server takes it once, within
// its lifetime, in place of the account's password. One per account name
// (a new one replaces the old); in memory only, never logged; safe to call
// from any thread.
#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace platform_server {

class OneTimePasswords {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::seconds kLifetime{7200};
    static constexpr std::size_t kLength = 16;  // letters and digits

    // A fresh random password for the account `name`; empty when the
    // system's random source fails.
    std::string Issue(const std::string &name, Clock::time_point now);
    // True, and the password is gone, when `password` is the live one of `name`.
    bool Take(const std::string &name, std::string_view password, Clock::time_point now);

private:
    struct Entry {
        std::string password;
        Clock::time_point until;
    };
    std::mutex m_lock;
    std::map<std::string, Entry> m_entries;
};

// `length` letters and digits from the system's random source (OpenSSL's
// CSPRNG); empty when it fails.
std::string RandomAlnum(std::size_t length);

}  // namespace platform_server
