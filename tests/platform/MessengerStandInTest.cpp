// The messenger stand-in the hall's tests install as "Tembly\kellix.exe":
// started as a child, its "银湾通" window takes the hall's commands through
// the window channel, logs each and ends on command 32775; what it does not
// take is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempFolder.h"
#include "platform/ProcessImage.h"
#include "platform/TestHooks.h"
#include "win32/Error.h"
#include "win32/WinUser.h"

namespace {

// A file that cannot be opened gives an empty list, so WaitForLines can start polling before the
// child has created its log.
std::vector<std::string> LogLines(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Pumps until the log holds `count` lines.
bool WaitForLines(const std::string &path, std::size_t count)
{
    return platform::test::PumpUntil([&] { return LogLines(path).size() >= count; }, 20000);
}

TEST(MessengerStandIn, TakesTheHallsCommandsThroughTheChannelLogsThemAndEndsOn32775)
{
    halltest::TempFolder temp("kellix");
    ASSERT_FALSE(temp.path.empty());
    const std::string log = temp("kellix.log");
    halltest::ChildProcess kellix({HALL_KELLIX_PATH, "--log=" + log, "/gname", "/ptoken", "/oyinwan"});
    ASSERT_TRUE(kellix.Started());
    // The first line is the child's record of its arguments. The window is looked up right after
    // it, so the child must have its window up by then.
    ASSERT_TRUE(WaitForLines(log, 1));

    HWND h = ::FindWindow("#32770", "银湾通");
    ASSERT_NE(h, nullptr);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    EXPECT_EQ(pid, static_cast<DWORD>(kellix.Pid()));
    EXPECT_TRUE(platform::ProcessRunsProgram(pid, HALL_KELLIX_PATH));

    EXPECT_TRUE(::ShowWindow(h, SW_HIDE));  // it was visible
    ASSERT_TRUE(WaitForLines(log, 2));
    // The window belongs to another process, so its state is polled. The next ShowWindow returns
    // the earlier visibility, and its FALSE needs the hide to have taken effect.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !::IsWindowVisible(h); }, 20000));
    EXPECT_FALSE(::ShowWindow(h, SW_SHOW));
    ASSERT_TRUE(WaitForLines(log, 3));
    EXPECT_TRUE(platform::test::PumpUntil([&] { return ::IsWindowVisible(h); }, 20000));
    EXPECT_TRUE(::PostMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0));
    const std::string link = "/r\"server=%E4%B8%80&port=7200\"";
    // The size leaves out the terminating NUL, and the 1 is the number logged in front of the
    // link.
    COPYDATASTRUCT data{1, static_cast<DWORD>(link.size()), const_cast<char *>(link.data())};
    EXPECT_EQ(::SendMessage(h, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), TRUE);
    for (const UINT refused : {static_cast<UINT>(WM_CLOSE), static_cast<UINT>(WM_USER + 1)}) {
        // Clearing the error first keeps an older ERROR_ACCESS_DENIED from passing for this one.
        SetLastError(0);
        EXPECT_FALSE(::PostMessage(h, refused, 0, 0)) << refused;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED)) << refused;
    }
    EXPECT_TRUE(::PostMessage(h, WM_COMMAND, 32775, 0));
    ASSERT_EQ(kellix.Wait(20000), 0);

    // SC_RESTORE is 0xF120, which is 61728. The whole list is compared, so a line logged for
    // either refused message would fail the test.
    const std::vector<std::string> expected = {
        "args\t/gname\t/ptoken\t/oyinwan", "hide", "show", "syscommand 61728", "link 1 " + link, "command 32775",
    };
    EXPECT_EQ(LogLines(log), expected);
    EXPECT_FALSE(::IsWindow(h));
}

}  // namespace
