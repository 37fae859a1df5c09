// Test main shared by every component: the UI thread is the test thread, the
// display is offscreen, and the stand-in's test hooks are on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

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

// The build's programs that tests start get the same settings.
static void SetSanitizerOptionsForChildren()
{
    setenv("ASAN_OPTIONS", "new_delete_type_mismatch=0", 0);
    setenv("LSAN_OPTIONS", "suppressions=" HALL_TEST_SOURCE_DIR "/cmake/lsan.supp", 0);
}
#else
static void SetSanitizerOptionsForChildren() {}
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
    platform::StartApplication(argc, argv, true);
    platform::test::Enable();
    const int rc = RUN_ALL_TESTS();
    platform::StopApplication();
    if (ownKeyDir) {
        std::error_code ec;
        std::filesystem::remove_all(keyDir, ec);
    }
    return rc;
}
