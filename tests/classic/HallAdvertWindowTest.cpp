// The main window's advert pop-up: made with the main window, navigated to
// the site's advert page and kept over the window's top edge; its page from
// the demo server's web service; and a screenshot of a hall with its tables.
#include "GameHallFixture.h"
#include "SuiteServer.h"
#include "HtmlViews.h"
#include "WndHallAD.h"

using namespace Wirefold2;

namespace {

// Recomputed from the main window's current place at each call, so it can be compared again after
// the window moves. With the client area's corner at screen (100, 50) the result is {300, 68, 568,
// 120}.
RECT ExpectedAdvertRect(CWnd &main)
{
    POINT at{200, 18};
    ::ClientToScreen(main.GetSafeHwnd(), &at);
    return RECT{at.x, at.y, at.x + 268, at.y + 52};
}

// RECT is a plain struct without operator==, so the four edges are compared one by one.
bool SameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

using HallAdvertWindow = GameHall;

// Release() comes last because it ends the pop-up the earlier checks look at. The handle is saved
// in h so that the final check needs nothing from ad.
TEST_F(HallAdvertWindow, TheMainWindowMakesNavigatesPlacesAndReleasesIt)
{
    CWndHallAD *ad = main.GetHallAD();
    ASSERT_NE(ad, nullptr);
    const HWND h = ad->GetSafeHwnd();
    ASSERT_TRUE(::IsWindow(h));
    char text[32] = {};
    ::GetWindowText(h, text, sizeof text);
    EXPECT_STREQ(text, "HallAD");
    // Masking with both bits proves at once that WS_POPUP is set and WS_CHILD is clear.
    // GetWindowLong returns a signed value and WS_POPUP is its top bit, hence the casts.
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE)) & (WS_POPUP | WS_CHILD), static_cast<DWORD>(WS_POPUP));
    EXPECT_TRUE(::GetWindowLong(h, GWL_EXSTYLE) & WS_EX_WINDOWEDGE);
    EXPECT_TRUE(::IsWindowVisible(h));
    // The zero lParam means screen point (0, 0), not a point worked out from the pop-up's place;
    // HTCLIENT is expected all the same.
    EXPECT_EQ(ad->SendMessage(WM_NCHITTEST, 0, 0), HTCLIENT);

    // Page URL_AD of the site, for nobody.
    EXPECT_STREQ(ad->GetView().GetLocationURL(), "https://127.0.0.1:8443/page.htm?site=1&page=4&uid=0&key=");
    EXPECT_EQ(::GetDlgItem(h, CWndHallAD::IDC_VIEW), ad->GetView().GetSafeHwnd());
    // A client rectangle starts at (0, 0), so right and bottom are the view's width and height: it
    // fills the whole 268 by 52 pop-up.
    RECT pane{};
    ad->GetView().GetClientRect(&pane);
    EXPECT_EQ(pane.right, 268);
    EXPECT_EQ(pane.bottom, 52);

    // At (200, 18) of the client area, following the window.
    RECT placed{};
    ::GetWindowRect(h, &placed);
    EXPECT_TRUE(SameRect(placed, ExpectedAdvertRect(main)));
    RECT window{};
    main.GetWindowRect(&window);
    // Moves the window 40 right and 30 down at the same size. Windows does not carry a top-level
    // pop-up along with its owner, so the match below holds only if the main window places it
    // again.
    main.MoveWindow(window.left + 40, window.top + 30, window.right - window.left, window.bottom - window.top);
    platform::test::PumpFor(10);
    ::GetWindowRect(h, &placed);
    EXPECT_TRUE(SameRect(placed, ExpectedAdvertRect(main)));

    main.Release();
    EXPECT_EQ(main.GetHallAD(), nullptr);
    EXPECT_FALSE(::IsWindow(h));
}

TEST(HallAdvertPage, TheFirstPageIsTheAdvertPageOfTheTemplatesHost)
{
    const struct {
        const char *templ;
        const char *page;
    } cases[] = {
        {"http://127.0.0.1:8080/page.htm?site=%d&page=%d&uid=%d&key=%s", "http://127.0.0.1:8080/ad_hall.asp"},
        {"https://hall.example/p?x=%d", "https://hall.example/ad_hall.asp"},
        {"http://hall.example", "http://hall.example/ad_hall.asp"},
        {"ftp://hall.example/p", ""},
        {"page.htm?site=%d", ""},
        {"http:///p", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(CHtmlViews::AdvertPage(c.templ), c.page) << c.templ;
}

using HallAdvertOnServer = suite_server::WithSuiteServer<GameHall>;

TEST_F(HallAdvertOnServer, ItShowsTheDemoServersAdvertPage)
{
    ASSERT_TRUE(s_server->Ok());
    CWndHallAD ad(&main);
    ASSERT_TRUE(::IsWindow(ad.GetSafeHwnd()));
    // The same site, page and user numbers as in the main window's own address, but with the port
    // this server listens on.
    const CString url = HallConfig::FillPageTemplate(
        ("https://127.0.0.1:" + std::to_string(s_server->websPort) + "/page.htm?site=%d&page=%d&uid=%d&key=%s").c_str(),
        1, 4, 0, "");
    ad.Navigate(url);
    ad.MoveWindow(0, 0, 268, 52);
    ad.ShowWindow(SW_SHOW);
    CHtmlViews &view = ad.GetView();
    // Not being busy could also hold before the load starts, so the page's title is awaited too.
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return !view.GetBusy() && std::string(view.GetLocationName()) == "广告"; }, 30000))
        << view.GetLocationName().GetString();
    CString body;
    ASSERT_TRUE(view.RunScript("document.body.innerText", &body));
    EXPECT_NE(std::string(body.GetString()).find("五子棋新区开放"), std::string::npos) << body.GetString();
}

// The page the advert pop-up's view shows for `url`: its body text.
std::string PageText(CWndHallAD &ad, const std::string &url, const char *title)
{
    CHtmlViews &view = ad.GetView();
    ad.Navigate(url.c_str());
    if (!platform::test::PumpUntil(
            [&] {
                // The title alone is not enough: the signed and the changed line lead to pages
                // with the same title, and only the address tells the second load from the first.
                return !view.GetBusy() && std::string(view.GetLocationName()) == title &&
                       view.GetLocationURL() == url.c_str();
            },
            30000))
        return "(not shown: " + std::string(view.GetLocationName().GetString()) + ")";
    CString body;
    // A failed script gives an empty text, and a timeout gives the "(not shown: ...)" text;
    // neither holds the words the callers search for, so their checks fail.
    return view.RunScript("document.body.innerText", &body) ? std::string(body.GetString()) : std::string();
}

TEST_F(HallAdvertOnServer, TheServersAdvertServiceAcceptsTheHallsSignedLine)
{
    ASSERT_TRUE(s_server->Ok());
    const std::string base = "https://127.0.0.1:" + std::to_string(s_server->websPort) + "/ad_hall.asp?";
    // Written before the hall is made. The %s at the end of the text is where the signed query
    // goes, and sortid 30000 makes the entry count for every site.
    OwnAdvertFiles own("hall/urllist.ini",
                       "[count]\nCount=1\n[setting0]\nspacetime=300\nsortid=30000\ntext=" + base + "%s\n");
    TestCreator &c = Hall(static_cast<WORD>(s_server->GamePort(12)), "player1", "123456", "五子棋一区");
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_RELAYOUT) == 1; }, 15000));
    CWndGameHall &hall = *c.m_pWndHall;
    ASSERT_TRUE(hall.IsAdvertArmed(0));
    // SendMessage returns only after the hall has handled the timer message, so the advert line
    // can be read at once without waiting for the period.
    hall.SendMessage(WM_TIMER, CWndGameHall::TIMER_ADVERT_FIRST, 0);
    const std::string line = hall.GetLastSystemLine().GetString();
    // rfind with position 0 tries only the start of the line, so this is a "starts with" check.
    ASSERT_EQ(line.rfind(base + "UserID=", 0), 0u) << line;

    CWndHallAD ad(&main);
    ad.MoveWindow(0, 0, 268, 52);
    ad.ShowWindow(SW_SHOW);
    EXPECT_NE(PageText(ad, line, "活动广告").find("签名有效"), std::string::npos);
    // The same line with another Mac is refused.
    std::string tampered = line;
    // The Mac is the last field of the query, so this changes one of its hex digits. A final 0
    // becomes 1 and anything else becomes 0, so the result always differs and is still a digit.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_NE(PageText(ad, tampered, "活动广告").find("签名无效"), std::string::npos);
    EXPECT_TRUE(hall.Exit(true));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_DISCONNECTED) == 1; }, 5000));
}

TEST_F(HallAdvertOnServer, AHallWithItsTablesOnTheScreen)
{
    ASSERT_TRUE(s_server->Ok());
    nameId = serverId = 12;
    TestCreator &c = Hall(static_cast<WORD>(s_server->GamePort(12)), "player1", "123456", "五子棋一区", false,
                          "gomoku\\config.txt");
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_RELAYOUT) == 1; }, 15000));
    CWndGameHall &hall = *c.m_pWndHall;
    EXPECT_GT(hall.GetHallView().GetTableCount(), 0);
    // Where the main window puts its halls.
    RECT area{};
    main.GetGameModuleRect(area);
    // The area is given by its edges while _MoveWindow takes a width and a height, hence the
    // differences.
    hall._MoveWindow(area.left, area.top, area.right - area.left, area.bottom - area.top);
    RECT grid{};
    hall.GetHallView().GetWindowRect(&grid);
    hall.ScreenToClient(&grid);
    // The tables get the hall's width less 14 and 289: an area 1000 wide leaves them 697.
    EXPECT_EQ(grid.right - grid.left, (area.right - area.left) - 14 - 289);
    // The engine's rectangle counts from the main window's corner, not the hall's, so the hall's
    // own left edge is part of the expected value.
    EXPECT_EQ(hall.GetHallView().GetEngineRect().left, area.left + 6);
    platform::test::PumpFor(200);
    // The main window is repainted first and the hall drawn after it, so the hall's picture is the
    // later one when the window is grabbed.
    main.Invalidate();
    platform::test::PumpFor(20);
    hall.Draw(nullptr);
    platform::test::PumpFor(20);
    EXPECT_TRUE(
        platform::test::GrabWindow(main.GetSafeHwnd(), frame_fixture::ScreenshotPath("ClassicGameHall").c_str()));
    EXPECT_TRUE(hall.Exit(true));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return main.Count(GMM_DISCONNECTED) == 1; }, 5000));
}

}  // namespace
