// The web frame: the page it opens for each kind of address, its title, the
// browser between the frame's borders, and its end: however its window goes,
// the object deletes itself exactly once, after the window. The demo server's
// prop page in the frame for the screenshot.
#include <gtest/gtest.h>

#include <string>

#include "DlgWebFrame.h"
#include "ServerProcess.h"
#include "SuiteServer.h"
#include "ShellDialogFixture.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

using shell_dialogs::Skin1Config;

constexpr int kWidth = 620, kHeight = 415;

// The frames delete themselves, so a test cannot look at the object afterwards. The destructor
// counts here instead, and each test that opens a frame sets the counter to 0 first.
int g_deleted = 0;
// Whether the window was gone when the object went.
bool g_windowGoneFirst = false;

// A web frame that reports its own end: how often destructors ran, and whether the window had gone
// by then.
class CountedFrame : public CDlgWebFrame {
public:
    using CDlgWebFrame::CDlgWebFrame;
    ~CountedFrame() override
    {
        ++g_deleted;
        // This body runs before the base class is destroyed, so m_hWnd can still be read. A
        // cleared m_hWnd is not enough proof, so the handle saved in m_self is also checked with
        // IsWindow.
        g_windowGoneFirst = m_hWnd == nullptr && !::IsWindow(m_self);
    }
    HWND m_self = nullptr;
};

// Creates a frame on the heap and shows it. The caller must not delete it: the object goes when
// its window does, so tests copy m_self before closing.
CountedFrame *Open(const char *url, const char *title = "", int width = kWidth, int height = kHeight)
{
    auto *frame = new CountedFrame(url, title, width, height, nullptr);
    EXPECT_TRUE(frame->Create());
    // The handle exists once Create has run, and it is saved because the member in the base class
    // is cleared by the end.
    frame->m_self = frame->GetSafeHwnd();
    return frame;
}

std::string Shown(CDlgWebFrame &frame) { return std::string(frame.m_web.GetLocationURL()); }

TEST(DlgWebFrame, OnlyWebPagesAndTheBlankPageAreOpened)
{
    const struct {
        const char *url;
        const char *opened;
    } cases[] = {
        {"http://127.0.0.1:9/page.htm?page=10", "http://127.0.0.1:9/page.htm?page=10"},
        {"https://hall.example/prop", "https://hall.example/prop"},
        {"HTTP://hall.example/", "HTTP://hall.example/"},
        {"about:blank", "about:blank"},
        {"", "about:blank"},
        {nullptr, "about:blank"},
        {"file:///etc/passwd", "about:blank"},
        {"file://Hall1\\reg\\reg.txt", "about:blank"},
        {"javascript:alert(1)", "about:blank"},
        {"JavaScript:void(0)", "about:blank"},
        {"ftp://hall.example/x", "about:blank"},
        {"about:config", "about:blank"},
        {" http://hall.example/", "about:blank"},
        {"httpx://hall.example/", "about:blank"},
    };
    // PageUrl is static, so no window is needed. A null address is replaced in the message,
    // because streaming a null char pointer is undefined.
    for (const auto &c : cases)
        EXPECT_STREQ(CDlgWebFrame::PageUrl(c.url), c.opened) << (c.url ? c.url : "(null)");
}

TEST(DlgWebFrame, AnEmptyAddressShowsTheBlankPageUnderTheGameTitle)
{
    Skin1Config skin;
    g_deleted = 0;
    CountedFrame *frame = Open("");
    // From here on the handle is used for the closing checks, since frame dangles once the object
    // has deleted itself.
    HWND h = frame->m_self;
    ASSERT_TRUE(::IsWindow(h));
    EXPECT_TRUE(::IsWindowVisible(h));
    EXPECT_EQ(shell_dialogs::TitleOf(h), shell_dialogs::kGameTitle);
    EXPECT_EQ(Shown(*frame), "about:blank");
    // A second Create keeps the one window.
    EXPECT_TRUE(frame->Create());
    EXPECT_EQ(frame->GetSafeHwnd(), h);
    ::PostMessage(h, WM_CLOSE, 0, 0);
    // WM_CLOSE was posted, so it is handled while this wait pumps messages.
    EXPECT_TRUE(platform::test::PumpUntil([] { return g_deleted == 1; }, 5000));
    EXPECT_FALSE(::IsWindow(h));
}

TEST(DlgWebFrame, AFileOrScriptAddressShowsTheBlankPage)
{
    Skin1Config skin;
    g_deleted = 0;
    for (const char *url : {"file:///etc/passwd", "javascript:alert(document.cookie)"}) {
        CountedFrame *frame = Open(url, "道具商店");
        HWND h = frame->m_self;
        EXPECT_EQ(shell_dialogs::TitleOf(h), "道具商店");
        EXPECT_EQ(Shown(*frame), "about:blank") << url;
        // Asked later, over a web page, it leaves that page for the blank one.
        frame->Navigate("http://127.0.0.1:9/page.htm");
        // The address is read right after Navigate without pumping messages, so the test does not
        // depend on the page being loaded.
        EXPECT_EQ(Shown(*frame), "http://127.0.0.1:9/page.htm");
        frame->Navigate(url);
        EXPECT_EQ(Shown(*frame), "about:blank") << url;
        ::DestroyWindow(h);
    }
    // One frame per address. No messages are pumped after the last DestroyWindow, so the deletion
    // must be complete when that call returns.
    EXPECT_EQ(g_deleted, 2);
}

TEST(DlgWebFrame, TheBrowserFillsTheSpaceBetweenTheFramesBorders)
{
    Skin1Config skin;
    g_deleted = 0;
    const struct {
        int w, h;
    } sizes[] = {{kWidth, kHeight}, {500, 300}};
    // Two sizes show that the browser's place is computed from the frame's size and not fixed.
    for (const auto &s : sizes) {
        CountedFrame *frame = Open("about:blank", "", s.w, s.h);
        const ZWndBack *back = frame->GetDlgBack()->GetWndBack();
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(frame->GetDlgBack()->GetCloseBtn().IsLoaded());
        EXPECT_FALSE(frame->GetDlgBack()->GetMinBtn().IsLoaded());
        EXPECT_FALSE(frame->GetDlgBack()->GetMaxBtn().IsLoaded());
        // Title and border heights are taken from the frame's own background, so the checks follow
        // the skin in use.
        const int top = back->GetTitleHeight(), bottom = back->GetBorderHeight();
        EXPECT_GT(top, bottom);
        EXPECT_GT(bottom, 0);
        RECT client{};
        ::GetClientRect(frame->m_self, &client);
        EXPECT_EQ(client.right, s.w);
        EXPECT_EQ(client.bottom, s.h);
        // Four pixels stay free on the left and right: a width of 620 leaves 612 for the browser.
        EXPECT_EQ(frame->m_web.GetLeft(), 4);
        EXPECT_EQ(frame->m_web.GetTop(), top);
        EXPECT_EQ(frame->m_web.GetWidth(), s.w - 8);
        EXPECT_EQ(frame->m_web.GetHeight(), s.h - top - bottom);
        // Navigating places it again the same way.
        frame->m_web.MoveWindow(0, 0, 10, 10);
        frame->Navigate("about:blank");
        EXPECT_EQ(frame->m_web.GetTop(), top);
        EXPECT_EQ(frame->m_web.GetHeight(), s.h - top - bottom);
        // The engine draws the frame around the browser, never over it.
        const ZArea &area = frame->GetArea();
        // The area must contain the borders and leave out the browser. At a width of 620 the
        // browser covers x from 4 to 615, so (4, top) and (s.w - 5, s.h - bottom - 1) are its
        // outermost corner pixels. The rows just above and below it, top - 1 and s.h - bottom,
        // belong to the frame again.
        EXPECT_TRUE(area.PtInArea(2, s.h / 2));
        EXPECT_TRUE(area.PtInArea(s.w / 2, top - 1));
        EXPECT_TRUE(area.PtInArea(s.w / 2, s.h - bottom));
        EXPECT_FALSE(area.PtInArea(4, top));
        EXPECT_FALSE(area.PtInArea(s.w - 5, s.h - bottom - 1));
        // The object deletes itself here, so neither frame nor back may be used afterwards.
        frame->DestroyWindow();
    }
    EXPECT_EQ(g_deleted, 2);
}

TEST(DlgWebFrame, HoweverItsWindowGoesTheFrameIsDeletedOnceAfterIt)
{
    Skin1Config skin;
    // The enumerator DestroyWindow hides the Windows function of that name inside this test, which
    // is why the call in the switch needs its leading "::".
    enum How { Close, CloseButton, QuitButton, FinishButton, DestroyWindow, EscapeThenClose };
    for (How how : {Close, CloseButton, QuitButton, FinishButton, DestroyWindow, EscapeThenClose}) {
        g_deleted = 0;
        g_windowGoneFirst = false;
        CountedFrame *frame = Open("about:blank");
        // Several of the cases may delete the object before their call returns, so the switch
        // works with this copy of the handle and not with frame.
        HWND h = frame->m_self;
        switch (how) {
        case Close: ::SendMessage(h, WM_CLOSE, 0, 0); break;
        case CloseButton: ::SendMessage(h, WM_BTN_NOTIFY, DlgBack::BTN_CLOSE, ZBTN_CLICK); break;
        case QuitButton: ::SendMessage(h, WM_BTN_NOTIFY, CDlgWebFrame::BTN_QUIT, ZBTN_CLICK); break;
        case FinishButton: ::SendMessage(h, WM_BTN_NOTIFY, CDlgWebFrame::BTN_FINISH, ZBTN_CLICK); break;
        case DestroyWindow: ::DestroyWindow(h); break;
        case EscapeThenClose:
            // Enter and Escape do nothing while it is not leaving.
            platform::test::PressKey(h, VK_ESCAPE);
            platform::test::PressKey(h, VK_RETURN);
            platform::test::PumpFor(20);
            // Neither key may have started the end of the frame. The close that follows shows that
            // it can still be ended normally.
            EXPECT_EQ(g_deleted, 0);
            EXPECT_TRUE(::IsWindowVisible(h));
            ::PostMessage(h, WM_CLOSE, 0, 0);
            break;
        }
        // The wait stops at the first deletion. Pumping a little longer gives a second one the
        // chance to happen, so the check for exactly 1 would catch it.
        EXPECT_TRUE(platform::test::PumpUntil([] { return g_deleted > 0; }, 5000)) << how;
        platform::test::PumpFor(20);
        EXPECT_EQ(g_deleted, 1) << how;
        EXPECT_TRUE(g_windowGoneFirst) << how;
        EXPECT_FALSE(::IsWindow(h)) << how;
    }
}

using DlgWebFrameOnServer = suite_server::WithSuiteServer<>;

TEST_F(DlgWebFrameOnServer, ItShowsTheDemoServersPropPage)
{
    // The server has to be running before its port is used to build the address.
    ASSERT_TRUE(s_server->Ok());
    Skin1Config skin;
    g_deleted = 0;
    // Just the port is joined in here. The site, page, uid and key placeholders stay in the text
    // for FillPageTemplate.
    const std::string templ = "https://127.0.0.1:" + std::to_string(s_server->websPort) +
                              "/page.htm?site=%d&page=%d&uid=%d&key=%s";
    const CString url = HallConfig::FillPageTemplate(templ.c_str(), 1, skin.Config().URL_PROP, 0, "");
    CountedFrame *frame = Open(url, "道具商店");
    HWND h = frame->m_self;
    EXPECT_EQ(Shown(*frame), std::string(url));
    // Not being busy does not tell which page was loaded, so the page's title is awaited as well.
    // The wait is limited to 30 seconds, and a failure prints the title found instead.
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return !frame->m_web.GetBusy() && std::string(frame->m_web.GetLocationName()) == "游戏大厅"; }, 30000))
        << frame->m_web.GetLocationName().GetString();
    platform::test::PumpFor(300);
    ::UpdateWindow(h);
    platform::test::PumpFor(30);
    EXPECT_TRUE(platform::test::GrabWindow(h, frame_fixture::ScreenshotPath("CDlgWebFrame").c_str()));
    ::SendMessage(h, WM_BTN_NOTIFY, DlgBack::BTN_CLOSE, ZBTN_CLICK);
    // The close button was the last use of the window. The test waits for the deletion so that no
    // frame outlives the skin.
    EXPECT_TRUE(platform::test::PumpUntil([] { return g_deleted == 1; }, 5000));
}

}  // namespace
