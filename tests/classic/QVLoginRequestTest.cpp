// QVLoginRequest against a local HTTPS portal: the request it sends, the
// reply that logs in (state 8) and every one that does not (state 9), the
// caught "gamelogin" address, and the configurations it refuses to start
// with.
#include <gtest/gtest.h>

#include <ctime>
#include <mutex>
#include <string>
#include <vector>

#include "HallConfig.h"
#include "Ostrel/ZThreadSystem.h"
#include "QVLoginRequest.h"
#include "ReplyDecoder.h"
#include "TlsReplyServer.h"
#include "StateWindow.h"
#include "WebWorkerFixture.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"
// The service's own scrambler, compiled in.
#include "../../server/ReplyScrambler.h"

namespace {

// The portal's answer to a ticket, dated `age` seconds ago.
std::string Ticket(const std::string &name, long long age = 0)
{
    // The age is taken off before formatting, so 7201 gives a date two hours and one second old. A
    // ticket carries no time zone: its date is local time, and the reader takes it as such.
    const std::time_t at = std::time(nullptr) - static_cast<std::time_t>(age);
    std::tm local{};
    localtime_r(&at, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
    std::string line;
    // Five fields joined by "$" are scrambled: the number 77, "qv", the password "one-time", "0"
    // and the date. The user name is not among them; it follows in plain text after a further "$".
    // EXPECT is used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(platform_server::ReplyScrambler().Scramble(std::string("77$qv$one-time$0$") + date,
                                                           ReplyDecoder::kDefaultKey, line));
    return line + "$" + name;
}

class QVLoginRequestTest : public web_worker::Fixture<QVLoginRequest> {
protected:
    QVLoginRequestTest() : Fixture("portal test") {}
    void SetUp() override
    {
        Fixture::SetUp();
        // A fatal failure in the base's SetUp ends only that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        std::snprintf(m_config.URL_QVLOGIN, sizeof m_config.URL_QVLOGIN, "qvlogin.aspx");
    }
    void TearDown() override
    {
        // Stopped first, while the window, the threads and the configuration it was started with
        // still exist.
        m_request.Stop();
        Fixture::TearDown();
    }
    // Has to run before the first Ask: the server's host is known only once it has started, and
    // the configuration gets it then. The replies answer the requests in their order.
    void Serve(std::vector<halltest::TlsReply> replies)
    {
        m_replies = std::move(replies);
        ASSERT_TRUE(StartServer({500, ""}));
        std::snprintf(m_config.LOGIN_QVSERVER, sizeof m_config.LOGIN_QVSERVER, "%s", m_server->Host().c_str());
    }
    // Starts a request and waits for its state.
    WPARAM Ask(bool useCaught, int waitMs = kPumpMs)
    {
        // A state left by an earlier Ask would end the wait at once, so the list is emptied before
        // the start. When no state comes in time the result is 0, which is neither outcome.
        m_window.states.clear();
        EXPECT_TRUE(m_request.Start(&m_threads, m_window.GetSafeHwnd(), &m_config, useCaught));
        EXPECT_TRUE(platform::test::PumpUntil([&] { return !m_window.states.empty(); }, waitMs));
        return m_window.states.empty() ? 0 : m_window.states.back();
    }

    HallConfig m_config{"no-such-reslist.ini"};
};

}  // namespace

TEST_F(QVLoginRequestTest, ATicketLogsInWithTheOneTimePassword)
{
    // The reply line ends in CR LF, and the name expected below has neither: the line end is no
    // part of it.
    Serve({{200, Ticket("张三") + "\r\n"}});
    EXPECT_EQ(Ask(false), static_cast<WPARAM>(QVLoginRequest::STATE_OK));
    QVUserData user;
    WORD portal = 0;
    ASSERT_TRUE(m_request.GetUser(user, portal));
    EXPECT_STREQ(user.name, "张三");
    EXPECT_STREQ(user.password, "one-time");
    EXPECT_EQ(portal, 77);

    const auto requests = m_server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line, "POST /qvlogin.aspx HTTP/1.1");
    EXPECT_TRUE(requests[0].body.empty());
    // The result is compared with this same list, so a missing header fails the test as well as
    // one out of its order.
    const std::vector<std::string> order = {
        "Referer: web01",
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
        "application/msword, */*",
        "Accept-Language: zh-cn",
        "Content-Type: application/Text/HTML",
        "Accept-Encoding: gzip, deflate",
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; .NET CLR 1.1.4322)",
        "Connection: Keep-Alive",
        "Cache-Control: no-cache"};
    EXPECT_EQ(HeadersAmong(requests[0], order), order);
}

TEST_F(QVLoginRequestTest, EveryOtherAnswerIsState9)
{
    // Two of these lie just past a limit: 7201 is one second over the 7200 a ticket lasts, and
    // time passing during the test only makes it older; 33 is one byte over the longest name.
    const std::vector<halltest::TlsReply> replies = {
        {200, "0"},                           // the login form's refusal: no "$"
        {403, Ticket("name")},                // a status other than 200
        {200, ""},                            // no line
        {200, Ticket("name", 7201)},          // too old
        {200, Ticket(std::string(33, 'n'))},  // a name too long
    };
    Serve(replies);
    // The same request object is started again after each refusal, so a failed login does not keep
    // the next one from running.
    for (std::size_t i = 0; i < replies.size(); ++i)
        EXPECT_EQ(Ask(false), static_cast<WPARAM>(QVLoginRequest::STATE_FAIL)) << i;
    QVUserData user;
    WORD portal = 0;
    EXPECT_FALSE(m_request.GetUser(user, portal));
}

TEST_F(QVLoginRequestTest, TheCaughtAddressGivesThePath)
{
    Serve({{200, Ticket("name")}});
    // The configured page "qvlogin.aspx" stays set, yet the request below goes to the caught path
    // with its query.
    m_config.SetGameLoginUrl(("https://" + m_server->Host() + "/gamelogin.aspx?ticket=abc").c_str());
    EXPECT_EQ(Ask(true), static_cast<WPARAM>(QVLoginRequest::STATE_OK));
    EXPECT_EQ(m_request.GetPath(), "/gamelogin.aspx?ticket=abc");
    ASSERT_EQ(m_server->Requests().size(), 1u);
    EXPECT_EQ(m_server->Requests()[0].line, "POST /gamelogin.aspx?ticket=abc HTTP/1.1");
}

TEST_F(QVLoginRequestTest, NoHostOrNoGoodCaughtAddressStartsNothing)
{
    // No reply is needed; the server runs so that its empty request list can show that nothing was
    // sent.
    Serve({});
    const std::string host = m_server->Host();
    // "HOST" becomes the server's real host below, so the second address is refused for its scheme
    // alone and not for a wrong host.
    const char *caught[] = {"", "http://HOST/gamelogin.aspx?ticket=abc", "https://other.example/gamelogin.aspx",
                            "gamelogin"};
    for (const char *url : caught) {
        std::string text = url;
        if (const std::size_t at = text.find("HOST"); at != std::string::npos)
            text.replace(at, 4, host);
        m_config.SetGameLoginUrl(text.c_str());
        EXPECT_FALSE(m_request.Start(&m_threads, m_window.GetSafeHwnd(), &m_config, true)) << text;
    }
    m_config.LOGIN_QVSERVER[0] = '\0';
    EXPECT_FALSE(m_request.Start(&m_threads, m_window.GetSafeHwnd(), &m_config, false));
    EXPECT_FALSE(m_request.Start(&m_threads, m_window.GetSafeHwnd(), nullptr, false));
    // A state or a connection from a request started by mistake would come late; pumping gives it
    // time to show before the lists are checked.
    platform::test::PumpFor(50);
    EXPECT_TRUE(m_window.states.empty());
    EXPECT_TRUE(m_server->Requests().empty());
}

TEST_F(QVLoginRequestTest, APortalThatNeverAnswersIsState9AfterTheBound)
{
    Serve({{200, "", true}});
    // The wait is longer than the request's own bound by kPumpMs, so the state must come from the
    // request giving up and not from the test's timeout.
    EXPECT_EQ(Ask(false, static_cast<int>(QVLoginRequest::kReplyWaitMs) + kPumpMs),
              static_cast<WPARAM>(QVLoginRequest::STATE_FAIL));
    EXPECT_TRUE(platform::test::PumpUntil([&] { return m_server->SilentOpen() == 0; }, kPumpMs));
}
