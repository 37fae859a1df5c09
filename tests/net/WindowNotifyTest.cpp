// Without a sink the client posts to its real window: the notifications
// arrive through the window's message queue on the UI thread.
#include <gtest/gtest.h>

#include <vector>

#include "Harness.h"
#include "Linkhaven25/MainServerClient.h"
#include "Linkhaven25/NetSettings.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

constexpr UINT kNotify = WM_USER + 12;

// Keeps the wParam of each kNotify message in arrival order and passes other messages on to CWnd.
class NotifyWnd : public CWnd {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kNotify) {
            codes.push_back(wParam);
            // lParam is read as text for this code only; the pointer is stored, not a copy of the
            // text.
            if (wParam == Wirefold2::MSC_LOGIN_FAIL)
                failText = reinterpret_cast<const char *>(lParam);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    bool Got(WPARAM code) const
    {
        for (WPARAM c : codes)
            if (c == code)
                return true;
        return false;
    }
    std::vector<WPARAM> codes;
    const char *failText = nullptr;
};

TEST(WindowNotify, NotificationsArriveAtTheBoundWindow)
{
    setenv("WIREFOLD2_QUIET", "1", 1);
    // A sink still set in this process would keep the notifications from reaching the window.
    Wirefold2::SetNotifySink(nullptr);
    nettest::ServerProcess server({"--quiet"}, nettest::kFastHashes);
    ASSERT_TRUE(server.Ok());
    NotifyWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, nullptr, "notify", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    {
        // The inner scope ends the client before its window is destroyed below.
        Wirefold2::MainServerClient c(wnd.GetSafeHwnd(), kNotify);
        const sockaddr_in a = server.Address();
        ASSERT_EQ(0, c.Init(nullptr, &a, Wirefold2::PROXY_NONE, nullptr, nullptr, nullptr));
        // Posted messages are handled only while this thread pumps, so the test waits here for the
        // code, up to 5 seconds, before it logs in.
        EXPECT_TRUE(platform::test::PumpUntil([&] { return wnd.Got(Wirefold2::MSC_CONNECTED); }, 5000));
        c.Login_nonencode(1979, "player1", "nope", 0);
        ASSERT_TRUE(platform::test::PumpUntil([&] { return wnd.Got(Wirefold2::MSC_LOGIN_FAIL); }, 5000));
        EXPECT_EQ(c.GetMsgText(), wnd.failText);
        c.Release();
        c.Wait_Release();
    }
    wnd.DestroyWindow();
}

}  // namespace
