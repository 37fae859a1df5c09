// Display modes on a 1280 x 1024 screen: a mode a program applies is what the
// desktop, the system metrics and the work area report until the empty call,
// and no request ever writes a stored default.
#include <gtest/gtest.h>

#include <vector>

#include "mfc/Wnd.h"
#include "platform/DisplayTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Display.h"
#include "win32/WinUser.h"

using platform::test::DisplayModeRequest;

namespace {

// One reading of the screen through each call a program might use, so that they can be compared
// with one another.
struct Desktop {
    CRect client, window, work;
    int cx = 0, cy = 0;
};

Desktop ReadDesktop()
{
    Desktop d;
    ::GetClientRect(::GetDesktopWindow(), d.client);
    ::GetWindowRect(::GetDesktopWindow(), d.window);
    ::SystemParametersInfo(SPI_GETWORKAREA, 0, &d.work, 0);
    d.cx = ::GetSystemMetrics(SM_CXSCREEN);
    d.cy = ::GetSystemMetrics(SM_CYSCREEN);
    return d;
}

void ExpectDesktopOf(int width, int height)
{
    const Desktop d = ReadDesktop();
    // The work area equals the full desktop as well: no strip is set aside for a taskbar.
    EXPECT_EQ(d.client, CRect(0, 0, width, height));
    EXPECT_EQ(d.window, CRect(0, 0, width, height));
    EXPECT_EQ(d.work, CRect(0, 0, width, height));
    EXPECT_EQ(d.cx, width);
    EXPECT_EQ(d.cy, height);
}

// The fields mask says which members count. A test can therefore put a wrong value in an unmarked
// member to show that it is ignored.
DEVMODE Mode(DWORD fields, DWORD width, DWORD height, DWORD bits = 0)
{
    DEVMODE mode{};
    mode.dmSize = sizeof(mode);
    mode.dmFields = fields;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmBitsPerPel = bits;
    return mode;
}

class DisplaySettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The applied mode is shared by the whole process, so each test begins by dropping
        // whatever was set before it.
        platform::test::ResetDisplayMode();
        // A failed ASSERT in SetUp keeps the test body from running, so a screen of another size
        // gives this one clear message instead of many wrong rectangles.
        ASSERT_EQ(::GetSystemMetrics(SM_CXSCREEN), 1280) << "runs on a 1280 x 1024 offscreen screen (through ctest)";
        ASSERT_EQ(::GetSystemMetrics(SM_CYSCREEN), 1024);
    }
    // Runs even when an ASSERT has left the test early, so an applied mode does not reach the next
    // test.
    void TearDown() override { platform::test::ResetDisplayMode(); }
};

}  // namespace

TEST_F(DisplaySettingsTest, AppliedModeIsTheDesktopUntilTheEmptyCall)
{
    // The same round trip with and without CDS_FULLSCREEN, because both must apply the mode and
    // both must be undone by the empty call.
    for (DWORD flags : {DWORD{0}, DWORD{CDS_FULLSCREEN}}) {
        SCOPED_TRACE(flags);
        DEVMODE mode = Mode(DM_PELSWIDTH | DM_PELSHEIGHT, 1024, 768);
        EXPECT_EQ(ChangeDisplaySettings(&mode, flags), DISP_CHANGE_SUCCESSFUL);
        ExpectDesktopOf(1024, 768);
        SIZE applied{};
        EXPECT_TRUE(platform::test::AppliedDisplayMode(&applied));
        EXPECT_EQ(applied.cx, 1024);
        EXPECT_EQ(applied.cy, 768);

        EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
        ExpectDesktopOf(1280, 1024);
        // A null pointer asks just whether a mode is applied, without wanting its size.
        EXPECT_FALSE(platform::test::AppliedDisplayMode(nullptr));
    }
    const std::vector<DisplayModeRequest> record = platform::test::DisplayModeRequests();
    // Two passes of one applying and one empty call make four. Entries 0 and 1 are the pass with
    // flags 0, and entry 2 is the applying call with CDS_FULLSCREEN.
    ASSERT_EQ(record.size(), 4u);
    EXPECT_TRUE(record[0].hasMode);
    EXPECT_EQ(record[0].fields, static_cast<DWORD>(DM_PELSWIDTH | DM_PELSHEIGHT));
    EXPECT_EQ(record[0].width, 1024u);
    EXPECT_EQ(record[0].height, 768u);
    EXPECT_EQ(record[0].flags, 0u);
    EXPECT_FALSE(record[1].hasMode);
    EXPECT_EQ(record[2].flags, static_cast<DWORD>(CDS_FULLSCREEN));
    for (const DisplayModeRequest &r : record)
        EXPECT_EQ(r.result, DISP_CHANGE_SUCCESSFUL);
}

TEST_F(DisplaySettingsTest, OnlyTheMarkedFieldsChange)
{
    // The height of 1 is not marked, so the screen's own 1024 stays and the desktop becomes 1024 x
    // 1024.
    DEVMODE width = Mode(DM_PELSWIDTH, 1024, 1);
    EXPECT_EQ(ChangeDisplaySettings(&width, 0), DISP_CHANGE_SUCCESSFUL);
    ExpectDesktopOf(1024, 1024);
    // Builds on the mode already applied, not on the screen's own size: the width of 0 is
    // unmarked, so 1024 stays from the request before and the result is 1024 x 600.
    DEVMODE height = Mode(DM_PELSHEIGHT | DM_BITSPERPEL, 0, 600, 32);
    EXPECT_EQ(ChangeDisplaySettings(&height, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    ExpectDesktopOf(1024, 600);
    // The screen's own size is no mode of its own.
    DEVMODE own = Mode(DM_PELSWIDTH | DM_PELSHEIGHT, 1280, 1024);
    EXPECT_EQ(ChangeDisplaySettings(&own, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_FALSE(platform::test::AppliedDisplayMode(nullptr));
}

TEST_F(DisplaySettingsTest, RefusedAndTestRequestsChangeNothing)
{
    struct Case {
        const char *what;
        DEVMODE mode;
        DWORD flags;
        LONG result;
    };
    const DWORD size = DM_PELSWIDTH | DM_PELSHEIGHT;
    // CDS_UPDATEREGISTRY is refused with or without CDS_NORESET, and CDS_NORESET without it is a
    // flag error. Sizes and depths out of range are mode errors. CDS_TEST reports success, yet the
    // desktop must stay as it was.
    const Case cases[] = {
        {"stored default", Mode(size, 1024, 768), CDS_UPDATEREGISTRY, DISP_CHANGE_NOTUPDATED},
        {"stored default, applied later", Mode(size, 1024, 768), CDS_UPDATEREGISTRY | CDS_NORESET,
         DISP_CHANGE_NOTUPDATED},
        {"no reset alone", Mode(size, 1024, 768), CDS_NORESET, DISP_CHANGE_BADFLAGS},
        {"zero width", Mode(size, 0, 768), 0, DISP_CHANGE_BADMODE},
        {"too high", Mode(size, 1024, 20000), 0, DISP_CHANGE_BADMODE},
        {"colour depth", Mode(size | DM_BITSPERPEL, 1024, 768, 12), 0, DISP_CHANGE_BADMODE},
        {"only a test", Mode(size, 1024, 768), CDS_TEST, DISP_CHANGE_SUCCESSFUL},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The call takes a pointer to a mode it may write to, and the table is const, so each case
        // works on a copy.
        DEVMODE mode = c.mode;
        EXPECT_EQ(ChangeDisplaySettings(&mode, c.flags), c.result);
        ExpectDesktopOf(1280, 1024);
    }
    // Refused and test requests are recorded too, one entry for each case.
    EXPECT_EQ(platform::test::DisplayModeRequests().size(), std::size(cases));
}

TEST_F(DisplaySettingsTest, TheNextRequestCanBeMadeToFail)
{
    DEVMODE mode = Mode(DM_PELSWIDTH | DM_PELSHEIGHT, 1024, 768);
    // The failure is used up by one request: the same call right after it succeeds.
    platform::test::FailNextDisplayModeRequest();
    EXPECT_EQ(ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_FAILED);
    ExpectDesktopOf(1280, 1024);
    EXPECT_EQ(ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    ExpectDesktopOf(1024, 768);
    // A failing empty call keeps the applied mode.
    platform::test::FailNextDisplayModeRequest(DISP_CHANGE_RESTART);
    // The failure can carry a chosen code, and the empty call hands back exactly that one.
    EXPECT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_RESTART);
    ExpectDesktopOf(1024, 768);
    const std::vector<DisplayModeRequest> record = platform::test::DisplayModeRequests();
    // The failed request, the applied one and the failed empty call, in that order.
    ASSERT_EQ(record.size(), 3u);
    EXPECT_EQ(record[0].result, DISP_CHANGE_FAILED);
    EXPECT_EQ(record[2].result, DISP_CHANGE_RESTART);
}

namespace {

class CSizeLog : public CWnd {
public:
    CSize last{-1, -1};

protected:
    afx_msg void OnSize(UINT, int cx, int cy) { last = CSize(cx, cy); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSizeLog, CWnd)
    ON_WM_SIZE()
END_MESSAGE_MAP()

}  // namespace

TEST_F(DisplaySettingsTest, MaximisedWindowFollowsTheMode)
{
    CSizeLog wnd;
    // The rectangle to restore to; it has to survive both mode changes below.
    const CRect normal(10, 10, 300, 200);
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "max", WS_POPUP, normal, nullptr, 0));
    wnd.ShowWindow(SW_SHOWMAXIMIZED);
    // Waits for the rectangle instead of reading it once, since a show or restore may settle while
    // messages are pumped. It returns false if that takes longer than the limit of 2000.
    const auto rectIs = [&](const CRect &want) {
        return platform::test::PumpUntil(
            [&] {
                CRect now;
                wnd.GetWindowRect(now);
                return now == want;
            },
            2000);
    };
    ASSERT_TRUE(rectIs(CRect(0, 0, 1280, 1024)));
    ASSERT_TRUE(::IsZoomed(wnd.GetSafeHwnd()));

    DEVMODE mode = Mode(DM_PELSWIDTH | DM_PELSHEIGHT, 1024, 768);
    ASSERT_EQ(ChangeDisplaySettings(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    CRect during;
    wnd.GetWindowRect(during);
    // Read without pumping, so the window must already have its new size when
    // ChangeDisplaySettings returns. A program that lays itself out right after the call depends
    // on this.
    EXPECT_EQ(during, CRect(0, 0, 1024, 768));
    EXPECT_EQ(wnd.last, CSize(1024, 768));
    EXPECT_TRUE(::IsZoomed(wnd.GetSafeHwnd()));
    // Events arriving later must not put the old size back.
    platform::test::PumpFor(50);
    EXPECT_TRUE(rectIs(CRect(0, 0, 1024, 768)));

    // Restored and maximised again while the mode holds.
    wnd.ShowWindow(SW_RESTORE);
    // Restoring gives the rectangle from before the window was maximised, unchanged by the smaller
    // mode.
    EXPECT_TRUE(rectIs(normal));
    EXPECT_FALSE(::IsZoomed(wnd.GetSafeHwnd()));
    wnd.ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(rectIs(CRect(0, 0, 1024, 768)));
    EXPECT_TRUE(::IsZoomed(wnd.GetSafeHwnd()));

    ASSERT_EQ(ChangeDisplaySettings(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    // Leaving the mode makes the still maximised window grow back to the full screen.
    EXPECT_TRUE(rectIs(CRect(0, 0, 1280, 1024)));
    EXPECT_TRUE(::IsZoomed(wnd.GetSafeHwnd()));
    EXPECT_EQ(wnd.last, CSize(1280, 1024));
    wnd.ShowWindow(SW_RESTORE);
    EXPECT_TRUE(rectIs(normal));
    wnd.DestroyWindow();
}
