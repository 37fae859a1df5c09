// The proxy settings dialog: what it shows for each kind of record, the
// SOCKS5 / SOCKS4 pair and the boxes they enable, its buttons' frames, and
// what finishing or cancelling leaves in the record.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "DlgProxy.h"
#include "DlgSite.h"
#include "FrameFixture.h"
#include "HallConfig.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// One flag for each of the four input boxes, in the order EnabledBoxes fills them. The defaulted
// comparison covers all four, so a single EXPECT_EQ checks a whole row such as {true, true, false,
// false}, address and port without the login.
struct Enabled {
    bool address, port, user, password;
    bool operator==(const Enabled &) const = default;
};

// Asks the live controls, so it has to run inside a RunProxy script while the dialog's window
// exists.
Enabled EnabledBoxes(HWND dlg)
{
    // The comparison turns the BOOL into a bool; the braced return below would reject an int as
    // narrowing.
    auto on = [dlg](int id) { return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != FALSE; };
    return {on(CDlgProxy::IDC_PROXY_ADDRESS), on(CDlgProxy::IDC_PROXY_PORT), on(CDlgProxy::IDC_PROXY_USER),
            on(CDlgProxy::IDC_PROXY_PASSWORD)};
}

bool Checked(HWND dlg, int id) { return ::SendMessage(::GetDlgItem(dlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Fills the address, port and login whatever the type, so a record of type 0 still carries values
// that a test can look for in the boxes.
SiteData Record(DWORD type)
{
    SiteData site;
    site.proxyType = type;
    // The first octet sits in the high byte, as IPM_GETADDRESS packs it, so tests compare the
    // number directly.
    site.proxyIp = 0xC0A80102;  // 192.168.1.2
    site.proxyPort = 1080;
    site.proxyUser = "player";
    site.proxyPassword = "secret";
    return site;
}

// Runs the dialog over `site` with `script` inside its modal loop.
INT_PTR RunProxy(CDlgProxy &dlg, const std::function<void(HWND)> &script)
{
    // Queued before DoModal, which blocks until the dialog ends. Capturing by reference holds
    // because `script` outlives that call.
    platform::test::RunInNextModal([&](HWND h) {
        script(h);
        // A script that finished or cancelled may already have destroyed the window. Otherwise the
        // posted close ends the loop, so a script that only looks need not close anything.
        if (::IsWindow(h))
            ::PostMessage(h, WM_CLOSE, 0, 0);
    });
    return dlg.DoModal();
}

// The installed skin 1 as the hall configuration for as long as it lives.
class WithSkin1 {
public:
    // The file is written before HallConfig is given its name, and the previous global is kept for
    // the destructor to put back.
    WithSkin1()
        : path_(std::string(std::getenv("HALL_PROGRAM_DIR") ? std::getenv("HALL_PROGRAM_DIR") : ".") + "/" + name_)
    {
        frame_fixture::WriteText(path_, "[GeneralInfo]\r\nDefaultFace=1\r\n");
        config_ = new HallConfig(name_.c_str());
        old_ = g_pHallConfig;
        g_pHallConfig = config_;
    }
    ~WithSkin1()
    {
        // The global is restored before the delete, so it does not point at a destroyed
        // configuration.
        g_pHallConfig = old_;
        delete config_;
        std::remove(path_.c_str());
    }

private:
    // Tests run as parallel processes sharing the program folder.
    const std::string name_ = "DlgProxyTest-" + std::to_string(::getpid()) + ".ini";
    // Built from name_ and so declared after it: members initialise in declaration order, whatever
    // the initialiser list says.
    const std::string path_;
    HallConfig *config_ = nullptr;
    HallConfig *old_ = nullptr;
};

TEST(DlgProxy, ItsButtonsShowThePressedAndDisabledFramesSwapped)
{
    frame_fixture::InProgramFolder inProgram;
    // Declared before the dialog so that the configuration is in place when the dialog is built
    // and is still there when it is destroyed.
    WithSkin1 skin;
    SiteData site = Record(2);
    CDlgProxy dlg(&site, nullptr);
    const struct {
        DWORD state;
        int frame;
    } cases[] = {
        {0, 0},
        {OWS_HOVER, 1},
        {OWS_HOVER | OWS_PRESSED, 3},
        {OWS_DISABLED, 2},
    };
    const DWORD all = OWS_HOVER | OWS_PRESSED | OWS_DISABLED;
    // A failing ASSERT_TRUE leaves just this lambda; RunProxy still closes the dialog and the test
    // goes on to the plain button.
    RunProxy(dlg, [&](HWND) {
        for (SwappedFrameButton *button : {&dlg.GetFinishBtn(), &dlg.GetCancelBtn()}) {
            ASSERT_TRUE(button->IsLoaded());
            for (const auto &c : cases) {
                // States add up, so the previous row is cleared first. Without this the disabled
                // row would still carry hover and pressed from the row before it.
                button->RemoveState(all);
                button->AddState(c.state);
                EXPECT_EQ(button->GetFrame(), c.frame) << button->GetID() << " state " << c.state;
            }
            button->RemoveState(all);
        }
    });
    // The other dialogs' buttons keep the plain order.
    ZWndButton plain;
    // The same two bits that gave frame 3 on the dialog's buttons give 2 here.
    plain.AddState(OWS_HOVER | OWS_PRESSED);
    EXPECT_EQ(plain.GetFrame(), 2);
}

TEST(DlgProxy, OpensWithTheRecordsTypeAndItsBoxes)
{
    frame_fixture::InProgramFolder inProgram;
    // Type 0 ticks neither box and greys everything, 1 is SOCKS4 with address and port, and 2 is
    // SOCKS5, which adds user and password.
    const struct {
        DWORD type;
        bool socks5, socks4;
        Enabled enabled;
    } cases[] = {
        {0, false, false, {false, false, false, false}},
        {1, false, true, {true, true, false, false}},
        {2, true, false, {true, true, true, true}},
    };
    for (const auto &c : cases) {
        SiteData site = Record(c.type);
        CDlgProxy dlg(&site, nullptr);
        // Results are copied out of the script because the controls are gone once RunProxy
        // returns.
        bool s5 = false, s4 = false;
        Enabled en{};
        DWORD address = 0;
        std::string port, user;
        RunProxy(dlg, [&](HWND h) {
            s5 = Checked(h, CDlgProxy::IDC_PROXY_SOCKS5);
            s4 = Checked(h, CDlgProxy::IDC_PROXY_SOCKS4);
            en = EnabledBoxes(h);
            ::SendMessage(::GetDlgItem(h, CDlgProxy::IDC_PROXY_ADDRESS), IPM_GETADDRESS, 0,
                          reinterpret_cast<LPARAM>(&address));
            char text[64] = {};
            ::GetWindowText(::GetDlgItem(h, CDlgProxy::IDC_PROXY_PORT), text, sizeof text);
            // Copied at once, since the same buffer is reused for the user name.
            port = text;
            ::GetWindowText(::GetDlgItem(h, CDlgProxy::IDC_PROXY_USER), text, sizeof text);
            user = text;
            RECT r{};
            ::GetClientRect(h, &r);
            // A client rectangle starts at 0,0, so right and bottom are the width and height.
            EXPECT_EQ(r.right, 329);
            EXPECT_EQ(r.bottom, 234);
            char title[64] = {};
            ::GetWindowText(h, title, sizeof title);
            EXPECT_STREQ(title, "设置代理");
        });
        EXPECT_EQ(s5, c.socks5) << c.type;
        EXPECT_EQ(s4, c.socks4) << c.type;
        EXPECT_EQ(en, c.enabled) << c.type;
        // These do not depend on the row: even with type 0 the greyed boxes show the record's
        // values.
        EXPECT_EQ(address, 0xC0A80102u);
        EXPECT_EQ(port, "1080");
        EXPECT_EQ(user, "player");
    }
}

TEST(DlgProxy, TheCheckBoxesActAsAPairAndFinishingWithNeitherClearsTheRecord)
{
    frame_fixture::InProgramFolder inProgram;
    SiteData site = Record(1);
    CDlgProxy dlg(&site, nullptr);
    Enabled afterSocks5{}, afterUncheck{};
    // Starts true, so the expected false has to come from the script.
    bool socks4AfterSocks5 = true;
    const INT_PTR result = RunProxy(dlg, [&](HWND h) {
        platform::test::ClickControl(h, CDlgProxy::IDC_PROXY_SOCKS5);
        socks4AfterSocks5 = Checked(h, CDlgProxy::IDC_PROXY_SOCKS4);
        afterSocks5 = EnabledBoxes(h);
        // The second click unticks SOCKS5, and SOCKS4 does not come back, which leaves neither
        // chosen for the finish.
        platform::test::ClickControl(h, CDlgProxy::IDC_PROXY_SOCKS5);
        afterUncheck = EnabledBoxes(h);
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgProxy::BTN_FINISH, ZBTN_CLICK);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_FALSE(socks4AfterSocks5);
    EXPECT_EQ(afterSocks5, (Enabled{true, true, true, true}));
    EXPECT_EQ(afterUncheck, (Enabled{false, false, false, false}));
    // `site` still holds the values of Record(1), so the zeros and empty strings below show that
    // GetProxy overwrites them.
    dlg.GetProxy(site);
    EXPECT_EQ(site.proxyType, 0u);
    EXPECT_EQ(site.proxyIp, 0u);
    EXPECT_EQ(site.proxyPort, 0);
    EXPECT_TRUE(site.proxyUser.IsEmpty());
    EXPECT_TRUE(site.proxyPassword.IsEmpty());
}

TEST(DlgProxy, FinishingTakesWhatWasTyped)
{
    frame_fixture::InProgramFolder inProgram;
    const struct {
        int click;  // the check box clicked first
        DWORD type;
    } cases[] = {{CDlgProxy::IDC_PROXY_SOCKS5, 2}, {CDlgProxy::IDC_PROXY_SOCKS4, 1}};
    for (const auto &c : cases) {
        SiteData site;
        CDlgProxy dlg(&site, nullptr);
        Enabled en{};
        const INT_PTR result = RunProxy(dlg, [&](HWND h) {
            // Clicked before anything is typed, so the boxes this choice enables are ready for
            // input.
            platform::test::ClickControl(h, c.click);
            en = EnabledBoxes(h);
            ::SendMessage(::GetDlgItem(h, CDlgProxy::IDC_PROXY_ADDRESS), IPM_SETADDRESS, 0, MAKEIPADDRESS(10, 1, 2, 3));
            platform::test::TypeInto(::GetDlgItem(h, CDlgProxy::IDC_PROXY_PORT), "1081");
            // SOCKS4 leaves user and password disabled, so nothing is typed there and both are
            // expected empty afterwards.
            if (c.type == 2) {
                platform::test::TypeInto(::GetDlgItem(h, CDlgProxy::IDC_PROXY_USER), "玩家");
                platform::test::TypeInto(::GetDlgItem(h, CDlgProxy::IDC_PROXY_PASSWORD), "pw");
            }
            ::SendMessage(h, WM_BTN_NOTIFY, CDlgProxy::BTN_FINISH, ZBTN_CLICK);
        });
        EXPECT_EQ(result, IDOK);
        EXPECT_EQ(en, (Enabled{true, true, c.type == 2, c.type == 2}));
        dlg.GetProxy(site);
        EXPECT_EQ(site.proxyType, c.type);
        // 10, 1, 2, 3 packed high byte first: 0A 01 02 03.
        EXPECT_EQ(site.proxyIp, 0x0A010203u);
        EXPECT_EQ(site.proxyPort, 1081);
        EXPECT_EQ(std::string(site.proxyUser), c.type == 2 ? "玩家" : "");
        EXPECT_EQ(std::string(site.proxyPassword), c.type == 2 ? "pw" : "");
    }
}

TEST(DlgProxy, APortThatIsNotANumberKeepsTheDialogOpen)
{
    frame_fixture::InProgramFolder inProgram;
    SiteData site = Record(1);
    CDlgProxy dlg(&site, nullptr);
    bool open = false;
    RunProxy(dlg, [&](HWND h) {
        // The box takes digits only when typed; set the text behind it.
        ::SetWindowText(::GetDlgItem(h, CDlgProxy::IDC_PROXY_PORT), "80x");
        // Queued before the finish is sent: a message box raised while handling it would hold up
        // SendMessage until answered.
        platform::test::AnswerNextMessageBox(IDOK);
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgProxy::BTN_FINISH, ZBTN_CLICK);
        // Gives a close that was merely posted time to take effect before the window is looked at.
        platform::test::PumpFor(20);
        open = ::IsWindow(h) && ::IsWindowVisible(h);
    });
    EXPECT_TRUE(open);
}

TEST(DlgProxy, EnterAndEscapeDoNothingAndCancelKeepsTheCallersRecord)
{
    frame_fixture::InProgramFolder inProgram;
    // The site dialog holds the record and opens the proxy dialog over it.
    SiteData site = Record(2);
    CDlgSite owner(&site, nullptr);
    bool open = false;
    std::string userOnReopening;
    bool socks4OnReopening = false;
    // Two modal loops nest here. The outer script runs in the site dialog, and each inner one is
    // queued before the BTN_PROXY click that opens the proxy dialog it drives.
    platform::test::RunInNextModal([&](HWND h) {
        platform::test::RunInNextModal([&](HWND proxy) {
            platform::test::PressKey(proxy, VK_RETURN);
            platform::test::PressKey(proxy, VK_ESCAPE);
            platform::test::PumpFor(20);
            // Had either key ended the dialog, the window would be gone by now.
            open = ::IsWindow(proxy) != FALSE;
            // Typed and switched to SOCKS4 (which reads the boxes), then cancelled.
            platform::test::TypeInto(::GetDlgItem(proxy, CDlgProxy::IDC_PROXY_USER), "other");
            platform::test::ClickControl(proxy, CDlgProxy::IDC_PROXY_SOCKS4);
            ::SendMessage(proxy, WM_BTN_NOTIFY, CDlgProxy::BTN_CANCEL, ZBTN_CLICK);
        });
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgSite::BTN_PROXY, ZBTN_CLICK);
        // The proxy dialog keeps what was typed for its next opening.
        platform::test::RunInNextModal([&](HWND proxy) {
            char text[64] = {};
            ::GetWindowText(::GetDlgItem(proxy, CDlgProxy::IDC_PROXY_USER), text, sizeof text);
            userOnReopening = text;
            // Type 2 opens with SOCKS5 ticked, so a ticked SOCKS4 here can only be left over from
            // the cancelled visit.
            socks4OnReopening = Checked(proxy, CDlgProxy::IDC_PROXY_SOCKS4);
            ::SendMessage(proxy, WM_BTN_NOTIFY, CDlgProxy::BTN_CANCEL, ZBTN_CLICK);
        });
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgSite::BTN_PROXY, ZBTN_CLICK);
        ::PostMessage(h, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(owner.DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
    ASSERT_NE(owner.GetProxyDlg(), nullptr);
    EXPECT_EQ(userOnReopening, "other");
    EXPECT_TRUE(socks4OnReopening);
    // A fresh record, so what is checked below comes from the site dialog: still type 2 and
    // "player", not the 1 and "other" chosen before cancelling.
    SiteData held;
    owner.GetSiteData(held);
    EXPECT_EQ(held.proxyType, 2u);
    EXPECT_EQ(held.proxyIp, 0xC0A80102u);
    EXPECT_EQ(held.proxyPort, 1080);
    EXPECT_EQ(std::string(held.proxyUser), "player");
    EXPECT_EQ(std::string(held.proxyPassword), "secret");
}

}  // namespace
