/*
 * Draws passwords from OpenSSL's random bytes and keeps them in a map that Issue and Take touch
 * only under m_lock, judging expiry against the time the caller passes in.
 */
#include "OneTimePasswords.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <iterator>

namespace platform_server {

std::string RandomAlnum(std::size_t length)
{
    static const char kSymbols[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    // 248 is 4 times 62, so each symbol comes from exactly four byte values; 247, the highest one
    // used, gives index 61.
    while (out.size() < length) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1)
            return {};
        // 62 symbols: bytes of 248 and above would favour the first ones.
        for (unsigned char b : bytes)
            if (b < 248 && out.size() < length)
                out += kSymbols[b % 62];
    }
    return out;
}

std::string OneTimePasswords::Issue(const std::string &name, Clock::time_point now)
{
    std::string password = RandomAlnum(kLength);
    if (password.empty())
        return {};
    std::lock_guard<std::mutex> l(m_lock);
    // Expired entries of every name go here, since Take drops only the one it looks up.
    for (auto it = m_entries.begin(); it != m_entries.end();)
        it = it->second.until < now ? m_entries.erase(it) : std::next(it);
    m_entries[name] = {password, now + kLifetime};
    return password;
}

bool OneTimePasswords::Take(const std::string &name, std::string_view password, Clock::time_point now)
{
    std::lock_guard<std::mutex> l(m_lock);
    const auto it = m_entries.find(name);
    if (it == m_entries.end())
        return false;
    if (it->second.until < now) {
        m_entries.erase(it);
        return false;
    }
    const std::string &live = it->second.password;
    // CRYPTO_memcmp reads live.size() bytes from both sides, so the lengths must be equal first.
    if (live.size() != password.size() || CRYPTO_memcmp(live.data(), password.data(), live.size()) != 0)
        return false;
    m_entries.erase(it);
    return true;
}

}  // namespace platform_server
