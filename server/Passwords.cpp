#include "Passwords.h"

#include <signal.h>
#include <spawn.h>
#include <sodium.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

extern char **environ;

namespace platform_server {

namespace {
unsigned long long g_ops = 2;
unsigned long long g_memKiB = 19456;
std::string g_workerProgram;  // set once at start-up, before the hash threads run

// Requests: op (1 byte: 'H' hash, 'V' verify), ops (u64), memKiB (u64), two
// length-prefixed (u32) strings: hash and password ('H' leaves the hash empty).
// Answers: 'H' a length-prefixed hash (empty when hashing failed), 'V' one byte.
constexpr std::uint32_t kMaxField = 1u << 20;

bool WriteAll(int fd, const void *data, std::size_t n)
{
    const auto *p = static_cast<const std::uint8_t *>(data);
    while (n) {
        const ssize_t w = ::send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool ReadAll(int fd, void *data, std::size_t n)
{
    auto *p = static_cast<std::uint8_t *>(data);
    while (n) {
        const ssize_t r = ::read(fd, p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

void PutU32(std::vector<std::uint8_t> &b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutU64(std::vector<std::uint8_t> &b, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

bool GetU32(int fd, std::uint32_t &v)
{
    std::uint8_t b[4];
    if (!ReadAll(fd, b, 4))
        return false;
    v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool GetU64(int fd, std::uint64_t &v)
{
    std::uint8_t b[8];
    if (!ReadAll(fd, b, 8))
        return false;
    v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[i];
    return true;
}

bool GetString(int fd, std::string &s)
{
    std::uint32_t n = 0;
    if (!GetU32(fd, n) || n > kMaxField)
        return false;
    s.assign(n, '\0');
    return n == 0 || ReadAll(fd, s.data(), n);
}

void Wipe(std::string &s)
{
    if (!s.empty())
        sodium_memzero(s.data(), s.size());
}

void Wipe(std::vector<std::uint8_t> &b)
{
    if (!b.empty())
        sodium_memzero(b.data(), b.size());
}

std::string HashHere(const std::string &password, unsigned long long ops, unsigned long long memKiB)
{
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, static_cast<size_t>(memKiB * 1024),
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool VerifyHere(const std::string &hash, const std::string &password)
{
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

// The helper process of the calling thread.
class Worker {
    static constexpr int kLeaveMs = 5000;

public:
    ~Worker() { Stop(); }

    // Sends the request and reads the answer; false when the helper is not
    // there or failed (it is then stopped).
    bool Call(const std::vector<std::uint8_t> &request, char op, std::string &hashOut, bool &okOut)
    {
        if (m_fd < 0 && !Spawn())
            return false;
        bool done = WriteAll(m_fd, request.data(), request.size());
        if (done && op == 'H') {
            done = GetString(m_fd, hashOut);
        } else if (done) {
            std::uint8_t b = 0;
            done = ReadAll(m_fd, &b, 1) && b <= 1;
            okOut = b == 1;
        }
        if (!done)
            Stop();
        return done;
    }

private:
    bool Spawn()
    {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            return false;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        // dup2 onto 3 clears close-on-exec for the helper's end only.
        posix_spawn_file_actions_adddup2(&fa, fds[1], 3);
        std::string program = g_workerProgram;
        char flag[] = "--hash-worker";
        char fdArg[] = "3";
        char *argv[] = {program.data(), flag, fdArg, nullptr};
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, program.c_str(), &fa, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&fa);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            return false;
        }
        m_fd = fds[0];
        m_pid = pid;
        return true;
    }

    void Stop()
    {
        if (m_fd >= 0)
            ::close(m_fd);  // the helper leaves at end of input
        m_fd = -1;
        if (m_pid > 0) {
            // It ends at once unless a hash is under way; what runs at its
            // exit is given the same time before it is killed.
            int status = 0;
            pid_t r = 0;
            for (int waited = 0; (r = ::waitpid(m_pid, &status, WNOHANG)) == 0 && waited < kLeaveMs; waited += 10)
                ::usleep(10 * 1000);
            if (r == 0) {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, &status, 0);
            }
        }
        m_pid = -1;
    }

    int m_fd = -1;
    pid_t m_pid = -1;
};

thread_local Worker t_worker;

std::vector<std::uint8_t> Request(char op, const std::string &hash, const std::string &password)
{
    std::vector<std::uint8_t> b;
    b.reserve(1 + 16 + 8 + hash.size() + password.size());
    b.push_back(static_cast<std::uint8_t>(op));
    PutU64(b, g_ops);
    PutU64(b, g_memKiB);
    PutU32(b, static_cast<std::uint32_t>(hash.size()));
    b.insert(b.end(), hash.begin(), hash.end());
    PutU32(b, static_cast<std::uint32_t>(password.size()));
    b.insert(b.end(), password.begin(), password.end());
    return b;
}

}  // namespace

void SetHashCost(unsigned long long opsLimit, unsigned long long memKiB)
{
    g_ops = opsLimit < crypto_pwhash_OPSLIMIT_MIN ? crypto_pwhash_OPSLIMIT_MIN : opsLimit;
    const unsigned long long minKiB = crypto_pwhash_MEMLIMIT_MIN / 1024 + 1;
    g_memKiB = memKiB < minKiB ? minKiB : memKiB;
}

void UseHashWorkers(const std::string &program) { g_workerProgram = program; }

std::string HashPassword(const std::string &password)
{
    if (!g_workerProgram.empty() && password.size() <= kMaxField) {
        auto req = Request('H', {}, password);
        std::string out;
        bool unused = false;
        const bool answered = t_worker.Call(req, 'H', out, unused);
        Wipe(req);
        if (answered)
            return out;
    }
    return HashHere(password, g_ops, g_memKiB);
}

bool VerifyPassword(const std::string &hash, const std::string &password)
{
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    if (!g_workerProgram.empty() && password.size() <= kMaxField) {
        auto req = Request('V', hash, password);
        std::string unused;
        bool ok = false;
        const bool answered = t_worker.Call(req, 'V', unused, ok);
        Wipe(req);
        if (answered)
            return ok;
    }
    return VerifyHere(hash, password);
}

namespace {

int ServeHashRequests(int fd)
{
    for (;;) {
        std::uint8_t op = 0;
        std::uint64_t ops = 0, memKiB = 0;
        std::string hash, password;
        if (!ReadAll(fd, &op, 1))
            return 0;  // the server closed its end
        const bool ok = GetU64(fd, ops) && GetU64(fd, memKiB) && GetString(fd, hash) && GetString(fd, password);
        if (!ok || (op != 'H' && op != 'V')) {
            Wipe(password);
            return 1;
        }
        std::vector<std::uint8_t> answer;
        if (op == 'H') {
            // The cost is the server's setting, already held to libsodium's minimum.
            const std::string out = HashHere(password, ops, memKiB);
            PutU32(answer, static_cast<std::uint32_t>(out.size()));
            answer.insert(answer.end(), out.begin(), out.end());
        } else {
            answer.push_back(VerifyHere(hash, password) ? 1 : 0);
        }
        Wipe(password);
        if (!WriteAll(fd, answer.data(), answer.size()))
            return 0;
    }
}

}  // namespace

int HashWorkerMain(int fd)
{
    // Leave with the server, and hold none of its other descriptors.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() == 1)
        return 0;
    ::close_range(static_cast<unsigned>(fd) + 1, ~0u, 0);
    for (int i = 0; i < fd; ++i)
        if (i != STDERR_FILENO)
            ::close(i);
    if (sodium_init() < 0)
        return 1;
    const int rc = ServeHashRequests(fd);
    // The server is done with this worker, which now ends on its own: a kill
    // when the server goes would cut short whatever runs at exit.
    ::prctl(PR_SET_PDEATHSIG, 0);
    return rc;
}

}  // namespace platform_server
