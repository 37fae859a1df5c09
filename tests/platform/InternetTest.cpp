// The internet client classes against a web server on loopback: the request
// as the server receives it (headers in the order added, a POST without a
// body), the status and the reply's lines, header flags, a server that
// never answers, another thread's Close, and https servers that must prove
// themselves against the trust file.
#include <gtest/gtest.h>
#include <strings.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackWebServer.h"
#include "TempFolder.h"
#include "mfc/Internet.h"

namespace {

using halltest::LoopbackWebServer;
using halltest::TestCertificate;

// The session's default agent. The first test adds its own User-Agent header and checks that only
// one such line reaches the server.
const char kAgent[] = "Mozilla/4.0 (compatible; MSIE 5.0; Windows 98;DigExt)";

// The worker's headers, in the order it adds them.
const char *const kHeaders[] = {
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/x-shockwave-flash, "
    "application/msword, */*",
    "Accept-Language: zh-cn",
    "Content-Type: application/x-www-form-urlencoded",
    "Accept-Encoding: gzip, deflate",
    "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.2; .NET CLR 1.1.4322)",
    "Connection: Keep-Alive",
    "Cache-Control: no-cache",
};

// Certificates made once; the trust file holds only the first.
struct Certificates {
    TestCertificate trusted = TestCertificate::Make();
    TestCertificate stranger = TestCertificate::Make();
    // Must stay declared before trustFile, whose initializer asks this folder for a path; members
    // are initialized in declaration order.
    halltest::TempFolder dir{"inet"};
    std::string trustFile = dir("trust.pem");
    Certificates() { std::ofstream(trustFile) << trusted.certPem; }
};

// Built on first use and then shared by the tests of the process, so the keys are made once and
// the trust file stays on disk while the tests run.
Certificates &Certs()
{
    static Certificates certs;
    return certs;
}

struct InternetTest : ::testing::Test {
    void SetUp() override
    {
        // The old value is copied into a string at once, because the setenv below may invalidate
        // the pointer getenv returned.
        const char *was = std::getenv("WIREFOLD2_TRUST_FILE");
        // Kept apart from the text so that TearDown can tell a variable that was unset from one
        // that was set to an empty string.
        m_had = was != nullptr;
        m_was = was ? was : "";
        setenv("WIREFOLD2_TRUST_FILE", Certs().trustFile.c_str(), 1);
    }
    void TearDown() override
    {
        if (m_had)
            setenv("WIREFOLD2_TRUST_FILE", m_was.c_str(), 1);
        else
            unsetenv("WIREFOLD2_TRUST_FILE");
    }

    // Opens a POST for `object` on the server as the workers do.
    static CHttpFile *OpenPost(CInternetSession &session, LoopbackWebServer &server, bool secure,
                               const char *object = "/KellixInterface/regUser.aspx?UserID=7&ClientKey=AB12",
                               const char *referer = nullptr)
    {
        CHttpConnection *connection = session.GetHttpConnection("127.0.0.1", secure ? INTERNET_FLAG_SECURE : 0,
                                                                static_cast<INTERNET_PORT>(server.Port()));
        CHttpFile *file = connection->OpenRequest(CHttpConnection::HTTP_VERB_POST, object, referer, 1, nullptr, nullptr,
                                                  INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE);
        // The tests go on using the file after its connection object is gone, so a request has to
        // work without it. The caller owns the returned file and deletes it.
        delete connection;
        return file;
    }

    // The error number thrown by `call`, 0 when it threw none.
    template <class Call>
    static DWORD ErrorOf(Call call)
    {
        // MFC exceptions are thrown by pointer and must be released with Delete(), so the number
        // is read out first. Exceptions of other types pass through to the test framework.
        try {
            call();
        } catch (CInternetException *e) {
            const DWORD error = e->m_dwError;
            e->Delete();
            return error;
        }
        return 0;
    }

    // The header lines of a request as received, in order.
    static std::vector<std::string> HeaderLines(const std::string &request)
    {
        // Splits at each CRLF and stops at the empty line that ends the headers, or where no CRLF
        // is left. For "POST / HTTP/1.1\r\nA: 1\r\n\r\n" the ends are at 15 and 21, then the
        // search from 23 finds 23 itself and stops. The request line is therefore element 0.
        std::vector<std::string> lines;
        size_t at = 0;
        for (;;) {
            const size_t end = request.find("\r\n", at);
            if (end == std::string::npos || end == at)
                break;
            lines.push_back(request.substr(at, end - at));
            at = end + 2;
        }
        return lines;
    }

private:
    bool m_had = false;
    std::string m_was;
};

TEST_F(InternetTest, APostGoesOutWithItsHeadersInOrderAndAnEmptyBody)
{
    LoopbackWebServer server(&Certs().trusted);
    ASSERT_TRUE(server.Ok());
    // The body mixes a CRLF ending, a bare LF and a last line with no ending, so the reads below
    // cover all three.
    server.SetAnswer(LoopbackWebServer::Answer(200, "1A2B3C\r\nsecond line\nthird"));
    CInternetSession session(kAgent);
    // This object name has no leading slash, unlike the default one; the request line checked
    // below must have gained it.
    CHttpFile *file = OpenPost(session, server, true, "KellixInterface/addFriend.aspx?UserID=7", "web01");
    for (const char *header : kHeaders)
        EXPECT_TRUE(file->AddRequestHeaders(header, HTTP_ADDREQ_FLAG_ADD_IF_NEW)) << header;
    // The lambda checks the return value while ErrorOf checks for an exception, so a plain FALSE
    // and a throw are told apart.
    ASSERT_EQ(ErrorOf([&] { EXPECT_TRUE(file->SendRequest()); }), 0u);

    DWORD status = 0;
    ASSERT_TRUE(file->QueryInfoStatusCode(status));
    EXPECT_EQ(status, 200u);
    char line[512];
    ASSERT_NE(file->ReadString(line, sizeof line), nullptr);
    EXPECT_STREQ(line, "1A2B3C");
    CString next;
    EXPECT_TRUE(file->ReadString(next));
    EXPECT_EQ(std::string(next), "second line");
    // Text that ends without a newline still counts as a line. Only the read after it reports the
    // end, as FALSE here and as a null pointer from the buffer overload.
    EXPECT_TRUE(file->ReadString(next));
    EXPECT_EQ(std::string(next), "third");
    EXPECT_FALSE(file->ReadString(next));
    EXPECT_EQ(file->ReadString(line, sizeof line), nullptr);
    file->Close();
    delete file;

    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const std::vector<std::string> lines = HeaderLines(requests[0]);
    ASSERT_FALSE(lines.empty());
    // Element 0 is the request line, not a header.
    EXPECT_EQ(lines[0], "POST /KellixInterface/addFriend.aspx?UserID=7 HTTP/1.1");
    // The added headers arrive in the order they were added, each once.
    std::vector<std::string> added;
    for (const std::string &l : lines)
        for (const char *header : kHeaders)
            if (l == header)
                added.push_back(l);
    // Comparing whole vectors catches a missing header, a repeated one and a changed order in one
    // check.
    EXPECT_EQ(added, std::vector<std::string>(std::begin(kHeaders), std::end(kHeaders)));
    // A header added stands in for the request's own of that name.
    for (const char *name : {"User-Agent:", "Accept:", "Accept-Encoding:", "Content-Type:", "Connection:"}) {
        int seen = 0;
        // Header names are case-insensitive, so the prefix comparison ignores case; each match
        // adds 1 to the count.
        for (const std::string &l : lines)
            seen += strncasecmp(l.c_str(), name, std::strlen(name)) == 0;
        EXPECT_EQ(seen, 1) << name;
    }
    // A POST without a body still has to state its length, or a server could not tell that nothing
    // follows.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Content-Length: 0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Referer: web01"), lines.end());
    // rfind from position 0 can match only at the start of the line, so this fails just for a line
    // that begins with "Expect:".
    for (const std::string &l : lines)
        EXPECT_NE(l.rfind("Expect:", 0), 0u) << l;
    // The blank line is the last thing received, which shows that no body bytes came after the
    // headers.
    EXPECT_EQ(requests[0].substr(requests[0].size() - 4), "\r\n\r\n");
}

TEST_F(InternetTest, StatusCodesAndPlainHttp)
{
    const struct {
        bool secure;
        int status;
    } cases[] = {{true, 200}, {true, 404}, {false, 200}, {false, 500}};
    // Each case gets its own server and session, so no connection or status carries over. The 404
    // and 500 cases show that an error status is an ordinary answer to be queried, not an
    // exception.
    for (const auto &c : cases) {
        // A null certificate makes the server speak plain http, matching the secure flag given to
        // OpenPost below.
        LoopbackWebServer server(c.secure ? &Certs().trusted : nullptr);
        ASSERT_TRUE(server.Ok());
        server.SetAnswer(LoopbackWebServer::Answer(c.status, "x"));
        CInternetSession session(kAgent);
        CHttpFile *file = OpenPost(session, server, c.secure);
        EXPECT_EQ(ErrorOf([&] { file->SendRequest(); }), 0u) << c.secure << " " << c.status;
        DWORD status = 0;
        EXPECT_TRUE(file->QueryInfoStatusCode(status));
        EXPECT_EQ(status, static_cast<DWORD>(c.status));
        delete file;
    }
}

TEST_F(InternetTest, HeaderFlagsAddReplaceAndRefuse)
{
    LoopbackWebServer server(nullptr);
    ASSERT_TRUE(server.Ok());
    CInternetSession session(kAgent);
    CHttpFile *file = OpenPost(session, server, false);
    // The steps run in order on one request and build on each other. "x-one" is refused because
    // X-One is already there and names match without case; X-Four is refused because REPLACE needs
    // an existing header. One string may carry two headers split by CRLF, and COALESCE joins
    // values with a comma, turning "3" into "3, more".
    const struct {
        const char *text;
        DWORD flags;
        BOOL taken;
    } steps[] = {
        {"X-One: 1", HTTP_ADDREQ_FLAG_ADD_IF_NEW, TRUE},        {"x-one: again", HTTP_ADDREQ_FLAG_ADD_IF_NEW, FALSE},
        {"X-Two: 2\r\nX-Three: 3", HTTP_ADDREQ_FLAG_ADD, TRUE}, {"X-Two: two", HTTP_ADDREQ_FLAG_REPLACE, TRUE},
        {"X-Four: 4", HTTP_ADDREQ_FLAG_REPLACE, FALSE},         {"X-Three: more", HTTP_ADDREQ_FLAG_COALESCE, TRUE},
        {"no colon here", HTTP_ADDREQ_FLAG_ADD, FALSE},         {": no name", HTTP_ADDREQ_FLAG_ADD, FALSE},
        {"Bad Name: x", HTTP_ADDREQ_FLAG_ADD, FALSE},
    };
    for (const auto &s : steps)
        EXPECT_EQ(file->AddRequestHeaders(s.text, s.flags), s.taken) << s.text;
    ASSERT_EQ(ErrorOf([&] { file->SendRequest(); }), 0u);
    // Once the request has gone out its headers are fixed, so a late addition is refused.
    EXPECT_FALSE(file->AddRequestHeaders("X-Late: 1"));
    delete file;
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    std::vector<std::string> mine;
    for (const std::string &l : HeaderLines(requests[0]))
        if (l.rfind("X-", 0) == 0 || l.rfind("x-", 0) == 0)
            mine.push_back(l);
    // X-Two keeps its place between the others after the replacement, and none of the refused
    // headers shows up.
    EXPECT_EQ(mine, (std::vector<std::string>{"X-One: 1", "X-Two: two", "X-Three: 3, more"}));
}

TEST_F(InternetTest, ALongLineComesInPiecesOfTheBuffer)
{
    LoopbackWebServer server(nullptr);
    ASSERT_TRUE(server.Ok());
    server.SetAnswer(LoopbackWebServer::Answer(200, std::string(600, 'a') + "\n"));
    CInternetSession session(kAgent);
    CHttpFile *file = OpenPost(session, server, false);
    ASSERT_EQ(ErrorOf([&] { file->SendRequest(); }), 0u);
    char line[512];
    ASSERT_NE(file->ReadString(line, sizeof line), nullptr);
    // One byte of the 512 goes to the terminating zero, so the first piece holds 511 characters
    // and the second the remaining 600 - 511 = 89. The newline ends the second piece and leaves
    // nothing for a third.
    EXPECT_EQ(std::string(line), std::string(511, 'a'));
    ASSERT_NE(file->ReadString(line, sizeof line), nullptr);
    EXPECT_EQ(std::string(line), std::string(89, 'a'));
    EXPECT_EQ(file->ReadString(line, sizeof line), nullptr);
    delete file;
}

TEST_F(InternetTest, ACompressedAnswerIsReadDecompressed)
{
    LoopbackWebServer server(nullptr);
    ASSERT_TRUE(server.Ok());
    // "1gz line\n", gzip-compressed.
    const std::string packed("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\x33\x4c\xaf\x52\xc8\xc9\xcc\x4b\xe5\x02"
                             "\x00\xdd\x51\x23\xea\x09\x00\x00\x00",
                             29);
    // The length is passed explicitly because the data holds zero bytes, at the first of which a
    // plain C string constructor would stop.
    server.SetAnswer(LoopbackWebServer::Answer(200, packed, "Content-Encoding: gzip\r\n"));
    CInternetSession session(kAgent);
    CHttpFile *file = OpenPost(session, server, false);
    EXPECT_TRUE(file->AddRequestHeaders("Accept-Encoding: gzip, deflate"));
    ASSERT_EQ(ErrorOf([&] { file->SendRequest(); }), 0u);
    CString line;
    EXPECT_TRUE(file->ReadString(line));
    // The caller sees only the unpacked text, although it asked for gzip itself by adding the
    // header.
    EXPECT_EQ(std::string(line), "1gz line");
    delete file;
}

TEST_F(InternetTest, AServerThatNeverAnswersEndsInATimeOut)
{
    for (const bool secure : {true, false}) {
        LoopbackWebServer server(secure ? &Certs().trusted : nullptr);
        ASSERT_TRUE(server.Ok());
        server.SetSilent(true);
        CInternetSession session(kAgent);
        // Set on the session before the request is opened, so that the request made from it runs
        // under the short limit instead of stalling the test.
        EXPECT_TRUE(session.SetOption(INTERNET_OPTION_RECEIVE_TIMEOUT, 300));
        DWORD value = 0;
        EXPECT_TRUE(session.QueryOption(INTERNET_OPTION_RECEIVE_TIMEOUT, value));
        EXPECT_EQ(value, 300u);
        CHttpFile *file = OpenPost(session, server, secure);
        EXPECT_EQ(ErrorOf([&] { file->SendRequest(); }), static_cast<DWORD>(ERROR_INTERNET_TIMEOUT)) << secure;
        DWORD status = 0;
        EXPECT_FALSE(file->QueryInfoStatusCode(status));
        // The server did receive the request, so the time-out comes from waiting for the reply and
        // not from connecting.
        EXPECT_EQ(server.Requests().size(), 1u);
        delete file;
    }
}

TEST_F(InternetTest, CloseFromAnotherThreadCutsARequestShort)
{
    LoopbackWebServer server(&Certs().trusted);
    ASSERT_TRUE(server.Ok());
    server.SetSilent(true);
    CInternetSession session(kAgent);
    CHttpFile *file = OpenPost(session, server, true);
    // Lets the owner thread leave its loop if SendRequest returns before the server has seen a
    // request; without it the join below could wait for ever.
    std::atomic<bool> stop{false};
    std::thread owner([&] {
        // Once the server holds the request, the owner ends it.
        while (!stop && server.Requests().empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        session.Close();
    });
    // Blocks on the silent server until the other thread closes the session.
    const DWORD error = ErrorOf([&] { file->SendRequest(); });
    stop = true;
    // Joined before the checks and before the session and server go out of scope, since the thread
    // uses both by reference.
    owner.join();
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    // A closed session stays closed: opening another request throws the same error, so the delete
    // never runs.
    EXPECT_EQ(ErrorOf([&] { delete OpenPost(session, server, true); }),
              static_cast<DWORD>(ERROR_INTERNET_OPERATION_CANCELLED));
    delete file;
}

TEST_F(InternetTest, AnHttpsServerMustProveItselfAgainstTheTrustFile)
{
    // This certificate was left out of the trust file, so the client has no reason to accept it.
    LoopbackWebServer server(&Certs().stranger);
    ASSERT_TRUE(server.Ok());
    CInternetSession session(kAgent);
    CHttpFile *file = OpenPost(session, server, true);
    EXPECT_EQ(ErrorOf([&] { file->SendRequest(); }), static_cast<DWORD>(ERROR_INTERNET_INVALID_CA));
    DWORD status = 0;
    EXPECT_FALSE(file->QueryInfoStatusCode(status));
    // The refusal comes during the handshake, before any part of the http request is sent.
    EXPECT_TRUE(server.Requests().empty());
    delete file;
}

TEST_F(InternetTest, UnusableNamesAreRefusedBeforeAnythingIsSent)
{
    CInternetSession session(kAgent);
    EXPECT_EQ(ErrorOf([&] { delete session.GetHttpConnection("host/path"); }),
              static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));
    EXPECT_EQ(ErrorOf([&] { delete session.GetHttpConnection(""); }), static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));
    // No server is started in this test, so the connection object has to be obtainable without
    // contacting the port.
    CHttpConnection *connection = session.GetHttpConnection("127.0.0.1", static_cast<INTERNET_PORT>(1));
    EXPECT_EQ(ErrorOf([&] { delete connection->OpenRequest("POST", "/a b"); }),
              static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));
    // A line break inside the object name would end the request line early and turn "X: y" into a
    // header of its own.
    EXPECT_EQ(ErrorOf([&] { delete connection->OpenRequest("POST", "/a\r\nX: y"); }),
              static_cast<DWORD>(ERROR_INTERNET_INVALID_URL));
    delete connection;
}

}  // namespace
