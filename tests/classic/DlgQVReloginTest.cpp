// CDlgQVRelogin: the portal's login page in the dialog; an https "gamelogin"
// address on the portal host is caught (kept, state 10, IDOK), any other
// address is only shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DlgQVRelogin.h"
#include "HallConfig.h"
#include "StateWindow.h"
#include "TlsReplyServer.h"
#include "com/ComPtr.h"
#include "com/EventSink.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// The browser's NavigateComplete2 as the control fires it: no frame, the
// address as a string.
void Complete(CDlgQVRelogin &dlg, const char *url)
{
    // The arguments stand in the event's own parameter order: args[0], the frame, stays VT_EMPTY
    // and args[1] is the address.
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[1].vt = VT_BSTR;
    // copy() hands over a separate string, as the temporary _bstr_t frees its own at the end of
    // this statement. VariantClear releases the copy after the event.
    args[1].bstrVal = _bstr_t(url).copy();
    dlg.DispatchEvent(CDlgQVRelogin::IDC_WEB, DISPID_NAVIGATECOMPLETE2, args, 2);
    VariantClear(&args[1]);
}

// Points the global configuration at the fixture's own and supplies a main window that records the
// states it receives.
class DlgQVReloginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_old = g_pHallConfig;
        g_pHallConfig = &m_config;
        std::snprintf(m_config.LOGIN_QVSERVER, sizeof m_config.LOGIN_QVSERVER, "qv.example:8443");
        std::snprintf(m_config.URL_QVLOGIN, sizeof m_config.URL_QVLOGIN, "qvlogin.aspx");
        // A failure here skips the test body, but TearDown still runs and restores the global.
        ASSERT_TRUE(m_main.CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    }
    void TearDown() override
    {
        m_main.DestroyWindow();
        // Restored before the fixture, and m_config with it, is destroyed.
        g_pHallConfig = m_old;
    }

    HallConfig m_config{"no-such-reslist.ini"};
    HallConfig *m_old = nullptr;
    StateWindow m_main;
};

// Near misses: the login page itself, http instead of https, another host, a host that merely
// begins with the portal's, and the portal without its port. The host has to match whole, port
// included.
const char *const kIgnored[] = {
    "about:blank",
    "https://qv.example:8443/qvlogin.aspx",
    "http://qv.example:8443/gamelogin.aspx?ticket=t1",
    "https://evil.example/gamelogin.aspx?ticket=t1",
    "https://qv.example:8443.evil/gamelogin.aspx?ticket=t1",
    "https://qv.example/gamelogin.aspx?ticket=t1",
};

}  // namespace

TEST_F(DlgQVReloginTest, CatchesTheHttpsGameLoginAddressOnThePortalHost)
{
    EXPECT_EQ(CDlgQVRelogin::GetLoginPageUrl().Str(), "https://qv.example:8443/qvlogin.aspx");
    CDlgQVRelogin dlg(&m_main);
    std::vector<bool> openAfter;
    RECT placed{};
    std::string asked;
    platform::test::RunInNextModal([&](HWND dialog) {
        ::GetWindowRect(dialog, &placed);
        // Read before the first event is fired, so it is the page the dialog asked for by itself.
        asked = dlg.m_web.GetLocationURL().Str();
        for (const char *url : kIgnored) {
            Complete(dlg, url);
            // Lets a posted end of the dialog take effect, so a wrongly caught address shows up as
            // a closed window.
            platform::test::PumpFor(10);
            openAfter.push_back(::IsWindow(dialog) && ::IsWindowVisible(dialog));
        }
        Complete(dlg, "https://qv.example:8443/gamelogin.aspx?ticket=t2");
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(openAfter, std::vector<bool>(std::size(kIgnored), true));
    EXPECT_EQ(placed.right - placed.left, CDlgQVRelogin::WIDTH);
    EXPECT_EQ(placed.bottom - placed.top, CDlgQVRelogin::HEIGHT);
    EXPECT_EQ(asked, "https://qv.example:8443/qvlogin.aspx");
    EXPECT_STREQ(m_config.gameloginUrl, "https://qv.example:8443/gamelogin.aspx?ticket=t2");
    // The state may arrive after DoModal has returned, hence the wait.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !m_main.states.empty(); }, 5000));
    // Comparing the whole list also shows that the ignored addresses reported no state.
    EXPECT_EQ(m_main.states, std::vector<WPARAM>{10});
}

TEST_F(DlgQVReloginTest, OtherAddressesLeaveNothingCaught)
{
    CDlgQVRelogin dlg(&m_main);
    platform::test::RunInNextModal([&](HWND) {
        for (const char *url : kIgnored)
            Complete(dlg, url);
        // An address the hall could keep only cut.
        Complete(dlg, ("https://qv.example:8443/gamelogin.aspx?ticket=" + std::string(200, 't')).c_str());
        // None of the addresses ends the dialog, so the script has to. The last one, 246
        // characters long, must leave gameloginUrl empty rather than shortened.
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(m_config.gameloginUrl, "");
    // An absence can only be checked after giving a late message time to arrive.
    platform::test::PumpFor(50);
    EXPECT_TRUE(m_main.states.empty());
}

TEST_F(DlgQVReloginTest, WithoutAPortalHostThereIsNoPage)
{
    // Empties the host set in SetUp. The address fired below is the one caught in the first test,
    // so the missing host alone makes the difference.
    m_config.LOGIN_QVSERVER[0] = '\0';
    EXPECT_TRUE(CDlgQVRelogin::GetLoginPageUrl().IsEmpty());
    CDlgQVRelogin dlg(&m_main);
    platform::test::RunInNextModal([&](HWND) {
        Complete(dlg, "https://qv.example:8443/gamelogin.aspx?ticket=t2");
        dlg.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_STREQ(m_config.gameloginUrl, "");
}

// The real page: the portal's login page (served over https, its certificate
// in the trust file) moves on to the "gamelogin" address, which the browser's
// NavigateComplete2 brings to the dialog.
TEST_F(DlgQVReloginTest, ThePortalsPageLeadsToTheCaughtAddress)
{
    halltest::TlsReplyServer portal([](const std::string &line) {
        // rfind from position 0 is a prefix test on the request line. The relative refresh target
        // resolves against the portal, keeping https, host and port.
        if (line.rfind("GET /qvlogin.aspx", 0) == 0)
            return halltest::TlsReply{200,
                                      "<html><head><meta http-equiv=\"refresh\" "
                                      "content=\"0;url=/gamelogin.aspx?ticket=t9\"></head><body>login</body></html>",
                                      false, "text/html"};
        // Answers the gamelogin request too, so that navigation can complete and fire its event.
        return halltest::TlsReply{200, "<html><body>ok</body></html>", false, "text/html"};
    });
    ASSERT_TRUE(portal.Ok());
    std::snprintf(m_config.LOGIN_QVSERVER, sizeof m_config.LOGIN_QVSERVER, "%s", portal.Host().c_str());
    // No script drives this dialog; it ends when the real page load is caught, which may take
    // longer. The bound goes back to 5000 before the checks, so a failing one cannot leave it
    // raised.
    platform::test::SetModalSafetyBound(30000);
    CDlgQVRelogin dlg(&m_main);
    const INT_PTR result = dlg.DoModal();
    platform::test::SetModalSafetyBound(5000);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(std::string(m_config.gameloginUrl), "https://" + portal.Host() + "/gamelogin.aspx?ticket=t9");
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !m_main.states.empty(); }, 5000));
    EXPECT_EQ(m_main.states, std::vector<WPARAM>{10});
}
