// A program the tests run as a child process: started with an
// argument vector (never a shell), optional text on its standard input,
// its standard output read through a pipe and its standard error kept in a
// file. Waits are bounded and sleep in poll() on the output and the
// process's pidfd. The destructor stops a child that still runs (SIGTERM,
// then SIGKILL).
//
// When HALL_SANITIZER_REPORTS names a folder (the sanitizer build's tests),
// a child's standard error is always kept (in a file below that folder when
// the caller keeps none) and what the sanitizers reported in it is copied into
// that folder once the child ended, for the test main to fail the test.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace halltest {

class ChildProcess {
public:
    // `stdinText` is written to the child's standard input, which is then
    // closed; `stderrPath` receives its standard error (empty: /dev/null).
    ChildProcess(const std::vector<std::string> &argv, const std::string &stdinText = {},
                 const std::string &stderrPath = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }
    bool Running();

    // Reads output until `seen` holds for what was read so far, the child
    // ends or `timeoutMs` passes; true when `seen` held.
    bool WaitForOutput(const std::function<bool(const std::string &)> &seen, int timeoutMs);
    // Until the child ends (at most `timeoutMs`): its exit status, 128 + the
    // signal that ended it, or -1 when it still runs.
    int Wait(int timeoutMs);
    // SIGTERM, then up to `graceMs` for the child to end, then SIGKILL: its
    // exit status (as Wait), or -1 when it had to be killed or never ran.
    int Stop(int graceMs);
    // Everything it wrote on standard output so far.
    const std::string &Output() const { return m_output; }

private:
    void ReadAvailable();
    bool Reap(bool block);

    void KeepSanitizerReports();

    std::string m_stderrPath;
    bool m_ownStderr = false;
    pid_t m_pid = -1;
    int m_pidfd = -1;
    int m_out = -1;
    int m_status = -1;
    std::string m_output;
};

}  // namespace halltest
