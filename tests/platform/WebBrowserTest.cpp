// The web browser control: a page served on loopback loads and answers
// scripts, the parent hears about it, the page may move on by itself,
// addresses other than web pages and the program folder's files are refused,
// placement, script calls that wait with a bound, the control's own page for
// an address that cannot be reached, and an exit that leaves no page behind.
#include <gtest/gtest.h>

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "ChildProcess.h"
#include "ControlsTestSupport.h"
#include "TempFolder.h"
#include "mfc/WebBrowser.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"

using namespace ctltest;

namespace {

constexpr UINT kWebId = 4107;
// An upper limit in milliseconds, not a fixed delay. It bounds page loads and script answers, and
// the last test gives its child process three times as much, 60000 ms.
constexpr int kLoadMs = 20000;

// "大厅" in UTF-8 as the server sends it.
const char kPage[] = "<html><head><meta charset=\"utf-8\"><title>Hall \xe5\xa4\xa7\xe5\x8e\x85</title></head>"
                     "<body style=\"background:#dfe8f5\"><h1>Welcome</h1><p id=\"p\">seven</p></body></html>";
const char kOther[] = "<html><head><title>Other</title></head><body>other</body></html>";

// Each test gets its own loopback server, parent window and control. A page travels from the
// server thread to the control, whose notifications the parent counts by code and id, so tests
// compare counts to learn what happened. The server thread must be joined before the members are
// destroyed, because destroying a joinable std::thread ends the program.
struct WebFixture : ::testing::Test {
    CNoteParent parent;
    CIe_main web;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::chrono::steady_clock::time_point created;

    void SetUp() override
    {
        // The server comes first because Url needs its port. A failed ASSERT leaves SetUp early
        // but TearDown still runs, which is why TearDown checks each window handle before
        // destroying it.
        port = Serve(server, thread, 0);
        ASSERT_GT(port, 0);
        ASSERT_TRUE(parent.Make(420, 320));
        // Taken just before Create, so the time printed by the first test includes making the
        // control itself.
        created = std::chrono::steady_clock::now();
        ASSERT_TRUE(web.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 310), &parent, kWebId));
    }
    void TearDown() override
    {
        // Child before parent, and the server last, so that no page is still open on it when it
        // stops.
        if (web.m_hWnd)
            web.DestroyWindow();
        if (parent.m_hWnd)
            parent.DestroyWindow();
        Stop(server, thread);
    }

    // Serves the pages on `at` (any free port when 0) from a thread: the
    // port, or 0.
    static int Serve(httplib::Server &on, std::thread &by, int at)
    {
        on.Get("/page", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(kPage, "text/html; charset=utf-8");
        });
        on.Get("/other",
               [](const httplib::Request &, httplib::Response &res) { res.set_content(kOther, "text/html"); });
        // One request per connection: stopping the server does not wait for idle ones.
        on.set_keep_alive_max_count(1);
        // Binding happens on the caller's thread: the port is known before anyone builds an
        // address, and a failure returns 0 with no thread started. bind_to_port answers yes or no,
        // so the requested port is put in its place; bind_to_any_port answers the port itself.
        const int bound = at ? (on.bind_to_port("127.0.0.1", at) ? at : 0) : on.bind_to_any_port("127.0.0.1");
        if (bound <= 0)
            return 0;
        by = std::thread([&on] { on.listen_after_bind(); });
        // Gives the new thread up to 5000 rounds of 1 ms to start listening, so that a Stop soon
        // afterwards meets a running server.
        for (int i = 0; i < 5000 && !on.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return bound;
    }
    static void Stop(httplib::Server &on, std::thread &by)
    {
        // stop() makes listen_after_bind return, which lets the join finish. The joinable check
        // allows a second Stop on the same pair, as happens when UnreachableFixture stops the
        // server in SetUp and TearDown stops it again, and a Stop after Serve failed.
        on.stop();
        if (by.joinable())
            by.join();
    }

    // Uses the stored port, which stays set after the server stops, so the address of an
    // unreachable page can still be built.
    std::string Url(const char *path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    // Navigates and handles events until the document has loaded.
    bool Load(const std::string &url, const char *title)
    {
        // Counted before Navigate, so a completion left from an earlier page is not taken for this
        // one.
        const int before = parent.Count(WBN_DOCUMENTCOMPLETE, kWebId);
        web.Navigate(url.c_str());
        return platform::test::PumpUntil(
            [&] {
                // All three must hold at once: a new completion, an idle control and the expected
                // title. The title tells the wanted page from some other page that also finished
                // loading.
                return parent.Count(WBN_DOCUMENTCOMPLETE, kWebId) > before && !web.GetBusy() &&
                       std::string(web.GetLocationName()) == title;
            },
            kLoadMs);
    }

    std::string Script(const char *script)
    {
        CString answer;
        // A failed call becomes a text that no test expects, so the comparison fails and prints
        // it. Answers come as text: a number as 42, a string without quotes, an array as JSON.
        if (!web.RunScript(script, &answer, kLoadMs))
            return "<no answer>";
        return std::string(answer);
    }
};

}  // namespace

// The last test in this file runs this one alone in a child process and names it in a filter
// string, so renaming it means changing that string too.
TEST_F(WebFixture, LoadsAPageFromTheServerAndAnswersScripts)
{
    const std::string url = Url("/page");
    ASSERT_TRUE(Load(url, "Hall 大厅"));
    std::printf(
        "[ web      ] page shown %lld ms after the control was created\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - created).count()));
    EXPECT_EQ(std::string(web.GetLocationURL()), url);
    EXPECT_EQ(web.GetNavigateCount(), 1);
    EXPECT_GE(parent.Count(WBN_NAVIGATECOMPLETE2, kWebId), 1);
    EXPECT_EQ(parent.Count(WBN_NAVIGATEERROR, kWebId), 0);
    EXPECT_EQ(Script("6 * 7"), "42");
    EXPECT_EQ(Script("document.getElementById('p').textContent"), "seven");
    EXPECT_EQ(Script("document.title"), "Hall 大厅");
    EXPECT_EQ(Script("[1, 'a']"), "[1,\"a\"]");
    platform::test::PumpFor(200);
    EXPECT_TRUE(platform::test::GrabWindow(parent.m_hWnd, "build/screenshots/WebBrowser.png"));
}

TEST_F(WebFixture, LocationFollowsThePage)
{
    ASSERT_TRUE(Load(Url("/page"), "Hall 大厅"));
    const std::string other = Url("/other");
    // The page is told to leave by itself, and the answer is ignored. Load would not do here,
    // since it calls Navigate and would raise the count checked below.
    Script(("location.href = '" + other + "'; 1").c_str());
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return std::string(web.GetLocationName()) == "Other" && !web.GetBusy(); }, kLoadMs));
    EXPECT_EQ(std::string(web.GetLocationURL()), other);
    // Asked for by the page itself: Navigate did not run again.
    EXPECT_EQ(web.GetNavigateCount(), 1);
}

TEST_F(WebFixture, RefusedAddressesLeaveThePageAlone)
{
    ASSERT_TRUE(Load(Url("/page"), "Hall 大厅"));
    const std::string url = Url("/page");
    // Begins with the program folder's own path and then climbs out with "..", so comparing the
    // beginning of the path is not enough to refuse it.
    const std::string outside = "file://" + platform::ProgramFolder() + "/../outside.html";
    const char *refused[] = {"javascript:document.title='x'",
                             "file:///etc/passwd",
                             outside.c_str(),
                             "ftp://127.0.0.1/x",
                             "data:text/html,<title>x</title>",
                             "about:config",
                             "http://",
                             "chrome://version",
                             "not a url"};
    int count = web.GetNavigateCount();
    for (const char *address : refused) {
        EXPECT_FALSE(CIe_main::IsNavigable(address)) << address;
        web.Navigate(address);
        // Refused calls are counted as well: Load made it 1, and the nine addresses bring it to
        // 10.
        EXPECT_EQ(web.GetNavigateCount(), ++count) << address;
        EXPECT_EQ(std::string(web.GetLocationURL()), url) << address;
    }
    // Handles events a little longer, so that a navigation begun late would show. The title check
    // after it covers the javascript: address, which could change the title without changing the
    // location.
    platform::test::PumpFor(300);
    EXPECT_EQ(std::string(web.GetLocationURL()), url);
    EXPECT_EQ(Script("document.title"), "Hall 大厅");
}

TEST(WebBrowser, AcceptedAddresses)
{
    // The test does not create this file; IsNavigable is asked about the address alone.
    const std::string inside = "file://" + platform::ProgramFolder() + "/help/page.html";
    const char *accepted[] = {"http://127.0.0.1:1/", "https://example.com/a?b=c", "HTTP://Example.COM", "about:blank",
                              inside.c_str()};
    for (const char *address : accepted)
        EXPECT_TRUE(CIe_main::IsNavigable(address)) << address;
    EXPECT_FALSE(CIe_main::IsNavigable(nullptr));
    EXPECT_FALSE(CIe_main::IsNavigable(""));
}

TEST_F(WebFixture, ShowsAFileOfTheProgramFolder)
{
    const std::string path = platform::ProgramFolder() + "/WebBrowserTest.html";
    {
        // The inner block closes the stream, so the whole page is on disk before the control reads
        // it.
        std::ofstream out(path, std::ios::binary);
        out << "<html><head><title>Local</title></head><body>local</body></html>";
    }
    const std::string url = "file://" + path;
    // EXPECT rather than ASSERT, so that a failed load still reaches the removal of the file
    // below.
    EXPECT_TRUE(Load(url, "Local"));
    EXPECT_EQ(std::string(web.GetLocationURL()), url);
    std::remove(path.c_str());
}

TEST_F(WebFixture, PlacementAsProperties)
{
    // Follows from the rectangle given in SetUp: 410 - 10 = 400 wide and 310 - 10 = 300 high.
    EXPECT_EQ(web.GetLeft(), 10);
    EXPECT_EQ(web.GetTop(), 10);
    EXPECT_EQ(web.GetWidth(), 400);
    EXPECT_EQ(web.GetHeight(), 300);
    web.SetLeft(20);
    web.SetTop(30);
    web.SetWidth(200);
    web.SetHeight(100);
    // Read after all four setters, so a size change that moved the control would be noticed.
    EXPECT_EQ(web.GetLeft(), 20);
    EXPECT_EQ(web.GetTop(), 30);
    EXPECT_EQ(web.GetWidth(), 200);
    EXPECT_EQ(web.GetHeight(), 100);
}

TEST_F(WebFixture, ScriptWaitIsBounded)
{
    ASSERT_TRUE(Load(Url("/page"), "Hall 大厅"));
    // The page is busy for a while: the call gives up at its bound.
    CString answer("unchanged");
    // The script keeps the page busy for 2000 ms while the call waits at most 100, so it returns
    // false and must leave the answer string as it was.
    EXPECT_FALSE(web.RunScript("var t = Date.now(); while (Date.now() - t < 2000) {} 1", &answer, 100));
    EXPECT_EQ(std::string(answer), "unchanged");
    // Once the page is free again it answers.
    EXPECT_EQ(Script("2 + 2"), "4");
}

// With no window created, Navigate still records the address and counts the call, while a script
// has nowhere to run and fails. A refused address does not replace the recorded one.
TEST(WebBrowser, WithoutAWindow)
{
    CIe_main web;
    web.Navigate("http://127.0.0.1:1/");
    EXPECT_EQ(std::string(web.GetLocationURL()), "http://127.0.0.1:1/");
    EXPECT_EQ(web.GetNavigateCount(), 1);
    EXPECT_FALSE(web.GetBusy());
    EXPECT_FALSE(web.RunScript("1"));
    web.Navigate("javascript:1");
    EXPECT_EQ(std::string(web.GetLocationURL()), "http://127.0.0.1:1/");
}

namespace {

// "无法显示该网页" (GBK, as the control's texts come).
const char kUnreachableTitle[] = "无法显示该网页";

// Navigates to the fixture's page while nothing listens on its port: the
// control's own page is shown.
struct UnreachableFixture : WebFixture {
    std::string address;

    void SetUp() override
    {
        WebFixture::SetUp();
        // An ASSERT failing in the base SetUp returns from that function only, so the failure has
        // to be checked here before going on.
        if (HasFatalFailure())
            return;
        Stop(server, thread);
        address = Url("/page");
    }

    // Failures show the same title each time, so only the error count tells a new one from the
    // page already showing. Load cannot be used, because this page brings no WBN_DOCUMENTCOMPLETE.
    bool ShowUnreachable(int errorsBefore)
    {
        return platform::test::PumpUntil(
            [&] {
                return parent.Count(WBN_NAVIGATEERROR, kWebId) > errorsBefore && !web.GetBusy() &&
                       std::string(web.GetLocationName()) == kUnreachableTitle;
            },
            kLoadMs);
    }
};

TEST_F(UnreachableFixture, ShowsItsOwnChinesePageWithTheAddressAndARetryLink)
{
    web.Navigate(address.c_str());
    ASSERT_TRUE(ShowUnreachable(0)) << web.GetLocationName();
    const std::string text = Script("document.body.innerText");
    EXPECT_NE(text.find(kUnreachableTitle), std::string::npos) << text;
    EXPECT_NE(text.find(address), std::string::npos) << text;
    EXPECT_EQ(text.find("reached"), std::string::npos) << text;
    EXPECT_EQ(Script("document.getElementById('retry').href"), address);
    // The parent heard of the failure only; the address is the one asked for.
    EXPECT_EQ(std::string(web.GetLocationURL()), address);
    EXPECT_EQ(parent.Count(WBN_NAVIGATEERROR, kWebId), 1);
    EXPECT_EQ(parent.Count(WBN_DOCUMENTCOMPLETE, kWebId), 0);
    platform::test::PumpFor(200);
    EXPECT_TRUE(platform::test::GrabWindow(parent.m_hWnd, "build/screenshots/WebBrowserUnreachable.png"));

    // A refresh tries the address again, not the page shown.
    web.Refresh();
    // The first failure already made the count 1, so this waits for a second.
    ASSERT_TRUE(ShowUnreachable(1)) << web.GetLocationName();
    EXPECT_EQ(std::string(web.GetLocationURL()), address);
}

// Ways to leave the unreachable page once the server answers.
enum class Leave { RetryLink, Refresh, Navigate };

// WithParamInterface adds just the parameter; the ::testing::Test base already comes through
// UnreachableFixture.
struct LeaveUnreachable : UnreachableFixture, ::testing::WithParamInterface<Leave> {};

TEST_P(LeaveUnreachable, ShowsThePageOnceTheServerAnswers)
{
    web.Navigate(address.c_str());
    ASSERT_TRUE(ShowUnreachable(0)) << web.GetLocationName();
    const int shown = parent.Count(WBN_NAVIGATECOMPLETE2, kWebId);
    httplib::Server again;
    std::thread serving;
    // It must be the same port, since the failed address and its retry link contain it.
    ASSERT_EQ(Serve(again, serving, port), port);
    std::string to = address;
    const char *title = "Hall 大厅";
    switch (GetParam()) {
    case Leave::RetryLink: Script("document.getElementById('retry').click(); 1"); break;
    case Leave::Refresh: web.Refresh(); break;
    case Leave::Navigate:
        to = Url("/other");
        title = "Other";
        web.Navigate(to.c_str());
        break;
    }
    EXPECT_TRUE(platform::test::PumpUntil(
        [&] {
            // Comparing with 0 is enough, because the failed attempt sent no completion.
            return parent.Count(WBN_DOCUMENTCOMPLETE, kWebId) > 0 && !web.GetBusy() &&
                   std::string(web.GetLocationName()) == title;
        },
        kLoadMs))
        << web.GetLocationName();
    EXPECT_EQ(std::string(web.GetLocationURL()), to);
    EXPECT_GT(parent.Count(WBN_NAVIGATECOMPLETE2, kWebId), shown);
    // Still the one error from the first attempt: leaving the page must not report another.
    EXPECT_EQ(parent.Count(WBN_NAVIGATEERROR, kWebId), 1);
    // The thread is local to this test, so it has to be joined before the function ends. The
    // checks after the server starts are EXPECTs, so a failure there still gets here.
    Stop(again, serving);
}

const char *NameOf(Leave way)
{
    // Indexed by the enum's value, so the names must stay in the order of Leave.
    static const char *const names[] = {"RetryLink", "Refresh", "Navigate"};
    return names[static_cast<int>(way)];
}
// GoogleTest finds this by its name and argument type, and prints the way's name instead of raw
// bytes.
void PrintTo(Leave way, std::ostream *os) { *os << NameOf(way); }
std::string WayName(const ::testing::TestParamInfo<Leave> &info) { return NameOf(info.param); }

INSTANTIATE_TEST_SUITE_P(Ways, LeaveUnreachable, ::testing::Values(Leave::RetryLink, Leave::Refresh, Leave::Navigate),
                         WayName);

}  // namespace

// A program that showed a page and ends (this one, running the first test
// above alone) says nothing of pages left behind when the engine goes.
TEST(WebBrowser, AnExitAfterAPageWasShownLeavesNoPageBehind)
{
    halltest::TempFolder folder("web-exit");
    ASSERT_FALSE(folder.path.empty());
    const std::string errors = folder("stderr.txt");
    // The program starts itself again through /proc/self/exe. The filter names one other test, so
    // the child does not reach this test and start children of its own.
    halltest::ChildProcess child(
        {"/proc/self/exe", "--gtest_filter=WebFixture.LoadsAPageFromTheServerAndAnswersScripts"}, {}, errors);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(kLoadMs * 3), 0) << child.Output();
    // A filter that matches nothing can also end with 0, so the exit code alone would not prove
    // that the page test ran.
    EXPECT_NE(child.Output().find("[  PASSED  ] 1 test"), std::string::npos) << child.Output();
    // Read after Wait, once the child has ended and its error output is complete.
    std::ifstream in(errors);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said.find("still not deleted"), std::string::npos) << said;
    EXPECT_EQ(said.find("Expect troubles"), std::string::npos) << said;
}
