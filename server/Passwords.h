// Password hashing: argon2id through libsodium's crypto_pwhash_str.
#pragma once

#include <string>

namespace platform_server {

// Sets the cost of new hashes (verification takes the cost a hash states).
void SetHashCost(unsigned long long opsLimit, unsigned long long memKiB);
std::string HashPassword(const std::string &password);
bool VerifyPassword(const std::string &hash, const std::string &password);

}  // namespace platform_server
