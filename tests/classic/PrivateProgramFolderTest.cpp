// A test's private program folder holds the messenger stand-in only when the
// test asks for it: then "Tembly\kellix.exe" starts as the hall starts it, and
// the process it becomes runs that folder's file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "PrivateProgramFolder.h"
#include "TempFolder.h"
#include "platform/ProcessImage.h"
#include "platform/TestHooks.h"
#include "win32/Error.h"
#include "win32/Handle.h"
#include "win32/Process.h"
#include "win32/Sync.h"
#include "win32/WinUser.h"

namespace {

bool LogHolds(const std::string &path, const std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

// Starts "Tembly\kellix.exe" of the current folder as the hall does; FALSE
// when there is none.
BOOL StartMessenger(const std::string &log, PROCESS_INFORMATION *pi)
{
    std::string line = "Tembly\\kellix.exe /gname --log=" + log;
    STARTUPINFO si{};
    return CreateProcess(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, pi);
}

TEST(PrivateProgramFolder, HoldsTheMessengerOnlyWhenAskedAndItRunsAsThatFoldersProgram)
{
    halltest::TempFolder temp("kellix-log");
    const std::string log = temp("kellix.log");
    e2e::PrivateProgramFolder folder(7100, 8080, 8443);
    ASSERT_TRUE(folder.Ok()) << folder.Error();
    PROCESS_INFORMATION pi{};
    SetLastError(0);
    EXPECT_FALSE(StartMessenger(log, &pi));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    ASSERT_FALSE(folder.AddMessenger().empty()) << folder.Error();
    ASSERT_TRUE(StartMessenger(log, &pi));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return LogHolds(log, "args\t/gname\n"); }, 20000));
    HWND h = ::FindWindow("#32770", "银湾通");
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    EXPECT_EQ(pid, pi.dwProcessId);
    EXPECT_TRUE(platform::ProcessRunsProgram(pid, "Tembly\\kellix.exe"));
    EXPECT_TRUE(platform::ProcessRunsProgram(pid, (folder.Path() + "\\Tembly\\kellix.exe").c_str()));
    EXPECT_FALSE(platform::ProcessRunsProgram(pid, HALL_KELLIX_PATH));  // the build's own file
    EXPECT_TRUE(::PostMessage(h, WM_COMMAND, 32775, 0));
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

}  // namespace
