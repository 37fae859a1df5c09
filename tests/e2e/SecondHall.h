// The second player's hall of a two-hall road: this test program started
// again in a child process to run one test of its own, in the role the
// first hall gives it through the environment (an account and the server's
// ports). The child tells the first hall how far it came by lines on its
// standard output; the first hall reads them without waiting.
#pragma once

#include <memory>
#include <string>

#include "ChildProcess.h"

namespace halltest {
class ServerProcess;
}

namespace e2e {

// What the child reads: the account it logs in as and the server's ports.
struct SecondHallRole {
    std::string account;
    int mainPort = 0;
    int webPort = 0;
    int websPort = 0;
};

// In the child: true and the role when the first hall started this process;
// false otherwise (the test then has nothing to do).
bool GetSecondHallRole(SecondHallRole &role);
// In the child: a line for the first hall, written at once.
void TellFirstHall(const char *line);

class SecondHall {
public:
    // Runs the test `test` of this program in a child as `account` against
    // the server; its standard error goes to `stderrPath`. Start it before
    // the first hall makes its private program folder, which the child would
    // inherit otherwise.
    SecondHall(const std::string &test, const std::string &account, const halltest::ServerProcess &server,
               std::string stderrPath);
    SecondHall(const SecondHall &) = delete;
    SecondHall &operator=(const SecondHall &) = delete;

    bool Started() const { return m_child->Started(); }
    // The child has written this line so far (never waits).
    bool Told(const std::string &line);
    // Until the child ends, at most `timeoutMs`: its exit status (-1 while it runs).
    int Wait(int timeoutMs) { return m_child->Wait(timeoutMs); }
    // The child ran its one test (not skipped it) and it passed.
    bool Passed() const;
    // What the child wrote: its standard output, then its standard error.
    std::string Report() const;

private:
    std::string m_stderrPath;
    std::unique_ptr<halltest::ChildProcess> m_child;
};

}  // namespace e2e
