// Password hashing: argon2id through libsodium's crypto_pwhash_str.
#pragma once

#include <string>

namespace platform_server {

// Sets the cost of new hashes (verification takes the cost a hash states).
void SetHashCost(unsigned long long opsLimit, unsigned long long memKiB);
std::string HashPassword(const std::string &password);
bool VerifyPassword(const std::string &hash, const std::string &password);

// From here on hashes are computed by helper processes running `program
// --hash-worker FD`, one per calling thread, started on first use. Each
// argon2id run maps and unmaps its memory; many of them at once in one
// address space queue on the kernel's memory map lock and its TLB
// shutdowns, so that a pool of threads does hardly more than one thread.
// Separate processes scale with the cores. A helper that fails is replaced
// next time; that one call is computed here.
void UseHashWorkers(const std::string &program);
// The helper's side: answers requests on fd until it closes; returns the exit code.
int HashWorkerMain(int fd);

}  // namespace platform_server
