/*
 * Starts programs through ShellExecute, WinExec and CreateProcess and checks what is launched,
 * what is refused and what the caller gets back. The ShellTest cases replace launching with a
 * recorder and compare argument lists, while the CreateProcess and ProgramStartTest cases run real
 * children and judge them by exit codes or by the files they leave. The recorder and
 * HALL_TEST_SHELL_LOG act on the whole process, so the tests that set them clear them again;
 * otherwise later tests that need a real child would only get a record.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/ProcessImage.h"
#include "platform/ShellTestHooks.h"
#include "win32/Error.h"
#include "win32/Handle.h"
#include "win32/Process.h"
#include "win32/Shell.h"
#include "win32/WinUser.h"

namespace {

using Args = std::vector<std::string>;

TEST(ProcessTest, CommandLinesSplitByTheWindowsRules)
{
    // Backslashes are special only in front of a quote. In a\\b both stay, while in "a\\" the pair
    // becomes one backslash and the quote closes the argument. A doubled quote inside quotes gives
    // one literal quote, and quotes in the middle of a word join its parts, so ab"c d"e is the
    // single argument abc de. The program flag says that the first token is a program name.
    const struct {
        const char *line;
        bool program;
        Args args;
    } cases[] = {
        {"a b  c", false, {"a", "b", "c"}},
        {"\"a b\" c", false, {"a b", "c"}},
        {"a\\\\b \\\"x\\\"", false, {"a\\\\b", "\"x\""}},
        {"\"a\\\\\" b", false, {"a\\", "b"}},
        {"\"say \"\"hi\"\"\"", false, {"say \"hi\""}},
        {"ab\"c d\"e", false, {"abc de"}},
        {"\"\"", false, {""}},
        {"   ", false, {}},
        {"\"C:\\Program Files\\a.exe\" /g\"x y\"", true, {"C:\\Program Files\\a.exe", "/gx y"}},
        {"Tembly\\kellix.exe /gname /ptoken /oyinwan", true, {"Tembly\\kellix.exe", "/gname", "/ptoken", "/oyinwan"}},
        // A GBK character whose second byte is '\' does not escape the quote.
        {"\"\xd5\x5c\" x", false, {"\xd5\x5c", "x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::SplitCommandLine(c.line, c.program), c.args) << c.line;
    EXPECT_TRUE(platform::SplitCommandLine(nullptr, true).empty());
}

// Both lists grow together, so the same index in each belongs to the same launch.
struct Recorded {
    std::vector<Args> launches;
    std::vector<std::string> folders;
};

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Returning true reports the launch as done, so the caller sees success although nothing
        // ran. The lambda captures this fixture, so TearDown has to remove it before the fixture
        // is destroyed.
        platform::test::SetShellRecorder([this](const Args &argv, const std::string &dir) {
            rec.launches.push_back(argv);
            rec.folders.push_back(dir);
            return true;
        });
        const char *b = std::getenv("BROWSER");
        // Remembered apart from the value, so that a BROWSER set to an empty string is restored as
        // empty and not removed.
        hadBrowser = b != nullptr;
        if (b)
            savedBrowser = b;
        // BROWSER changes which program opens an address, and the cases expecting xdg-open need it
        // absent.
        unsetenv("BROWSER");
    }
    void TearDown() override
    {
        platform::test::SetShellRecorder(nullptr);
        if (hadBrowser)
            setenv("BROWSER", savedBrowser.c_str(), 1);
        else
            unsetenv("BROWSER");
    }
    // ShellExecute reports success by a value above 32; its error codes are 32 or less.
    static bool Ok(HINSTANCE h) { return reinterpret_cast<intptr_t>(h) > 32; }
    Recorded rec;
    bool hadBrowser = false;
    std::string savedBrowser;
};

TEST_F(ShellTest, WebAddressesStayOneArgument)
{
    // A shell would split this address at the semicolon and run the parts in $( ) and backquotes.
    // It must reach the opener as one untouched argument.
    const std::string url = "http://example.com/a;b$(touch /tmp/x)`id`&c=|d";
    ASSERT_TRUE(Ok(ShellExecute(nullptr, "open", url.c_str(), nullptr, nullptr, SW_SHOWNORMAL)));
    ASSERT_EQ(rec.launches.size(), 1u);
    EXPECT_EQ(rec.launches[0], (Args{"xdg-open", url}));

    // BROWSER is a colon-separated list. Its first entry, "my-browser --new-tab", is split at the
    // blank, and the address follows as the last argument with its own blank kept.
    setenv("BROWSER", "my-browser --new-tab:other", 1);
    ASSERT_TRUE(Ok(ShellExecute(nullptr, nullptr, "https://x.test/?q=1 2", nullptr, nullptr, SW_SHOWMAXIMIZED)));
    EXPECT_EQ(rec.launches.back(), (Args{"my-browser", "--new-tab", "https://x.test/?q=1 2"}));
    ASSERT_TRUE(Ok(ShellExecute(nullptr, "open", "www.example.com", nullptr, nullptr, SW_SHOW)));
    EXPECT_EQ(rec.launches.back().back(), "http://www.example.com");
}

TEST_F(ShellTest, OtherSchemesAndVerbsAreRefused)
{
    const char *refused[] = {"javascript:alert(1)", "file:///etc/passwd", "ms-settings:display"};
    for (const char *target : refused)
        EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", target, nullptr, nullptr, SW_SHOW)),
                  SE_ERR_NOASSOC)
            << target;
    EXPECT_EQ(reinterpret_cast<intptr_t>(ShellExecute(nullptr, "print", "http://x.test", nullptr, nullptr, SW_SHOW)),
              SE_ERR_NOASSOC);
    // The refusals must come before any launch, so the recorder has seen nothing.
    EXPECT_TRUE(rec.launches.empty());
}

TEST_F(ShellTest, ProgramsStartWithTheirParametersSplit)
{
    // The parameters read a "b c" d\"e, so the quotes group b c into one argument and the escaped
    // quote stays as a character of the last one.
    ASSERT_TRUE(Ok(ShellExecute(nullptr, "open", "/bin/echo", "a \"b c\" d\\\"e", "/tmp", SW_SHOW)));
    ASSERT_EQ(rec.launches.size(), 1u);
    EXPECT_EQ(rec.launches[0], (Args{"/bin/echo", "a", "b c", "d\"e"}));
    EXPECT_EQ(rec.folders[0], "/tmp");
    // A ".exe" of the original platform starts the program of that stem.
    ASSERT_TRUE(Ok(ShellExecute(nullptr, "open", "/bin/true.exe", nullptr, nullptr, SW_SHOW)));
    EXPECT_EQ(rec.launches.back(), (Args{"/bin/true"}));
    // The folder /bin exists and only the file is missing, which gives SE_ERR_FNF. In the next
    // case the folder is missing too, and that has its own code, SE_ERR_PNF.
    EXPECT_EQ(reinterpret_cast<intptr_t>(
                  ShellExecute(nullptr, "open", "/bin/no-such-program.exe", nullptr, nullptr, SW_SHOW)),
              SE_ERR_FNF);
    EXPECT_EQ(
        reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", "/no/such/dir/x.exe", nullptr, nullptr, SW_SHOW)),
        SE_ERR_PNF);
    // A document opens with the desktop's opener.
    ASSERT_TRUE(Ok(ShellExecute(nullptr, "open", HALL_FIXTURE_SOURCE_DIR "/red.bmp", nullptr, nullptr, SW_SHOW)));
    EXPECT_EQ(rec.launches.back(), (Args{"xdg-open", HALL_FIXTURE_SOURCE_DIR "/red.bmp"}));

    // WinExec has a different limit from ShellExecute: success is any value above 31.
    EXPECT_GT(WinExec("\"/bin/echo\" hello  \"big world\"", SW_HIDE), 31u);
    EXPECT_EQ(rec.launches.back(), (Args{"/bin/echo", "hello", "big world"}));
    EXPECT_EQ(WinExec("/bin/no-such-program -x", SW_HIDE), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
}

TEST(ShellLogTest, TheEnvironmentLogRecordsInsteadOfLaunching)
{
    char path[] = "/tmp/hall-shell-log-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // mkstemp is used only to reserve a unique name. The log is written through the path, so the
    // descriptor is not needed.
    close(fd);
    setenv("HALL_TEST_SHELL_LOG", path, 1);
    unsetenv("BROWSER");
    EXPECT_GT(
        reinterpret_cast<intptr_t>(ShellExecute(nullptr, "open", "http://x.test/\"q\"", nullptr, nullptr, SW_SHOW)),
        32);
    // Cleared before the checks, so a failing one cannot leave later tests recording when they
    // should be launching.
    unsetenv("HALL_TEST_SHELL_LOG");
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    // The record is a JSON array on one line, so the quotes inside the address appear escaped.
    EXPECT_EQ(line, "[\"xdg-open\",\"http://x.test/\\\"q\\\"\"]");
    std::remove(path);
}

// Returns the child's exit code. 0xDEAD means that it did not start, and 0xBEEF that it did not
// end within ten seconds or its code could not be read; neither is a code these tests expect.
DWORD RunAndWait(const char *commandLine, const char *dir = nullptr)
{
    // CreateProcess takes a writable command line, so it gets a copy and not the caller's literal.
    std::string line = commandLine;
    STARTUPINFO si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, dir, &si, &pi))
        return 0xDEADu;
    DWORD code = 0xBEEFu;
    if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    // The zero timeout only looks: once the process has ended, its main thread's handle must
    // already be signalled.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

TEST(CreateProcessTest, ExitCodesAreRead)
{
    const struct {
        const char *line;
        DWORD code;
    } cases[] = {
        {"/bin/true", 0}, {"/bin/false", 1}, {"/bin/sh -c \"exit 7\"", 7}, {"true", 0},  // a bare name: the search path
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunAndWait(c.line), c.code) << c.line;
}

TEST(ProcessImageTest, AProcessNamesTheFileItRunsAndOnlyThatFileCountsAsItsProgram)
{
    const halltest::TempFolder dir("hall-image");
    ASSERT_FALSE(dir.path.empty());
    namespace fs = std::filesystem;
    fs::create_directory(dir("Tembly"));
    // A copy of sleep gives a child that lives long enough to be examined and whose file can be
    // deleted. It is stored without ".exe" but started with it.
    fs::copy_file("/bin/sleep", dir("Tembly/kellix"));
    // Started as the hall starts a program: its ".exe" is the file of the stem.
    std::string line = dir.path + "/Tembly/kellix.exe 30";
    STARTUPINFO si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    const DWORD pid = pi.dwProcessId;
    // The expected path is made canonical because the answer names the real file, with any links
    // on the way resolved.
    EXPECT_EQ(platform::ProcessExecutable(pid), fs::canonical(dir("Tembly/kellix")).string());
    EXPECT_EQ(platform::ProcessExecutable(::getpid()), fs::canonical("/proc/self/exe").string());
    EXPECT_EQ(platform::ProcessExecutable(0), "");
    const struct {
        std::string program;
        bool runs;
    } cases[] = {
        {dir.path + "/Tembly/kellix.exe", true},
        {dir.path + "\\Tembly\\KELLIX.EXE", true},
        {dir.path + "/Tembly/kellix", true},
        {dir.path + "/Tembly/other.exe", false},
        {"/bin/sleep", false},  // the same bytes in another file
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::ProcessRunsProgram(pid, c.program.c_str()), c.runs) << c.program;
    EXPECT_FALSE(platform::ProcessRunsProgram(pid, nullptr));
    // Its file removed while it runs: it runs nothing that is there.
    fs::remove(dir("Tembly/kellix"));
    // On Linux the /proc link of a deleted program still reads, with " (deleted)" after the path.
    // The result must be empty, not that text.
    EXPECT_EQ(platform::ProcessExecutable(pid), "");
    // The child would otherwise sleep on for the rest of its 30 seconds.
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 9));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST(CreateProcessTest, RunsInTheGivenFolder)
{
    const halltest::TempFolder dir("hall-process");
    ASSERT_FALSE(dir.path.empty());
    std::ofstream(dir("marker")) << "x";
    EXPECT_EQ(RunAndWait("/bin/sh -c \"test -f marker\"", dir.path.c_str()), 0u);
    // The same command in another folder ends with 1, which shows that the 0 above came from the
    // folder and not from the command.
    EXPECT_EQ(RunAndWait("/bin/sh -c \"test -f marker\"", "/"), 1u);
}

TEST(CreateProcessTest, TerminateAndFailures)
{
    std::string line = "/bin/sleep 30";
    STARTUPINFO si{};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_GT(pi.dwProcessId, 0u);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // While a process runs, the call succeeds and gives STILL_ACTIVE in place of an exit code, so
    // the wait above is what tells the two apart.
    EXPECT_EQ(code, STILL_ACTIVE);
    ASSERT_TRUE(TerminateProcess(pi.hProcess, 9));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 9u);
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));  // already ended
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // pi still holds the old handle value, but it was closed above and must no longer be accepted.
    EXPECT_FALSE(GetExitCodeProcess(pi.hProcess, &code));

    std::string missing = "/no/such/program.exe arg";
    SetLastError(0);
    EXPECT_FALSE(CreateProcess(nullptr, missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The application name wins over the command line's first token.
    std::string args = "ignored -c \"exit 4\"";
    ASSERT_TRUE(CreateProcess("/bin/sh", args.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 10000), WAIT_OBJECT_0);
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 4u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

}  // namespace

namespace {

// Polls about once a millisecond, since the calls that start a program return without waiting for
// it to finish. The last check catches a file that appeared during the final sleep.
bool AppearsWithin(const std::string &path, int ms)
{
    for (int i = 0; i < ms; ++i) {
        if (::access(path.c_str(), F_OK) == 0)
            return true;
        ::usleep(1000);
    }
    return ::access(path.c_str(), F_OK) == 0;
}

bool CopyProgram(const std::string &from, const std::string &to, mode_t mode)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    // Closing flushes the data, so a failed write shows in the stream state tested below. It must
    // also come before the program is started, because Linux refuses to run a file that is still
    // open for writing.
    out.close();
    return in && out && ::chmod(to.c_str(), mode) == 0;
}

}  // namespace

// An installer and the updater start as themselves, never through a shell: a
// file that is no program fails to start, and the call says so.
TEST(ProgramStartTest, InstallersAndTheUpdaterStartDirectlyAndAFailedStartIsReported)
{
    halltest::TempFolder dir("hall-program-start");
    ASSERT_FALSE(dir.path.empty());
    // touch plays the installer: it creates the file named by its argument, so the marker proves
    // both that the program ran and that the argument arrived whole.
    ASSERT_TRUE(CopyProgram("/usr/bin/touch", dir("setup.exe"), 0700));
    const std::string marker = dir("installed");
    const std::string quoted = "\"" + marker + "\"";
    EXPECT_GT(reinterpret_cast<intptr_t>(
                  ShellExecute(nullptr, "open", dir("setup.exe").c_str(), quoted.c_str(), dir.path.c_str(), SW_SHOW)),
              32);
    EXPECT_TRUE(AppearsWithin(marker, 10000));

    // The hall's name is the updater's one argument, blanks and all.
    ASSERT_TRUE(CopyProgram("/usr/bin/touch", dir("Trevex.exe"), 0700));
    // The blank is the point of this name. Split there, the argument would create two other files
    // and this path would never appear.
    const std::string named = dir("Game Hall");
    const std::string line = "\"" + dir("Trevex.exe") + "\" \"" + named + "\"";
    EXPECT_GT(WinExec(line.c_str(), SW_SHOWNORMAL), 31u);
    EXPECT_TRUE(AppearsWithin(named, 10000));

    // The first file has its execute bit but no program format, so the system refuses it, while a
    // shell would run it as a script and leave a trace. The second lacks the execute bit.
    const struct {
        const char *what;
        const char *content;
        mode_t mode;
    } failing[] = {
        {"a text a shell would run", "touch started-by-a-shell\n", 0700},
        {"not executable",
         "\x7f"
         "ELF",
         0600},
    };
    for (const auto &f : failing) {
        {
            std::ofstream out(dir("setup.exe"), std::ios::binary | std::ios::trunc);
            out << f.content;
        }
        // Rewriting an existing file keeps its old permissions, so the mode has to be set again
        // for each case.
        ASSERT_EQ(::chmod(dir("setup.exe").c_str(), f.mode), 0);
        EXPECT_LE(reinterpret_cast<intptr_t>(
                      ShellExecute(nullptr, "open", dir("setup.exe").c_str(), nullptr, dir.path.c_str(), SW_SHOW)),
                  32)
            << f.what;
        const std::string trevex = "\"" + dir("setup.exe") + "\" hall";
        EXPECT_LE(WinExec(trevex.c_str(), SW_SHOWNORMAL), 31u) << f.what;
    }
    // ShellExecute was given this folder to run in, so a shell taking the text as a script would
    // have left the file here.
    EXPECT_NE(::access(dir("started-by-a-shell").c_str(), F_OK), 0);
}
