// The maximise helper: work area with and without a task bar, maximise and
// restore, following a moved task bar.
#include <gtest/gtest.h>

#include "ZMax_Dlg.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

RECT WindowRect(HWND h)
{
    // Stays all zero if the call fails, which then shows as a mismatch in the comparisons.
    RECT r{0, 0, 0, 0};
    ::GetWindowRect(h, &r);
    return r;
}

bool SameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

RECT Desktop()
{
    // A client rectangle starts at (0, 0), so right and bottom are also the desktop's width and
    // height.
    RECT r{0, 0, 0, 0};
    ::GetClientRect(::GetDesktopWindow(), &r);
    return r;
}

class ZMaxDlgWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A popup without a frame, so its window rectangle is (120, 90) to (420, 290), the one
        // that restoring must bring back.
        wnd = ::CreateWindow("HallMaxTest", "max", WS_POPUP | WS_VISIBLE, 120, 90, 300, 200, nullptr, nullptr, nullptr,
                             nullptr);
        ASSERT_NE(wnd, nullptr);
        // Lets the messages of the new window be handled before the test measures it.
        platform::test::PumpFor(10);
    }
    void TearDown() override
    {
        // A task bar left standing would be found by the next test's FindWindow. Tests that made
        // none leave this null.
        if (tray)
            ::DestroyWindow(tray);
        ::DestroyWindow(wnd);
    }
    // A stand-in task bar window of the system's class.
    void MakeTray(int x, int y, int w, int h)
    {
        // The helper finds the bar by its class name, so tests call this before Init.
        tray = ::CreateWindow("Shell_TrayWnd", "", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr,
                              nullptr);
        ASSERT_NE(tray, nullptr);
        platform::test::PumpFor(10);
    }
    HWND wnd = nullptr;
    HWND tray = nullptr;
};

TEST_F(ZMaxDlgWindow, WithoutATaskBarTheWorkAreaIsTheScreensAvailableArea)
{
    // A precondition: with a real task bar present, the expectations below would not hold.
    ASSERT_EQ(::FindWindow("Shell_TrayWnd", nullptr), nullptr);
    CZMax_Dlg max;
    max.Init(wnd);
    EXPECT_EQ(max.GetTrayWnd(), nullptr);
    EXPECT_FALSE(max.IsMax());
    RECT available{0, 0, 0, 0};
    ASSERT_TRUE(::SystemParametersInfo(SPI_GETWORKAREA, 0, &available, 0));
    EXPECT_TRUE(SameRect(max.GetWorkArea(), available));
    EXPECT_GT(max.GetWorkArea().right, max.GetWorkArea().left);
    // Nothing changed since.
    EXPECT_FALSE(max.CheckTraySize());
}

TEST_F(ZMaxDlgWindow, MaxDlgTwiceRestoresExactly)
{
    CZMax_Dlg max;
    max.Init(wnd);
    const RECT normal = WindowRect(wnd);
    max.MaxDlg(wnd);
    platform::test::PumpFor(10);
    EXPECT_TRUE(max.IsMax());
    EXPECT_TRUE(SameRect(WindowRect(wnd), max.GetWorkArea()));
    max.MaxDlg(wnd);
    platform::test::PumpFor(10);
    EXPECT_FALSE(max.IsMax());
    EXPECT_TRUE(SameRect(WindowRect(wnd), normal));

    // keepRect: the rectangle remembered before (here by Init) comes back.
    ::MoveWindow(wnd, 10, 20, 200, 150, TRUE);
    // The window now stands at (10, 20) to (210, 170). With keepRect set, that place is not
    // remembered, and the second call brings back (120, 90) to (420, 290).
    max.MaxDlg(wnd, true);
    max.MaxDlg(wnd);
    platform::test::PumpFor(10);
    EXPECT_TRUE(SameRect(WindowRect(wnd), normal));
}

TEST_F(ZMaxDlgWindow, TaskBarAlongTheBottomShortensTheWorkArea)
{
    const RECT desk = Desktop();
    // On a desktop 600 high the bar covers 570 to 600, so the work area must end at 570.
    MakeTray(0, desk.bottom - 30, desk.right, 30);
    CZMax_Dlg max;
    max.Init(wnd);
    EXPECT_EQ(max.GetTrayWnd(), tray);
    RECT expected = desk;
    expected.bottom -= 30;
    EXPECT_TRUE(SameRect(max.GetWorkArea(), expected));
    max.MaxDlg(wnd);
    platform::test::PumpFor(10);
    EXPECT_TRUE(SameRect(WindowRect(wnd), expected));

    // The task bar grows: a maximised window follows on the next check.
    ::MoveWindow(tray, 0, desk.bottom - 50, desk.right, 50, TRUE);
    platform::test::PumpFor(10);
    // One check does both jobs: it takes over the bar's new height and moves the maximised window
    // to the new work area.
    max.OnTimer(wnd);
    platform::test::PumpFor(10);
    expected.bottom = desk.bottom - 50;
    EXPECT_TRUE(SameRect(max.GetWorkArea(), expected));
    EXPECT_TRUE(SameRect(WindowRect(wnd), expected));
    EXPECT_TRUE(max.IsMax());
    // OnTimer has already recorded the new bar, so a further check finds no change.
    EXPECT_FALSE(max.CheckTraySize());
}

TEST_F(ZMaxDlgWindow, TaskBarAlongTheTopLeavesTheWholeDesktop)
{
    const RECT desk = Desktop();
    MakeTray(0, 0, desk.right, 30);
    CZMax_Dlg max;
    max.Init(wnd);
    // A bar at the top is not subtracted, so the maximised window lies across the full desktop,
    // including the bar's strip.
    EXPECT_TRUE(SameRect(max.GetWorkArea(), desk));
    max.MaxDlg(wnd);
    platform::test::PumpFor(10);
    EXPECT_TRUE(SameRect(WindowRect(wnd), desk));
}

TEST_F(ZMaxDlgWindow, ATimerCheckLeavesANormalWindowAlone)
{
    const RECT desk = Desktop();
    MakeTray(0, desk.bottom - 30, desk.right, 30);
    CZMax_Dlg max;
    max.Init(wnd);
    // Taken before the bar moves, to compare with the window after the timer check.
    const RECT normal = WindowRect(wnd);
    ::MoveWindow(tray, 0, desk.bottom - 40, desk.right, 40, TRUE);
    platform::test::PumpFor(10);
    max.OnTimer(wnd);
    platform::test::PumpFor(10);
    // The work area follows the bar even while the window is not maximised; only the window's own
    // move depends on that state.
    EXPECT_EQ(max.GetWorkArea().bottom, desk.bottom - 40);
    EXPECT_TRUE(SameRect(WindowRect(wnd), normal));
}

}  // namespace
