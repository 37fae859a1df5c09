// The client keys of the live main-server sessions: for each logged-in
// account, the upper-case hexadecimal MD5 of the password its session
// logged in with. The web service's messenger requests count only with the
// key of a session that still runs. In memory only, never logged; safe to
// call from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace platform_server {

// 32 upper-case hexadecimal digits of the MD5 of `password`.
std::string ClientKeyOf(std::string_view password);

class SessionKeys {
public:
    // A session of `userId` logged in (it replaces an earlier one's key).
    void Open(std::uint32_t userId, std::string key);
    // The session of `userId` ended.
    void Close(std::uint32_t userId);
    // True when `key` is the key of the live session of `userId`.
    bool Matches(std::uint32_t userId, std::string_view key);

private:
    std::mutex m_lock;
    std::map<std::uint32_t, std::string> m_keys;
};

}  // namespace platform_server
