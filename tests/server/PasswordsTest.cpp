// Password hashing, here and in helper processes, and what happens when a
// helper cannot start or dies.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "Passwords.h"
#include "ServerProcess.h"

namespace {

using namespace platform_server;

// The helper processes this test process started (its direct children).
std::vector<pid_t> Children()
{
    std::vector<pid_t> out;
    std::ifstream in("/proc/self/task/" + std::to_string(::gettid()) + "/children");
    pid_t pid = 0;
    while (in >> pid)
        out.push_back(pid);
    return out;
}

class PasswordsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { SetHashCost(1, 8); }  // held to libsodium's minimum
    void TearDown() override { UseHashWorkers({}); }

    // Hashes and verifies through whatever computes them now.
    static void ExpectRoundTrip(const char *what)
    {
        const std::string hash = HashPassword("secret");
        EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << what << ": " << hash;
        EXPECT_TRUE(VerifyPassword(hash, "secret")) << what;
        EXPECT_FALSE(VerifyPassword(hash, "Secret")) << what;
    }
};

TEST_F(PasswordsTest, AHashVerifiesItsPasswordOnly)
{
    ExpectRoundTrip("here");
    EXPECT_NE(HashPassword("secret"), HashPassword("secret"));  // salted
    EXPECT_FALSE(VerifyPassword("", ""));
    EXPECT_FALSE(VerifyPassword("not a hash", "secret"));
    EXPECT_FALSE(VerifyPassword(std::string(200, '$'), "secret"));
}

TEST_F(PasswordsTest, HelpersComputeWhatIsComputedHere)
{
    UseHashWorkers(halltest::ServerPath());
    ExpectRoundTrip("helper");
    EXPECT_EQ(Children().size(), 1u);  // one helper for this thread, kept
    UseHashWorkers({});
    const std::string hash = HashPassword("secret");
    UseHashWorkers(halltest::ServerPath());
    EXPECT_TRUE(VerifyPassword(hash, "secret"));
}

TEST_F(PasswordsTest, AHelperThatCannotServeLeavesTheWorkHere)
{
    // One that cannot start, one that ends at once, one that answers nothing.
    const char *programs[] = {"/nonexistent/platform-server", "/bin/false", "/bin/true"};
    for (const char *program : programs) {
        UseHashWorkers(program);
        ExpectRoundTrip(program);
    }
}

TEST_F(PasswordsTest, AHelperThatDiesIsReplaced)
{
    UseHashWorkers(halltest::ServerPath());
    ExpectRoundTrip("first helper");
    const auto before = Children();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(::kill(before[0], SIGKILL), 0);
    // The call after the death is computed here; the next gets a new helper.
    ExpectRoundTrip("after the death");
    ExpectRoundTrip("new helper");
    const auto after = Children();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], before[0]);
}

}  // namespace
