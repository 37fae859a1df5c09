// HttpKellixRequest against a local HTTPS server: the request the worker
// sends, the states its answers give (117, 118, 119), a server that never
// answers, a new request that ends a running one; the operations before
// Init and the room link.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "HttpKellixRequest.h"
#include "Ostrel/MD5.h"
#include "Ostrel/ZThreadSystem.h"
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

// A registration answer as the service writes it.
std::string Registered(const std::string &account, const std::string &password)
{
    // The text before scrambling has its fields parted by "$", for example "$ok$123456$Secret-pw".
    // EXPECT is used because gtest's ASSERT macros need a function returning void.
    std::string line;
    EXPECT_TRUE(platform_server::ReplyScrambler().ScrambleAfter('1', "$ok$" + account + "$" + password,
                                                                ReplyDecoder::kDefaultKey, line));
    return line;
}

// Replies given to Queue are used up first, one for each request, and the one given to Serve
// answers whatever comes after them. Tests therefore queue their special answers and pass Serve a
// fallback.
class HttpKellixRequestTest : public web_worker::Fixture<HttpKellixRequest> {
protected:
    HttpKellixRequestTest() : Fixture("kellix test") {}

    // Serves every request with `reply`.
    void Serve(const halltest::TlsReply &reply)
    {
        ASSERT_TRUE(StartServer(reply));
        // The server must be running before its host can be asked for, and the request is pointed
        // at it before Init makes it usable.
        m_request.SetService(m_server->Host().c_str(), nullptr, nullptr);
        m_request.Init(&m_threads, m_window.GetSafeHwnd());
    }
    // Waits until the worker has ended and its post has been handled.
    void Settle()
    {
        // The worker posts its state to a window of this thread, so the thread has to pump
        // messages while it waits; merely sleeping would leave the post unhandled.
        ASSERT_TRUE(platform::test::PumpUntil([&] { return !m_request.IsRunning(); }, kPumpMs));
        platform::test::PumpFor(50);
    }
};

}  // namespace

TEST_F(HttpKellixRequestTest, BeforeInitEveryOperationDoesNothing)
{
    EXPECT_FALSE(m_request.IsEnabled());
    EXPECT_EQ(m_request.RegUser("42", "KEY"), 0);
    EXPECT_EQ(m_request.AddFriend("42", "pw", "43"), 0);
    EXPECT_EQ(m_request.ChangeRoom("room"), 0);
    EXPECT_EQ(m_request.CloseMessenger(), 0);
    EXPECT_EQ(m_request.ToggleMessenger(), 0);
    char account[HttpKellixRequest::ACCOUNT_SIZE] = {}, password[HttpKellixRequest::PASSWORD_SIZE] = {};
    EXPECT_FALSE(m_request.GetAccount(account, password));
    EXPECT_FALSE(m_request.IsRunning());
    // Pumping gives a wrongly posted state time to arrive; without it the empty list would prove
    // little.
    platform::test::PumpFor(50);
    EXPECT_TRUE(m_window.states.empty());
}

TEST_F(HttpKellixRequestTest, TheRoomLinkEncodesEachField)
{
    // The gid is a fixed base plus the account's number: 21534966022144 + 12345 = 21534966034489.
    // An account that is no number counts as 0. An empty or null name gets a fixed one. Names are
    // escaped byte by byte in GBK, so a Chinese character gives two escapes. Letters, digits and
    // "-_.~" stay, a space becomes %20, and "&" and "=" are escaped so that a name cannot add a
    // field to the link.
    const struct {
        const char *account;
        const char *name;
        const char *link;
    } cases[] = {
        {"12345", "", "kellix://yinwan?gid=21534966034489&type=chgroom&name=%CE%DE"},
        {"12345", nullptr, "kellix://yinwan?gid=21534966034489&type=chgroom&name=%CE%DE"},
        {"0", "a-b_c.d~e", "kellix://yinwan?gid=21534966022144&type=chgroom&name=a-b_c.d~e"},
        {"100001", "五子棋-一区-第3桌",
         "kellix://yinwan?gid=21534966122145&type=chgroom&name="
         "%CE%E5%D7%D3%C6%E5-%D2%BB%C7%F8-%B5%DA3%D7%C0"},
        {"7", "x&type=quit name=#\"'",
         "kellix://yinwan?gid=21534966022151&type=chgroom&name="
         "x%26type%3Dquit%20name%3D%23%22%27"},
        {"abc", "%", "kellix://yinwan?gid=21534966022144&type=chgroom&name=%25"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HttpKellixRequest::RoomLink(c.account, c.name), c.link) << c.account;
}

TEST_F(HttpKellixRequestTest, RegistrationSendsThePostAndStoresTheAccount)
{
    // Only the first line of the body is the answer; the text after the line break must not end up
    // in the password.
    Serve({200, Registered("123456", "Secret-pw") + "\r\nmore lines\r\n"});
    // The 1 only says that the request was started. Its outcome comes later, as a state posted to
    // the window.
    ASSERT_EQ(m_request.RegUser("42", "0123456789ABCDEF0123456789ABCDEF"), 1);
    Settle();
    EXPECT_EQ(m_window.states, std::vector<WPARAM>{HttpKellixRequest::STATE_START});
    char account[HttpKellixRequest::ACCOUNT_SIZE] = {}, password[HttpKellixRequest::PASSWORD_SIZE] = {};
    ASSERT_TRUE(m_request.GetAccount(account, password));
    EXPECT_STREQ(account, "123456");
    EXPECT_STREQ(password, "Secret-pw");

    const auto requests = m_server->Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].line,
              "POST /KellixInterface/regUser.aspx?UserID=42&ClientKey=0123456789ABCDEF0123456789ABCDEF HTTP/1.1");
    // Although this is a POST, its fields travel in the address and the body stays empty.
    EXPECT_TRUE(requests[0].body.empty());
    // The worker's headers, in their order.
    const std::vector<std::string> order = {
        "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
        "application/msword, */*",
        "Accept-Language: zh-cn",
        "Content-Type: application/x-www-form-urlencoded",
        "Accept-Encoding: gzip, deflate",
        "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; .NET CLR 1.1.4322)",
        "Connection: Keep-Alive",
        "Cache-Control: no-cache"};
    EXPECT_EQ(HeadersAmong(requests[0], order), order);
}

TEST_F(HttpKellixRequestTest, RefusedRegistrationsPost118)
{
    // The first case has a valid answer in its body, so the status alone must refuse it. The last
    // line is "1" plus 511 letters, 512 bytes in all, one more than is accepted.
    const struct {
        halltest::TlsReply reply;
        const char *what;
    } cases[] = {
        {{500, Registered("123456", "pw")}, "a status other than 200"},
        {{200, "0"}, "a line that does not begin with 1"},
        {{200, ""}, "no line"},
        {{200, "1" + std::string(511, 'b')}, "a line longer than 511 bytes"},
    };
    for (const auto &c : cases)
        Queue(c.reply);
    Serve({500, ""});
    for (const auto &c : cases) {
        // The window and the request object are shared by the cases, so old states are dropped
        // before each new request.
        m_window.states.clear();
        ASSERT_EQ(m_request.RegUser("42", "KEY"), 1) << c.what;
        Settle();
        EXPECT_EQ(m_window.states, std::vector<WPARAM>{HttpKellixRequest::STATE_FAIL}) << c.what;
        // Null buffers are allowed here: the call then only tells whether there is an account to
        // hand out.
        EXPECT_FALSE(m_request.GetAccount(nullptr, nullptr)) << c.what;
    }
}

// An account keeps at most 15 bytes, so nineteen digits become the first fifteen. In the last case
// fourteen digits and a two-byte character make 16 bytes; a cut at 15 would split the character,
// so it is dropped whole and fourteen digits remain. Five digits are refused and six pass.
TEST_F(HttpKellixRequestTest, AccountsAreCutOnACharacterAndShortOnesRefused)
{
    // A reply decodes to 51 bytes at most: only the account can be too long.
    const struct {
        std::string line;
        bool got;
        const char *account;
        const char *password;
    } cases[] = {
        {Registered("1234567890123456789", "pw"), true, "123456789012345", "pw"},
        {Registered("12345", "pw"), false, "", ""},  // too short an account
        {Registered("123456", ""), false, "", ""},   // no password
        {Registered("12345678901234张", "pw"), true, "12345678901234", "pw"},
    };
    for (const auto &c : cases)
        Queue({200, c.line});
    Serve({500, ""});
    for (const auto &c : cases) {
        m_window.states.clear();
        ASSERT_EQ(m_request.RegUser("42", "KEY"), 1);
        Settle();
        // The fields' contents do not matter for the state.
        EXPECT_EQ(m_window.states, std::vector<WPARAM>{HttpKellixRequest::STATE_START}) << c.account;
        char account[HttpKellixRequest::ACCOUNT_SIZE] = {}, password[HttpKellixRequest::PASSWORD_SIZE] = {};
        // When the account is refused, both buffers must hold empty strings, not the part that was
        // readable.
        EXPECT_EQ(m_request.GetAccount(account, password), c.got) << c.account;
        EXPECT_STREQ(account, c.account);
        EXPECT_STREQ(password, c.password);
    }
}

TEST_F(HttpKellixRequestTest, AFriendRequestThatIsRefusedPosts119)
{
    for (const char *body : {"1", "0", ""})
        Queue({200, body});
    Queue({404, "1"});
    Serve({500, ""});
    // One entry for each queued reply, in the same order. Only the answer "0" posts a state.
    // Success is silent, and so are an empty body and a 404, even though the 404 carries a "1".
    const std::vector<WPARAM> expected[] = {{}, {HttpKellixRequest::STATE_ADDFRIEND_FAIL}, {}, {}};
    for (const auto &states : expected) {
        m_window.states.clear();
        ASSERT_EQ(m_request.AddFriend("42", "my password", "43"), 1);
        Settle();
        EXPECT_EQ(m_window.states, states);
    }
    // 32 hexadecimal digits and the closing zero.
    char key[33] = {};
    Ostrel3::MD5::EncodeHex("my password", key, true);
    const auto requests = m_server->Requests();
    // Three of the four requests post nothing, so this count is what shows that they did reach the
    // server.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].line,
              std::string("POST /KellixInterface/addFriend.aspx?UserID=42&ClientKey=") + key + "&FriendID=43 HTTP/1.1");
    // Nothing of the password itself goes out.
    for (const auto &r : requests)
        EXPECT_EQ(r.line.find("my"), std::string::npos);
}

TEST_F(HttpKellixRequestTest, AServerThatNeverAnswersFailsAfterTheBound)
{
    // The third field makes the server take the request and keep the connection open without a
    // reply.
    Serve({200, "", true});
    ASSERT_EQ(m_request.RegUser("42", "KEY"), 1);
    // The wait has to cover the worker's whole reply bound and some time to spare. Settle alone
    // waits only kPumpMs, so it comes after the state has arrived.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !m_window.states.empty(); },
                                          static_cast<int>(HttpKellixRequest::kReplyWaitMs) + kPumpMs));
    EXPECT_EQ(m_window.states, std::vector<WPARAM>{HttpKellixRequest::STATE_FAIL});
    Settle();
    // The worker has hung up.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return m_server->SilentOpen() == 0; }, kPumpMs));
}

// The silent reply is queued for the first request, and the second gets the registration. Only the
// second may leave a trace: one start state and its account.
TEST_F(HttpKellixRequestTest, ANewRequestEndsTheRunningOne)
{
    Queue({200, "", true});
    Serve({200, Registered("654321", "pw2")});
    ASSERT_EQ(m_request.RegUser("42", "KEY"), 1);
    // The first request must really be hanging at the server before the second begins. Otherwise
    // it could be ended before it connects, and the second would receive the silent reply.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return m_server->SilentOpen() == 1; }, kPumpMs));
    // The second waits for the first (with a bound), which ends without a result.
    ASSERT_EQ(m_request.RegUser("43", "KEY"), 1);
    Settle();
    // A single entry also shows that the request cut short posted no failure.
    EXPECT_EQ(m_window.states, std::vector<WPARAM>{HttpKellixRequest::STATE_START});
    char account[HttpKellixRequest::ACCOUNT_SIZE] = {};
    ASSERT_TRUE(m_request.GetAccount(account, nullptr));
    EXPECT_STREQ(account, "654321");
    EXPECT_EQ(m_server->SilentOpen(), 0);
    // The hall's end stops a running one the same way.
    Queue({200, "", true});
    ASSERT_EQ(m_request.RegUser("44", "KEY"), 1);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return m_server->SilentOpen() == 1; }, kPumpMs));
    m_request.Stop();
    // Checked without pumping first: by the time Stop returns, the worker must have ended.
    EXPECT_FALSE(m_request.IsRunning());
    platform::test::PumpFor(50);
    // The list was not cleared, so the one entry is still the start state from before, and the
    // stopped request has added nothing.
    EXPECT_EQ(m_window.states.size(), 1u);
}
