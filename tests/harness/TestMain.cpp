// Test main shared by every component: the UI thread is the test thread, the
// display is offscreen, and the stand-in's test hooks are on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/Application.h"
#include "platform/TestHooks.h"

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizer build: objects that live as long as the process on
// purpose, and the system libraries' own caches (see cmake/lsan.supp, which
// the build's own programs use).
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:ZFont::GetStock\n"
           "leak:libfontconfig.so\n"
           "leak:libQt6WebEngineCore.so\n";
}

// The web engine frees some of its own objects with a sized delete of
// another size; the check cannot be limited to one library, so it is off
// (the compiler's -Wmismatched-new-delete still covers ours).
extern "C" const char *__asan_default_options() { return "new_delete_type_mismatch=0"; }

// Undefined behaviour stops the test with the stack that led there, except
// the reports cmake/ubsan.supp names (on correct code).
#define HALL_UBSAN_OPTIONS "halt_on_error=1:print_stacktrace=1:suppressions=" HALL_TEST_SOURCE_DIR "/cmake/ubsan.supp"
extern "C" const char *__ubsan_default_options() { return HALL_UBSAN_OPTIONS; }

// The build's programs that tests start get the same settings and leave what
// the sanitizers report in one folder, whatever becomes of their standard
// error: a child's report fails the test that started it. The address
// sanitizer writes its reports there itself (log_path); the undefined-
// behaviour checker of this compiler cannot, so the child-process runner
// copies them there from the child's standard error (HALL_SANITIZER_REPORTS).
// The options are read when a process starts, so this process keeps its own.
static std::string g_childReports;

static void SetSanitizerOptionsForChildren()
{
    char folder[] = "/tmp/hall-sanitizer-XXXXXX";
    if (!mkdtemp(folder))
        return;
    g_childReports = folder;
    const std::string log = ":log_path=" + g_childReports + "/report";
    const char *asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", ((asan ? std::string(asan) : "new_delete_type_mismatch=0") + log).c_str(), 1);
    setenv("UBSAN_OPTIONS", HALL_UBSAN_OPTIONS, 0);
    // A child whose only leaks are suppressed ones has nothing to report, but
    // the leak checker would still write the suppressions' statistics there.
    const char *lsan = std::getenv("LSAN_OPTIONS");
    setenv(
        "LSAN_OPTIONS",
        ((lsan ? std::string(lsan) : "suppressions=" HALL_TEST_SOURCE_DIR "/cmake/lsan.supp") + ":print_suppressions=0")
            .c_str(),
        1);
    setenv("HALL_SANITIZER_REPORTS", g_childReports.c_str(), 1);
}

// Prints every child's report; false when there was one.
static bool NoChildReports()
{
    if (g_childReports.empty())
        return true;
    bool none = true;
    std::error_code ec;
    for (const auto &entry : std::filesystem::directory_iterator(g_childReports, ec)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path());
        std::cerr << "A program this test started reported (" << entry.path().filename().string() << "):\n"
                  << in.rdbuf() << "\n";
        none = false;
    }
    std::filesystem::remove_all(g_childReports, ec);
    return none;
}
#else
static void SetSanitizerOptionsForChildren() {}
static bool NoChildReports() { return true; }
#endif

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program folder of this build, unless the caller names another.
    setenv("HALL_PROGRAM_DIR", HALL_TEST_PROGRAM_DIR, 0);
    setenv("HALL_SOURCE_DIR", HALL_TEST_SOURCE_DIR, 0);
    SetSanitizerOptionsForChildren();
    // Protected test data is sealed with a throwaway key, never the user's own.
    char keyDir[] = "/tmp/hall-test-keys-XXXXXX";
    const bool ownKeyDir = !std::getenv("HALL_DATA_PROTECTION_DIR") && mkdtemp(keyDir);
    if (ownKeyDir)
        setenv("HALL_DATA_PROTECTION_DIR", keyDir, 1);
    // The window channel of this test and the programs it starts, apart from
    // every other test's windows (and the user's own).
    char channelDir[] = "/tmp/hall-test-windows-XXXXXX";
    const bool ownChannelDir = !std::getenv("HALL_WINDOW_CHANNEL_DIR") && mkdtemp(channelDir);
    if (ownChannelDir)
        setenv("HALL_WINDOW_CHANNEL_DIR", channelDir, 1);
    platform::StartApplication(argc, argv, true);
    platform::test::Enable();
    int rc = RUN_ALL_TESTS();
    platform::StopApplication();
    if (!NoChildReports())
        rc = 1;
    if (ownKeyDir) {
        std::error_code ec;
        std::filesystem::remove_all(keyDir, ec);
    }
    if (ownChannelDir) {
        std::error_code ec;
        std::filesystem::remove_all(channelDir, ec);
    }
    return rc;
}
