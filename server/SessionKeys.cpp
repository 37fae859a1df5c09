/*
 * Keeps one key per logged-in account and checks presented keys against it. Open, Close and
 * Matches each hold m_lock throughout, so a key is not replaced or erased during a comparison.
 */
#include "SessionKeys.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace platform_server {

std::string ClientKeyOf(std::string_view password)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // The empty result on failure is harmless in Matches, which accepts no empty stored key.
    if (EVP_Digest(password.data(), password.size(), md, &n, EVP_md5(), nullptr) != 1)
        return {};
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

void SessionKeys::Open(std::uint32_t userId, std::string key)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_keys[userId] = std::move(key);
}

void SessionKeys::Close(std::uint32_t userId)
{
    std::lock_guard<std::mutex> l(m_lock);
    m_keys.erase(userId);
}

bool SessionKeys::Matches(std::uint32_t userId, std::string_view key)
{
    std::lock_guard<std::mutex> l(m_lock);
    const auto it = m_keys.find(userId);
    // The sizes must agree first, as CRYPTO_memcmp reads key.size() bytes from both; its running
    // time does not show where they differ.
    return it != m_keys.end() && !it->second.empty() && it->second.size() == key.size() &&
           CRYPTO_memcmp(it->second.data(), key.data(), key.size()) == 0;
}

}  // namespace platform_server
