// The delivered programs' command lines, as a shell user meets them: --help
// prints the usage on standard output and ends with status 0; a wrong
// option, or an option without its value, prints it on standard error and
// ends with status 2. Nothing else runs in either case.
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <iterator>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"

namespace {

constexpr int kWaitMs = 30000;

struct Case {
    const char *name;     // the test's name
    const char *program;  // its path
    const char *usage;    // how its usage begins
    std::vector<std::string> args;
    int status;
    bool usageOnStdout;  // else on standard error
};

// Test names and failures show the case by its name.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool Begins(const std::string &text, const std::string &with) { return text.compare(0, with.size(), with) == 0; }

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, UsageGoesWhereAskedAndTheStatusSaysWhy)
{
    const Case &c = GetParam();
    halltest::TempFolder folder("command-line");
    ASSERT_FALSE(folder.path.empty());
    std::vector<std::string> argv{c.program};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const std::string errors = folder("stderr.txt");
    halltest::ChildProcess child(argv, {}, errors);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(kWaitMs), c.status);
    const std::string out = child.Output();
    const std::string err = ReadFile(errors);
    const std::string usage = std::string("usage: ") + c.usage;
    if (c.usageOnStdout) {
        EXPECT_TRUE(Begins(out, usage)) << out;
        EXPECT_EQ(err, "");
    } else {
        EXPECT_EQ(out, "");
        EXPECT_TRUE(Begins(err, usage)) << err;
    }
}

const Case kCases[] = {
    {"ServerHelp", PLATFORM_SERVER_PATH, "platform-server", {"--help"}, 0, true},
    {"ServerHelpAfterOptions", PLATFORM_SERVER_PATH, "platform-server", {"--demo", "--help"}, 0, true},
    {"ServerWrongOption", PLATFORM_SERVER_PATH, "platform-server", {"--no-such-option"}, 2, false},
    {"ServerMissingValue", PLATFORM_SERVER_PATH, "platform-server", {"--port"}, 2, false},
    {"ServerBadNumber", PLATFORM_SERVER_PATH, "platform-server", {"--port", "many"}, 2, false},
    {"ClassicHostHelp", CLASSIC_HOST_PATH, "classic-host", {"--help"}, 0, true},
    {"ClassicHostWrongOption", CLASSIC_HOST_PATH, "classic-host", {"--no-such-option"}, 2, false},
    {"ClassicHostMissingValue", CLASSIC_HOST_PATH, "classic-host", {"--library"}, 2, false},
    {"ClassicHostIdleWithoutReady", CLASSIC_HOST_PATH, "classic-host", {"--idle", "10"}, 2, false},
    {"SkeletonHelp", HOST_SKELETON_PATH, "host-skeleton", {"--help"}, 0, true},
    {"SkeletonWrongOption", HOST_SKELETON_PATH, "host-skeleton", {"--no-such-option"}, 2, false},
    {"SkeletonMissingValue", HOST_SKELETON_PATH, "host-skeleton", {"--entry"}, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Programs, CommandLine, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

}  // namespace
