#include "Passwords.h"

#include <sodium.h>

namespace platform_server {

namespace {
unsigned long long g_ops = 2;
unsigned long long g_memKiB = 19456;
}  // namespace

void SetHashCost(unsigned long long opsLimit, unsigned long long memKiB)
{
    g_ops = opsLimit < crypto_pwhash_OPSLIMIT_MIN ? crypto_pwhash_OPSLIMIT_MIN : opsLimit;
    const unsigned long long minKiB = crypto_pwhash_MEMLIMIT_MIN / 1024 + 1;
    g_memKiB = memKiB < minKiB ? minKiB : memKiB;
}

std::string HashPassword(const std::string &password)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), g_ops, static_cast<size_t>(g_memKiB * 1024),
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool VerifyPassword(const std::string &hash, const std::string &password)
{
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

}  // namespace platform_server
