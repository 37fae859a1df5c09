// The site chooser: the server list from the configuration, the site page,
// connecting with a stand-in resolver (by button and by double click), no
// selection, an entry without any address, and the proxy dialog it opens.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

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

// Tests run as parallel processes sharing the program folder: one settings
// file per process.
const std::string kIniNameText = "DlgSiteTest-" + std::to_string(::getpid()) + ".ini";
// This points into kIniNameText's buffer. Variables of one source file are initialized in the
// order they are defined, so the string has to stay above this line, and it is const so that the
// buffer does not move.
const char *const kIniName = kIniNameText.c_str();

// The tests' expected numbers come from here: DefaultSort and URL_LOGINWEB reappear in the page
// address, and the ports and ServerIP values in the connection record. Server2 has an empty
// ServerIP, and its name does not resolve either, which makes it the entry without an address.
const char kIni[] =
    "[GeneralInfo]\r\nServerCount=3\r\nDefaultSort=7\r\nDefaultFace=1\r\n"
    "urlGameClient=http://127.0.0.1:9/page?s=%d&p=%d&u=%d&k=%s\r\nURL_LOGINWEB=19\r\n"
    "[Server0]\r\nServerCName=电信一区\r\nServerEName=one.example\r\nServerIP=10.0.0.1\r\nServerPort=7100\r\n"
    "[Server1]\r\nServerCName=网通二区\r\nServerEName=two.example\r\nServerIP=10.0.0.2\r\nServerPort=7200\r\n"
    "[Server2]\r\nServerCName=无地址\r\nServerEName=none.example\r\nServerIP=\r\nServerPort=7300\r\n";

// "one.example" and "two.example" resolve, nothing else does.
bool FakeResolve(const char *host, DWORD &ip)
{
    // Addresses are numbers with the first part in the highest byte, so 0x01020304 is 1.2.3.4.
    // They differ from the ServerIP values, which lets a test tell a resolved address from a
    // configured one. On failure ip is left untouched.
    if (std::string(host) == "one.example") {
        ip = 0x01020304;
        return true;
    }
    if (std::string(host) == "two.example") {
        ip = 0x05060708;
        return true;
    }
    return false;
}

class DlgSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *dir = std::getenv("HALL_PROGRAM_DIR");
        m_path = std::string(dir ? dir : ".") + "/" + kIniName;
        // The file has to exist before HallConfig is constructed from its name two lines below.
        frame_fixture::WriteText(m_path, kIni);
        m_old = g_pHallConfig;
        m_cfg = new HallConfig(kIniName);
        // Choosing server 1 instead of the first makes the preselection visible: a dialog that
        // simply marked row 0 would fail.
        m_cfg->SelectServer(1);
        g_pHallConfig = m_cfg;
        SetHallResolver(FakeResolve);
    }
    void TearDown() override
    {
        SetHallResolver(nullptr);
        // The global pointer is restored before the object is deleted, so it does not point at
        // freed memory.
        g_pHallConfig = m_old;
        delete m_cfg;
        std::remove(m_path.c_str());
    }

    // Sets the hook, then runs the dialog. A script that leaves the window open is followed by a
    // posted WM_CLOSE, so DoModal returns in that case too.
    INT_PTR RunSite(CDlgSite &dlg, const std::function<void(HWND)> &script)
    {
        platform::test::RunInNextModal([&](HWND h) {
            script(h);
            if (::IsWindow(h))
                ::PostMessage(h, WM_CLOSE, 0, 0);
        });
        return dlg.DoModal();
    }

    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // covers both.
    frame_fixture::InProgramFolder m_inProgram;
    std::string m_path;
    HallConfig *m_old = nullptr;
    HallConfig *m_cfg = nullptr;
};

TEST_F(DlgSiteTest, ListsTheServersSelectsTheCurrentOneAndShowsTheSitePage)
{
    SiteData site;
    CDlgSite dlg(&site, nullptr);
    int count = 0, selected = -1;
    std::string first, second, url;
    RECT web{}, client{};
    RunSite(dlg, [&](HWND h) {
        // List and browser are read inside the script and checked after it, because these controls
        // live as long as the dialog's window does.
        count = dlg.m_listServer.GetItemCount();
        first = std::string(dlg.m_listServer.GetItemText(0, 0));
        second = std::string(dlg.m_listServer.GetItemText(1, 0));
        selected = dlg.m_listServer.GetNextItem(-1, LVNI_SELECTED);
        url = std::string(dlg.m_web.GetLocationURL());
        // The RECT serves as a plain holder of four numbers: its right and bottom are the width
        // and height. The 281 checked below is thus a width, and the browser ends at x = 8 + 281 =
        // 289.
        web = RECT{dlg.m_web.GetLeft(), dlg.m_web.GetTop(), dlg.m_web.GetWidth(), dlg.m_web.GetHeight()};
        ::GetClientRect(h, &client);
        platform::test::PumpFor(150);
        ::UpdateWindow(h);
        platform::test::PumpFor(30);
        EXPECT_TRUE(platform::test::GrabWindow(h, frame_fixture::ScreenshotPath("ClassicDlgSite").c_str()));
    });
    EXPECT_EQ(count, 3);
    EXPECT_EQ(first, "电信一区");
    EXPECT_EQ(second, "网通二区");
    EXPECT_EQ(selected, 1);
    // The template's placeholders are filled with DefaultSort = 7, URL_LOGINWEB = 19, 0 for the
    // user and an empty key.
    EXPECT_EQ(url, "http://127.0.0.1:9/page?s=7&p=19&u=0&k=");
    EXPECT_EQ(web.left, 8);
    EXPECT_EQ(web.top, 29);
    EXPECT_EQ(web.right, 281);
    EXPECT_EQ(web.bottom, 227);
    EXPECT_EQ(client.right, 474);
    EXPECT_EQ(client.bottom, 309);
}

TEST_F(DlgSiteTest, ConnectResolvesTheChosenServerByButtonOrDoubleClick)
{
    for (bool doubleClick : {false, true}) {
        SiteData site;
        CDlgSite dlg(&site, nullptr);
        const INT_PTR result = RunSite(dlg, [&](HWND h) {
            // Row 1 is the preselected one, so moving to row 0 shows that the user's choice is
            // what gets connected. A list view keeps its selection mark apart from the selected
            // state, so both are set, as a real click would do.
            dlg.m_listServer.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
            dlg.m_listServer.SetSelectionMark(0);
            if (doubleClick) {
                // A list view reports a double click to its parent as WM_NOTIFY with NM_DBLCLK.
                // The script sends that notification itself instead of simulating the mouse.
                NMHDR hdr{dlg.m_listServer.m_hWnd, CDlgSite::IDC_SERVER_LIST, static_cast<UINT>(NM_DBLCLK)};
                ::SendMessage(h, WM_NOTIFY, CDlgSite::IDC_SERVER_LIST, reinterpret_cast<LPARAM>(&hdr));
            } else {
                ::SendMessage(h, WM_BTN_NOTIFY, CDlgSite::BTN_CONNECT, ZBTN_CLICK);
            }
        });
        EXPECT_EQ(result, IDOK) << doubleClick;
        SiteData out;
        EXPECT_TRUE(dlg.GetSiteData(out));
        EXPECT_EQ(out.ip, 0x01020304u);
        EXPECT_EQ(out.ip2, 0x0A000001u);
        EXPECT_EQ(out.port, 7100);
        EXPECT_EQ(out.index, 0u);
    }
}

TEST_F(DlgSiteTest, WithoutASelectionOrAnAddressTheDialogStaysOpen)
{
    SiteData site;
    CDlgSite dlg(&site, nullptr);
    bool openWithoutSelection = false, openWithoutAddress = false;
    const INT_PTR result = RunSite(dlg, [&](HWND h) {
        // An item index of -1 addresses all rows. Without this, row 1 would still be selected from
        // the opening of the dialog and the button would connect to it.
        dlg.m_listServer.SetItemState(-1, 0, LVIS_SELECTED | LVIS_FOCUSED);
        dlg.m_listServer.SetSelectionMark(-1);
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgSite::BTN_CONNECT, ZBTN_CLICK);
        // A dialog on its way out may still have a window, so IsExiting is asked as well.
        openWithoutSelection = ::IsWindow(h) && !dlg.IsExiting();
        // Neither the host name nor the fall-back address gives an address.
        dlg.m_listServer.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        dlg.m_listServer.SetSelectionMark(2);
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgSite::BTN_CONNECT, ZBTN_CLICK);
        openWithoutAddress = ::IsWindow(h) && !dlg.IsExiting();
        platform::test::PressKey(h, VK_RETURN);
        platform::test::PressKey(h, VK_ESCAPE);
        platform::test::PumpFor(20);
        EXPECT_TRUE(::IsWindow(h));
    });
    EXPECT_TRUE(openWithoutSelection);
    EXPECT_TRUE(openWithoutAddress);
    // The failed attempts, Enter and Escape all left the dialog open. What ends it is the WM_CLOSE
    // from RunSite, hence IDCANCEL.
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(DlgSiteTest, TheProxyDialogFillsTheRecordAndKeepsItsObject)
{
    SiteData site;
    CDlgSite dlg(&site, nullptr);
    RunSite(dlg, [&](HWND h) {
        // First opening: SOCKS4 at 10.9.8.7:1080, finished.
        platform::test::RunInNextModal([&](HWND proxy) {
            // This script runs in the nested modal loop. Its hook is set before the proxy button's
            // message is sent, because that SendMessage returns after the proxy dialog has ended.
            platform::test::ClickControl(proxy, CDlgProxy::IDC_PROXY_SOCKS4);
            ::SendMessage(::GetDlgItem(proxy, CDlgProxy::IDC_PROXY_ADDRESS), IPM_SETADDRESS, 0,
                          MAKEIPADDRESS(10, 9, 8, 7));
            platform::test::TypeInto(::GetDlgItem(proxy, CDlgProxy::IDC_PROXY_PORT), "1080");
            ::SendMessage(proxy, WM_BTN_NOTIFY, CDlgProxy::BTN_FINISH, ZBTN_CLICK);
        });
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgSite::BTN_PROXY, ZBTN_CLICK);
        CDlgProxy *first = dlg.GetProxyDlg();
        EXPECT_NE(first, nullptr);
        // Second opening: cancelled; the record keeps the first answer.
        platform::test::RunInNextModal([&](HWND proxy) {
            platform::test::ClickControl(proxy, CDlgProxy::IDC_PROXY_SOCKS4);
            ::SendMessage(proxy, WM_BTN_NOTIFY, CDlgProxy::BTN_CANCEL, ZBTN_CLICK);
        });
        ::SendMessage(h, WM_BTN_NOTIFY, CDlgSite::BTN_PROXY, ZBTN_CLICK);
        // The same pointer after the second opening shows that the proxy dialog object is kept and
        // used again.
        EXPECT_EQ(dlg.GetProxyDlg(), first);
    });
    SiteData out;
    dlg.GetSiteData(out);
    EXPECT_EQ(out.proxyType, 1u);
    EXPECT_EQ(out.proxyIp, 0x0A090807u);
    EXPECT_EQ(out.proxyPort, 1080);
}

}  // namespace
