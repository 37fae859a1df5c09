/*
 * Hands a role to a child copy of this program through four environment variables and follows it
 * through its standard output. The first hall sets the variables, starts the child and removes
 * them again; the child takes the role once it finds all four. Its lines are then searched for as
 * text in what it has written so far.
 */
#include "SecondHall.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "ServerProcess.h"

namespace e2e {
namespace {

constexpr char kAccountVariable[] = "HALL_E2E_SECOND_HALL_ACCOUNT";
constexpr char kMainPortVariable[] = "HALL_E2E_SECOND_HALL_MAIN_PORT";
constexpr char kWebPortVariable[] = "HALL_E2E_SECOND_HALL_WEB_PORT";
constexpr char kWebsPortVariable[] = "HALL_E2E_SECOND_HALL_WEBS_PORT";

}  // namespace

bool GetSecondHallRole(SecondHallRole &role)
{
    const char *account = std::getenv(kAccountVariable);
    const char *mainPort = std::getenv(kMainPortVariable);
    const char *webPort = std::getenv(kWebPortVariable);
    const char *websPort = std::getenv(kWebsPortVariable);
    // A partly set role counts as none, and `role` is left untouched.
    if (!account || !mainPort || !webPort || !websPort)
        return false;
    role.account = account;
    role.mainPort = std::atoi(mainPort);
    role.webPort = std::atoi(webPort);
    role.websPort = std::atoi(websPort);
    return true;
}

void TellFirstHall(const char *line)
{
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    // Standard output into a pipe is buffered in blocks; without the flush the first hall would
    // see the line much later.
    std::fflush(stdout);
}

SecondHall::SecondHall(const std::string &test, const std::string &account, const halltest::ServerProcess &server,
                       std::string stderrPath)
    : m_stderrPath(std::move(stderrPath))
{
    setenv(kAccountVariable, account.c_str(), 1);
    setenv(kMainPortVariable, std::to_string(server.mainPort).c_str(), 1);
    setenv(kWebPortVariable, std::to_string(server.webPort).c_str(), 1);
    setenv(kWebsPortVariable, std::to_string(server.websPort).c_str(), 1);
    // /proc/self/exe is the running test program itself, and the filter narrows it to one test.
    // The variables must be set by now, as the child takes its environment from this process.
    m_child = std::make_unique<halltest::ChildProcess>(
        std::vector<std::string>{"/proc/self/exe", "--gtest_filter=" + test}, std::string(), m_stderrPath);
    // Removed again so that GetSecondHallRole gives false in this process and in children started
    // later.
    unsetenv(kAccountVariable);
    unsetenv(kMainPortVariable);
    unsetenv(kWebPortVariable);
    unsetenv(kWebsPortVariable);
}

bool SecondHall::Told(const std::string &line)
{
    // The line end keeps "in" from matching a line that merely begins with it, such as "inside".
    const std::string whole = line + "\n";
    return m_child->WaitForOutput([&](const std::string &out) { return out.find(whole) != std::string::npos; }, 0);
}

// A skipped test gives "[  PASSED  ] 0 tests" in the summary, so it does not count here.
bool SecondHall::Passed() const { return m_child->Output().find("[  PASSED  ] 1 test") != std::string::npos; }

std::string SecondHall::Report() const
{
    std::ifstream in(m_stderrPath);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return "second hall:\n" + m_child->Output() + log;
}

}  // namespace e2e
