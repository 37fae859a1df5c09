// The demo server's pages for the halls, from a real platform-server: the
// page template answered by page id, and the target of the signed advert
// lines, which checks their Mac with the key of the halls' ResList.ini
// (label server).
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Config.h"
#include "Linkhaven25/AdvertSigning.h"
#include "ServerProcess.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers that need the
// content must check for emptiness themselves.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// With the variable unset the result is empty and the paths built from it start at the root
// directory; the tests then fail on their checks of what was read.
std::string ProgramDir()
{
    const char *dir = std::getenv("HALL_PROGRAM_DIR");
    return dir ? dir : "";
}

// One server process serves the whole suite, so its log accumulates over the tests. Each test must
// leave the server and its web root as it found them.
class WebPagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<halltest::ServerProcess>(std::vector<std::string>{"--verbose"});
    }
    static void TearDownTestSuite() { s_server.reset(); }
    // A failed assertion here keeps the test body from running, which matters because Get
    // dereferences s_server unchecked.
    void SetUp() override { ASSERT_TRUE(s_server && s_server->Ok()); }

    // Each call opens its own client, so no connection state carries over between cases. A
    // transport failure gives an empty result, which callers must rule out before using the
    // answer.
    static httplib::Result Get(const std::string &target)
    {
        httplib::Client http("127.0.0.1", s_server->webPort);
        http.set_connection_timeout(5);
        http.set_read_timeout(5);
        return http.Get(target);
    }
    static std::unique_ptr<halltest::ServerProcess> s_server;
};
std::unique_ptr<halltest::ServerProcess> WebPagesTest::s_server;

TEST_F(WebPagesTest, PageTemplateAnswersByPageId)
{
    const std::string program = ProgramDir();
    const std::string web = s_server->dir.path + "/web";
    // Read from the running server's own web root, this is the expected body for every page id
    // without special handling, for a malformed id and for no query at all.
    const std::string halls = ReadFile(web + "/page.htm");
    ASSERT_FALSE(halls.empty());
    const struct {
        const char *query;
        int status;
        const char *type;  // prefix of the Content-Type
        std::string body;  // empty: not compared
    } cases[] = {
        {"site=1&page=18&uid=1&key=", 200, "image/png", ReadFile(program + "/demo-web/head/1.png")},
        {"site=1&page=18&uid=2&key=", 200, "image/png", ReadFile(program + "/demo-web/head/2.png")},
        {"site=1&page=18&uid=3&key=", 404, "", ""},  // player3 has no picture
        {"site=1&page=18&uid=0&key=", 404, "", ""},
        {"site=1&page=18&uid=..%2F1&key=", 404, "", ""},
        {"site=1&page=18&uid=1.png&key=", 404, "", ""},
        {"site=1&page=18&uid=-1&key=", 404, "", ""},
        {"site=1&page=18", 404, "", ""},
        {"site=1&page=4&uid=0&key=", 200, "text/html", ReadFile(web + "/ad.htm")},
        {"site=1&page=5&uid=0&key=", 200, "", ReadFile(program + "/Hall1/urllist.ini")},
        {"site=1&page=1&uid=0&key=", 200, "text/html", halls},
        {"site=1&page=3&uid=0&key=&nameid=12", 200, "text/html", halls},
        {"site=1&page=19&uid=2&key=abc", 200, "text/html", halls},
        {"page=x", 200, "text/html", halls},
        {"", 200, "text/html", halls},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        auto answer = Get(std::string("/page.htm?") + c.query);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // Refusals are judged by status alone; their empty type and body are placeholders.
        if (c.status != 200)
            continue;
        // Searching backwards from position 0 can match only at the start, so "text/html" also
        // accepts a charset suffix, and an empty type accepts anything.
        EXPECT_EQ(answer->get_header_value("Content-Type").rfind(c.type, 0), 0u)
            << answer->get_header_value("Content-Type");
        // An expected file that could not be read would otherwise equal an empty answer and pass
        // unnoticed.
        ASSERT_FALSE(c.body.empty());
        EXPECT_EQ(answer->body, c.body);
    }
    // The welcome lines are the ones the halls ship, in their code page.
    EXPECT_NE(ReadFile(program + "/Hall1/urllist.ini").find("[0]"), std::string::npos);
}

TEST_F(WebPagesTest, AdvertLinkAcceptsOnlyTheMacOfTheSiteKey)
{
    using Wirefold2::web::AdvertQuery;
    const std::string key = platform_server::HallAdvertKey(ProgramDir() + "/ResList.ini");
    ASSERT_TRUE(Wirefold2::web::IsAdvertKey(key));
    // These two queries differ only in the nickname, so swapping their Macs tests that the
    // nickname is covered.
    const std::string good = AdvertQuery(1, "快乐玩家", "1219174500", key);
    const std::string other = AdvertQuery(1, "象棋高手", "1219174500", key);
    // The Mac is the last 32 characters of the query, which is why cutting by length separates it
    // from the signed fields.
    const std::string mac = good.substr(good.size() - 32);
    std::string upper = mac;
    for (char &ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const std::string signedFields = good.substr(0, good.size() - 32);  // "...&Mac="
    // An extra field is accepted in front of the signed ones but refused after the Mac.
    const struct {
        std::string query;
        int status;
    } cases[] = {
        {"?" + good, 200},
        {"?ad=1&" + good, 200},
        {"?" + AdvertQuery(2, "%n%s", "0102030405", key), 200},
        // Another nickname under this Mac, or a Mac of another key.
        {"?" + other.substr(0, other.size() - 32) + mac, 403},
        {"?" + AdvertQuery(1, "快乐玩家", "1219174500", "ABCDEFGHIJ0123456789"), 403},
        {"?" + signedFields + upper, 403},
        {"?" + signedFields, 403},
        {"?" + good + "&UserID=1", 403},
        {"?" + good.substr(good.find("&LoginName")), 403},
        {"", 403},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        // Each query brings its own question mark, so the empty case requests the bare path.
        auto answer = Get("/ad_hall.asp" + c.query);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_EQ(answer->get_header_value("Content-Type").rfind("text/html", 0), 0u);
        EXPECT_NE(answer->body.find("<html>"), std::string::npos);
    }
    // The key is never logged, even verbosely.
    EXPECT_EQ(s_server->Stderr().find(key), std::string::npos);
    // Finding this line shows that the log was captured, so the key's absence from it means
    // something.
    EXPECT_NE(s_server->Stderr().find("advert link accepted"), std::string::npos);
}

}  // namespace
