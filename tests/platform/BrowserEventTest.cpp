// The browser control's events through its parent's event sink map: the
// address of each page shown, a handler that ends the page's window, and
// https pages that show only with a certificate of the trust file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "LoopbackWebServer.h"
#include "TempFolder.h"
#include "com/ComPtr.h"
#include "com/EventSink.h"
#include "mfc/WebBrowser.h"
#include "platform/TestHooks.h"

using namespace ctltest;

namespace {

// Create and the event sink map must use the same id, or the control's events would not find the
// handler.
constexpr UINT kWebId = 19095;
constexpr int kLoadMs = 20000;

const char kPage[] = "<html><head><title>Portal</title></head><body>portal</body></html>";

// Records the address from each navigate event; with closeOn set, it also destroys the control
// from inside that event.
class CSinkParent : public CRecordingParent<> {
public:
    std::vector<std::string> shown;
    bool frameGiven = false;
    CIe_main *closeOn = nullptr;  // destroyed by the handler when set

    void OnNavigateComplete2(LPDISPATCH pDisp, VARIANT *URL)
    {
        frameGiven = frameGiven || pDisp != nullptr;
        // A missing or non-string address becomes a marker, so the comparison fails cleanly. It is
        // stored before the control is destroyed, because the test waits for this entry.
        shown.push_back(URL && URL->vt == VT_BSTR ? std::string(_bstr_t(URL->bstrVal)) : "<no address>");
        if (closeOn)
            closeOn->DestroyWindow();
    }

    DECLARE_EVENTSINK_MAP()
};

// The VTS list must match the handler's parameters in number, order and type: LPDISPATCH, then
// VARIANT*.
BEGIN_EVENTSINK_MAP(CSinkParent, CRecordingParent<>)
ON_EVENT(CSinkParent, kWebId, DISPID_NAVIGATECOMPLETE2, OnNavigateComplete2, VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

struct BrowserEventTest : ::testing::Test {
    // Only this certificate is written to the trust file; stranger is made the same way but is not
    // listed there.
    halltest::TestCertificate trusted = halltest::TestCertificate::Make();
    halltest::TestCertificate stranger = halltest::TestCertificate::Make();
    halltest::TempFolder dir{"browserevents"};
    CSinkParent parent;
    CIe_main web;

    void SetUp() override
    {
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the control is created.
        std::ofstream(dir("trust.pem")) << trusted.certPem;
        setenv("WIREFOLD2_TRUST_FILE", dir("trust.pem").c_str(), 1);
        ASSERT_TRUE(parent.Make(420, 320));
        ASSERT_TRUE(web.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 410, 310), &parent, kWebId));
    }
    void TearDown() override
    {
        // A handler may already have destroyed the control, so its handle is checked first. The
        // child goes before the parent.
        if (web.m_hWnd)
            web.DestroyWindow();
        if (parent.m_hWnd)
            parent.DestroyWindow();
        unsetenv("WIREFOLD2_TRUST_FILE");
    }

    static std::string Url(halltest::LoopbackWebServer &server, bool secure, const char *path)
    {
        return std::string(secure ? "https" : "http") + "://127.0.0.1:" + std::to_string(server.Port()) + path;
    }

    // Navigates and handles events until the page loaded or failed.
    bool Load(const std::string &url)
    {
        // Counts add up over the whole test, so Load waits for a rise: after one finished page
        // done is 1 and the second needs a count of 2.
        const int done = parent.Count(WBN_DOCUMENTCOMPLETE, kWebId);
        const int failed = parent.Count(WBN_NAVIGATEERROR, kWebId);
        web.Navigate(url.c_str());
        // True also when the navigation failed; false only when kLoadMs runs out.
        return platform::test::PumpUntil(
            [&] {
                return (parent.Count(WBN_DOCUMENTCOMPLETE, kWebId) > done ||
                        parent.Count(WBN_NAVIGATEERROR, kWebId) > failed) &&
                       !web.GetBusy();
            },
            kLoadMs);
    }
};

}  // namespace

TEST_F(BrowserEventTest, TheSinkHearsEachAddressShown)
{
    halltest::LoopbackWebServer server(nullptr);
    ASSERT_TRUE(server.Ok());
    server.SetAnswer(halltest::LoopbackWebServer::Answer(200, kPage, "Content-Type: text/html\r\n"));
    const std::string first = Url(server, false, "/login.asp");
    const std::string second = Url(server, false, "/x/gamelogin.asp?ticket=ab");
    ASSERT_TRUE(Load(first));
    ASSERT_TRUE(Load(second));
    EXPECT_EQ(std::string(web.GetLocationName()), "Portal");
    // An empty address shows about:blank, the third entry after first and second.
    web.Navigate("");
    ASSERT_TRUE(platform::test::PumpUntil([&] { return parent.shown.size() == 3; }, kLoadMs));
    EXPECT_EQ(parent.shown, (std::vector<std::string>{first, second, "about:blank"}));
    EXPECT_FALSE(parent.frameGiven);
    // The notification still follows each event.
    EXPECT_EQ(parent.Count(WBN_NAVIGATECOMPLETE2, kWebId), 3);
}

TEST_F(BrowserEventTest, AHandlerMayEndTheControl)
{
    halltest::LoopbackWebServer server(nullptr);
    ASSERT_TRUE(server.Ok());
    server.SetAnswer(halltest::LoopbackWebServer::Answer(200, kPage, "Content-Type: text/html\r\n"));
    parent.closeOn = &web;
    web.Navigate(Url(server, false, "/gamelogin").c_str());
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !parent.shown.empty(); }, kLoadMs));
    // Late events get 200 ms to arrive, so the counts below would show a second event or a stray
    // notification.
    platform::test::PumpFor(200);
    EXPECT_EQ(web.m_hWnd, nullptr);
    EXPECT_EQ(parent.shown.size(), 1u);
    // The notification comes after the event, and by then the handler has destroyed the window, so
    // none is counted.
    EXPECT_EQ(parent.Count(WBN_NAVIGATECOMPLETE2, kWebId), 0);
}

TEST_F(BrowserEventTest, HttpsPagesShowOnlyWithACertificateOfTheTrustFile)
{
    const struct {
        const halltest::TestCertificate *certificate;
        bool shows;
    } cases[] = {{&trusted, true}, {&stranger, false}};
    for (const auto &c : cases) {
        halltest::LoopbackWebServer server(c.certificate);
        ASSERT_TRUE(server.Ok());
        server.SetAnswer(halltest::LoopbackWebServer::Answer(200, kPage, "Content-Type: text/html\r\n"));
        // The parent is shared by both cases, so errors are measured as a rise from this value.
        const int failedBefore = parent.Count(WBN_NAVIGATEERROR, kWebId);
        ASSERT_TRUE(Load(Url(server, true, "/login.asp"))) << c.shows;
        // A refused page gives way to the control's own page.
        EXPECT_TRUE(platform::test::PumpUntil(
            [&] { return (std::string(web.GetLocationName()) == "Portal") == c.shows; }, kLoadMs))
            << c.shows;
        EXPECT_EQ(parent.Count(WBN_NAVIGATEERROR, kWebId) > failedBefore, !c.shows);
        // With the unlisted certificate the TLS handshake fails before an HTTP request is sent, so
        // the server records none.
        EXPECT_EQ(server.Requests().empty(), !c.shows);
    }
}
