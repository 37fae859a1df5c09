/*
 * Starts a program with pipes on its standard input and output, gathers what it writes and how it
 * ended, and stops it if need be. Output is gathered only inside WaitForOutput and Wait (Stop goes
 * through Wait), which call ReadAvailable and Reap in a loop until a deadline. Reap alone takes
 * the exit status; it then sets m_pid to -1, which the other methods read as "the child is gone".
 * There is no lock, so the object is for one thread at a time.
 */
#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

extern char **environ;

namespace halltest {
namespace {

using Clock = std::chrono::steady_clock;

// Rounds down and stops at 0: 0.6 ms left gives 0, which the callers treat as expired, while a
// negative time-out would make poll() wait for ever.
int MsLeft(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

ChildProcess::ChildProcess(const std::vector<std::string> &argv, const std::string &stdinText,
                           const std::string &stderrPath)
{
    if (argv.empty())
        return;
    // posix_spawn takes writable char pointers; they point into this copy, which must not change
    // once they are taken.
    std::vector<std::string> args = argv;
    std::vector<char *> raw;
    for (std::string &a : args)
        raw.push_back(a.data());
    raw.push_back(nullptr);

    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child: if it inherited in[1], it would
    // hold its own standard input open and never see the end of it. The dup2 copies on 0 and 1 do
    // not carry the flag.
    if (::pipe2(in, O_CLOEXEC) != 0)
        return;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    m_stderrPath = stderrPath;
    const char *reports = std::getenv("HALL_SANITIZER_REPORTS");
    if (m_stderrPath.empty() && reports && *reports) {
        // A folder of its own: the test main takes only the files beside it
        // for reports.
        const std::string folder = std::string(reports) + "/stderr";
        ::mkdir(folder.c_str(), 0700);
        m_stderrPath = folder + "/" + std::to_string(::getpid()) + "." +
                       std::to_string(reinterpret_cast<std::uintptr_t>(this));
        m_ownStderr = true;
    }
    posix_spawn_file_actions_addopen(&fa, 2, m_stderrPath.empty() ? "/dev/null" : m_stderrPath.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (::posix_spawn(&m_pid, raw[0], &fa, nullptr, raw.data(), environ) != 0)
        m_pid = -1;
    // The parent gives up the child's ends next: as long as it held out[1], reading m_out would
    // never reach the end.
    posix_spawn_file_actions_destroy(&fa);
    ::close(in[0]);
    ::close(out[1]);
    m_out = out[0];
    if (m_pid > 0) {
        // Small texts (a password line) fit the pipe: this never blocks.
        if (!stdinText.empty() && ::write(in[1], stdinText.data(), stdinText.size()) < 0)
            m_output += "[could not write standard input]\n";
        m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    }
    ::close(in[1]);
}

ChildProcess::~ChildProcess()
{
    // Wait(0) first picks up a child that has already ended, so that Stop is left for one that
    // still runs.
    if (m_pid > 0 && Wait(0) < 0)
        Stop(5000);
    if (m_pidfd >= 0)
        ::close(m_pidfd);
    if (m_out >= 0)
        ::close(m_out);
    KeepSanitizerReports();
}

void ChildProcess::KeepSanitizerReports()
{
    const char *reports = std::getenv("HALL_SANITIZER_REPORTS");
    if (!reports || !*reports || m_stderrPath.empty())
        return;
    std::string text;
    {
        std::ifstream in(m_stderrPath, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        text = s.str();
    }
    if (m_ownStderr)
        ::unlink(m_stderrPath.c_str());
    // The undefined-behaviour checker's reports; the address sanitizer's go
    // to the folder by themselves.
    const std::size_t at = text.find(": runtime error: ");
    if (at == std::string::npos)
        return;
    // Goes back to the start of the reporting line: with "a", a line break and "f.cpp:3: runtime
    // error: x", at is 9 and line is 1, so the copy runs from 2 to the end of the text.
    const std::size_t line = text.rfind('\n', at);
    std::ofstream(std::string(reports) + "/child-stderr." + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
                  "." + std::to_string(::getpid()))
        << text.substr(line == std::string::npos ? 0 : line + 1);
}

bool ChildProcess::Running() { return m_pid > 0 && !Reap(false); }

int ChildProcess::Stop(int graceMs)
{
    // m_pid is checked before every kill(): kill(-1) would signal every
    // process the user may signal.
    if (m_pid <= 0)
        return -1;
    ::kill(m_pid, SIGTERM);
    const int status = Wait(graceMs);
    if (status >= 0)
        return status;
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        Reap(true);
    }
    return -1;
}

void ChildProcess::ReadAvailable()
{
    if (m_out < 0)
        return;
    char buffer[4096];
    for (;;) {
        pollfd p{m_out, POLLIN, 0};
        if (::poll(&p, 1, 0) <= 0)
            return;
        const ssize_t n = ::read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            // End of output: the child and everything that inherited the pipe closed it.
            ::close(m_out);
            m_out = -1;
            return;
        }
        m_output.append(buffer, static_cast<std::size_t>(n));
    }
}

bool ChildProcess::Reap(bool block)
{
    // This also keeps waitpid() from being called with -1, which would collect any child of the
    // test process.
    if (m_pid <= 0)
        return true;
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    if (r != m_pid)
        return false;
    // Exit code 3 gives 3; an end by SIGTERM (15) gives 143.
    m_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // Once reaped, the number may be given to another process, so it must not be signalled again.
    m_pid = -1;
    return true;
}

bool ChildProcess::WaitForOutput(const std::function<bool(const std::string &)> &seen, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ReadAvailable();
        if (seen(m_output))
            return true;
        if (m_out < 0 || Reap(false)) {
            // What the child wrote between the last read and its end is still in the pipe.
            ReadAvailable();
            return seen(m_output);
        }
        const int left = MsLeft(deadline);
        if (left == 0)
            return false;
        pollfd p[2] = {{m_out, POLLIN, 0}, {m_pidfd, POLLIN, 0}};
        ::poll(p, m_pidfd >= 0 ? 2 : 1, left);
    }
}

int ChildProcess::Wait(int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        ReadAvailable();
        // The read before this empties the pipe in each round; a child blocked on a full pipe
        // could never end.
        if (Reap(false)) {
            ReadAvailable();
            return m_status;
        }
        const int left = MsLeft(deadline);
        if (left == 0)
            return -1;
        pollfd p[2] = {{m_pidfd, POLLIN, 0}, {m_out, POLLIN, 0}};
        const int count = (m_out >= 0 ? 2 : 1);
        if (m_pidfd < 0) {
            // Without a pidfd only the output wakes us: look again every 20 ms.
            ::poll(p + 1, m_out >= 0 ? 1 : 0, std::min(left, 20));
        } else {
            ::poll(p, count, left);
        }
    }
}

}  // namespace halltest
