// Timers: WM_TIMER with the id, replacement, killing, the callback form and
// timers going with their window.
#include <gtest/gtest.h>

#include <map>

#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

class CTicker : public CWnd {
public:
    std::map<UINT_PTR, int> ticks;
    // Id of the timer that the handler kills on its first tick. The default 0 matches none of the
    // window timers set here.
    UINT_PTR stopAfterOne = 0;

protected:
    afx_msg void OnTimer(UINT_PTR id)
    {
        ++ticks[id];
        if (id == stopAfterOne)
            KillTimer(id);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTicker, CWnd)
    ON_WM_TIMER()
END_MESSAGE_MAP()

bool Make(CWnd &wnd) { return wnd.CreateEx(0, nullptr, "t", WS_POPUP, CRect(0, 0, 5, 5), nullptr, 0); }

// The callback is a plain function with no pointer to a test, so it reports through globals. A
// test resets the count before it waits on it.
int g_procTicks = 0;
HWND g_procWindow = nullptr;
void CALLBACK CountTicks(HWND hWnd, UINT message, UINT_PTR, DWORD)
{
    if (message == WM_TIMER)
        ++g_procTicks;
    g_procWindow = hWnd;
}

}  // namespace

TEST(TimerTest, TimersFireWithTheirIdAndStopWhenKilled)
{
    CTicker wnd;
    ASSERT_TRUE(Make(wnd));
    EXPECT_EQ(wnd.SetTimer(1, 10, nullptr), 1u);
    EXPECT_EQ(wnd.SetTimer(2, 10, nullptr), 2u);
    // Set before the first pump, so timer 2 cannot tick while the handler would still let it live.
    wnd.stopAfterOne = 2;
    // Timer 2 has the same 10 ms period, so waiting for three ticks of timer 1 gives it time to
    // fire again if the kill had not worked.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return wnd.ticks[1] >= 3; }, 5000));
    EXPECT_EQ(wnd.ticks[2], 1) << "killed in its own handler";
    EXPECT_TRUE(wnd.KillTimer(1));
    EXPECT_FALSE(wnd.KillTimer(1)) << "already gone";
    const int after = wnd.ticks[1];
    // 60 ms is six periods of the killed timer.
    platform::test::PumpFor(60);
    EXPECT_EQ(wnd.ticks[1], after);
}

TEST(TimerTest, SettingTheSameIdAgainReplacesTheTimer)
{
    CTicker wnd;
    ASSERT_TRUE(Make(wnd));
    wnd.SetTimer(5, 10, nullptr);
    wnd.SetTimer(5, 100000, nullptr);  // replaced by a long one: no more ticks soon
    // 80 ms would hold several ticks of the first 10 ms timer, so a count of 0 shows it was
    // dropped.
    platform::test::PumpFor(80);
    EXPECT_EQ(wnd.ticks[5], 0);
    wnd.SetTimer(5, 10, nullptr);
    EXPECT_TRUE(platform::test::PumpUntil([&] { return wnd.ticks[5] >= 1; }, 5000));
}

TEST(TimerTest, CallbackFormAndWindowlessTimers)
{
    CTicker wnd;
    ASSERT_TRUE(Make(wnd));
    g_procTicks = 0;
    wnd.SetTimer(9, 10, CountTicks);
    EXPECT_TRUE(platform::test::PumpUntil([] { return g_procTicks >= 2; }, 5000));
    EXPECT_EQ(wnd.ticks[9], 0) << "the callback gets the tick, not the window";
    EXPECT_EQ(g_procWindow, wnd.m_hWnd);
    wnd.KillTimer(9);

    g_procTicks = 0;
    // Without a window the passed id 0 names nothing; the returned id is the one KillTimer needs.
    const UINT_PTR id = ::SetTimer(nullptr, 0, 10, CountTicks);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(platform::test::PumpUntil([] { return g_procTicks >= 1; }, 5000));
    EXPECT_TRUE(::KillTimer(nullptr, id));
}

TEST(TimerTest, TimersDieWithTheirWindow)
{
    auto wnd = std::make_unique<CTicker>();
    ASSERT_TRUE(Make(*wnd));
    // Copied now, because the kill below needs the old handle after the window is destroyed.
    HWND h = wnd->m_hWnd;
    wnd->SetTimer(1, 10, nullptr);
    wnd->DestroyWindow();
    EXPECT_FALSE(::KillTimer(h, 1));
    wnd.reset();
    platform::test::PumpFor(50);  // a stale tick must not reach the freed object
    SUCCEED();
}
