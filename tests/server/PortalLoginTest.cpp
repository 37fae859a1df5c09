// The partner portal of a real platform-server's HTTPS port, as the halls
// and the portal's browser page use it: the form, its redirect to a
// "gamelogin" address with a ticket, the ticket's reply with a one-time
// password, and the main-server login with it (label server).
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

#include "Harness.h"
#include "MainSession.h"
#include "ReplyRule.h"
#include "ReplyScrambler.h"
#include "SecureWebClient.h"

namespace {

using platform_server::kDefaultReplyAlphabet;
using platform_server::kDefaultReplyKey;
using namespace servertest;
namespace wire = Wirefold2::wire;

constexpr int kFailures = 3;  // login_max_failures of these servers
const char *const kConfig = "[server]\nlogin_max_failures = 3\nlogin_lockout = 600\n";

// The portal's reply to a ticket, read as the halls read it.
struct PortalUser {
    bool ok = false;
    std::string name, fieldB, password, fieldD, dateTime;
    long number = -1;
};

PortalUser ReadTicketReply(const std::string &line)
{
    PortalUser u;
    const std::size_t dollar = line.find('$');
    if (dollar == std::string::npos || dollar < 20)
        return u;
    u.name = line.substr(dollar + 1);
    const std::string decoded = DecodeReply(line.substr(0, dollar), kDefaultReplyAlphabet, kDefaultReplyKey);
    EXPECT_EQ(decoded.size() * 2, dollar) << "symbols past the key's length";
    const auto f = SplitFields(decoded);
    if (f.size() < 5)
        return u;
    u.number = std::stol(f[0]);
    u.fieldB = f[1];
    u.password = f[2];
    u.fieldD = f[3];
    u.dateTime = f[4];
    u.ok = true;
    return u;
}

// The local time the reply states, in seconds (-1 when it does not parse).
long long LocalSeconds(const std::string &dateTime)
{
    std::tm t{};
    const char *end = strptime(dateTime.c_str(), "%Y-%m-%d %H:%M:%S", &t);
    if (!end || *end)
        return -1;
    t.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&t));
}

// The result of a game-server login on a connection of its own (0xff: no answer).
std::uint8_t GameLogin(int port, const std::string &name, const std::string &password)
{
    nettest::RawConnection c(port);
    EXPECT_TRUE(c.Handshake(wire::kRoleGameClient));
    wire::GsLogin l;
    l.name = name;
    l.password = password;
    EXPECT_TRUE(c.SendFrame(wire::kGsLogin, l.Encode()));
    while (auto f = c.Read())
        if (f->type == wire::kGsLoginAnswer)
            return DecodeAs<wire::GsLoginAnswer>(*f).result;
    return 0xff;
}

class PortalLoginTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ok());
        ASSERT_GT(server.websPort, 0);
    }
    // The address the form redirects to, "" when it does not.
    std::string SubmitForm(const std::string &user, const std::string &password)
    {
        const WebReply r = web.Post("/qvlogin.htm", "user=" + user + "&password=" + password);
        return r.status == 302 ? r.location : std::string();
    }
    std::uint8_t Login(const std::string &name, const std::string &password)
    {
        nettest::RawConnection c(server.mainPort);
        EXPECT_TRUE(c.Handshake());
        return MainLogin(c, name, password);
    }

    nettest::ServerProcess server{{"--quiet", "--webs-port", "0"}, kConfig};
    SecureWebClient web{server.websPort, server.trustFile};
    std::string base = "https://127.0.0.1:" + std::to_string(server.websPort);
};

TEST_F(PortalLoginTest, FormRedirectTicketAndOneTimePasswordLogInOnce)
{
    const WebReply form = web.Get("/qvlogin.htm");
    EXPECT_EQ(form.status, 200);
    EXPECT_NE(form.body.find("name=\"user\""), std::string::npos);
    EXPECT_NE(form.body.find("name=\"password\""), std::string::npos);
    EXPECT_NE(form.body.find("method=\"post\" action=\"/qvlogin.htm\""), std::string::npos);

    // The hall's request before any login: a line without "$".
    const WebReply bare = web.Post("/qvlogin.htm");
    EXPECT_EQ(bare.status, 200);
    EXPECT_EQ(bare.body.find('$'), std::string::npos);
    EXPECT_FALSE(bare.body.empty());

    const std::string address = SubmitForm("player1", "123456");
    const std::string prefix = base + "/gamelogin.htm?ticket=";
    ASSERT_EQ(address.substr(0, prefix.size()), prefix);
    EXPECT_GE(address.size(), prefix.size() + 32);
    // The hall posts the part after the host name.
    const std::string target = address.substr(base.size());

    // The browser lands on the address: the ticket stays unused.
    EXPECT_EQ(web.Get(target).status, 200);
    const WebReply reply = web.Post(target);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body.find('\n'), std::string::npos);
    const PortalUser u = ReadTicketReply(reply.body);
    ASSERT_TRUE(u.ok) << reply.body;
    EXPECT_EQ(u.name, "player1");
    EXPECT_EQ(u.number, 1);  // player1's id, within 16 bits
    EXPECT_GE(u.fieldB.size(), 2u);
    EXPECT_FALSE(u.password.empty());
    EXPECT_LE(u.password.size(), 20u);
    EXPECT_NE(u.password, "123456");
    const long long stated = LocalSeconds(u.dateTime);
    ASSERT_GT(stated, 0) << u.dateTime;
    EXPECT_LE(static_cast<long long>(std::time(nullptr)) - stated, 7200);

    // Posted twice: refused.
    const WebReply twice = web.Post(target);
    EXPECT_EQ(twice.body.find('$'), std::string::npos);
    EXPECT_FALSE(ReadTicketReply(twice.body).ok);
    // A ticket nobody was given: refused.
    EXPECT_FALSE(ReadTicketReply(web.Post("/gamelogin.htm?ticket=" + std::string(32, '0')).body).ok);
    EXPECT_FALSE(ReadTicketReply(web.Post("/gamelogin.htm").body).ok);

    // The one-time password logs in once, in place of the password; the
    // account's own password still works.
    EXPECT_EQ(wire::kLoginOk, Login("player1", u.password));
    EXPECT_EQ(wire::kLoginFail, Login("player1", u.password));
    EXPECT_EQ(wire::kLoginOk, Login("player1", "123456"));
    // Only for its own account.
    const std::string second = SubmitForm("player1", "123456");
    ASSERT_FALSE(second.empty());
    const PortalUser v = ReadTicketReply(web.Post(second.substr(base.size())).body);
    ASSERT_TRUE(v.ok);
    EXPECT_NE(v.password, u.password);
    EXPECT_EQ(wire::kLoginFail, Login("player2", v.password));
    EXPECT_EQ(wire::kLoginOk, Login("player1", v.password));
}

TEST_F(PortalLoginTest, WrongPasswordsOnTheFormLockTheAccountAsTheMainServerDoes)
{
    const struct {
        const char *user, *password;
    } wrong[] = {{"player2", "wrong"}, {"player2", ""}, {"player2", "1234567"}};
    static_assert(sizeof wrong / sizeof wrong[0] == kFailures);
    for (const auto &w : wrong) {
        const WebReply r = web.Post("/qvlogin.htm", std::string("user=") + w.user + "&password=" + w.password);
        EXPECT_EQ(r.status, 200) << w.password;
        EXPECT_TRUE(r.location.empty()) << w.password;
        EXPECT_NE(r.body.find("name=\"password\""), std::string::npos) << "the form again";
    }
    // Locked: the right password neither redirects nor logs in anywhere.
    EXPECT_EQ(SubmitForm("player2", "123456"), "");
    EXPECT_EQ(wire::kLoginRetry, Login("player2", "123456"));
    // A lock made on the main port holds on the form too.
    for (int i = 0; i < kFailures; ++i)
        Login("player3", "wrong");
    EXPECT_EQ(SubmitForm("player3", "123456"), "");
    // Unknown accounts are refused as wrong passwords are; others are untouched.
    EXPECT_EQ(SubmitForm("nobody", "123456"), "");
    EXPECT_NE(SubmitForm("player1", "123456"), "");
}

// A hall logged in with the one-time password logs in to the game servers
// with it while its main-server session lasts; afterwards it is refused.
TEST_F(PortalLoginTest, TheGameServersTakeTheOneTimePasswordWhileTheSessionLasts)
{
    const int game = server.GamePort(4);
    ASSERT_GT(game, 0);
    const std::string address = SubmitForm("player1", "123456");
    ASSERT_FALSE(address.empty());
    const PortalUser u = ReadTicketReply(web.Post(address.substr(base.size())).body);
    ASSERT_TRUE(u.ok);
    EXPECT_EQ(wire::kGsLoginRefused, GameLogin(game, "player1", u.password)) << "before the main login";
    auto session = std::make_unique<nettest::RawConnection>(server.mainPort);
    ASSERT_TRUE(session->Handshake());
    ASSERT_EQ(wire::kLoginOk, MainLogin(*session, "player1", u.password));
    EXPECT_EQ(wire::kGsLoginOk, GameLogin(game, "player1", u.password));
    EXPECT_EQ(wire::kGsLoginOk, GameLogin(game, "player1", "123456"));
    EXPECT_EQ(wire::kGsLoginRefused, GameLogin(game, "player2", u.password));
    session.reset();
    bool refused = false;
    for (int i = 0; i < 100 && !refused; ++i) {
        refused = GameLogin(game, "player1", u.password) == wire::kGsLoginRefused;
        if (!refused)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(refused);
}

// The form's body is read only up to its bound; a longer one is refused
// before anything is checked, and the service goes on serving.
TEST_F(PortalLoginTest, ABodyPastItsBoundIsRefused)
{
    const std::string padding(5000, 'a');
    const WebReply r = web.Post("/qvlogin.htm", "user=player1&password=123456&pad=" + padding);
    EXPECT_EQ(r.status, 413);
    EXPECT_TRUE(r.location.empty());
    EXPECT_NE(SubmitForm("player1", "123456&pad=" + padding.substr(0, 3000)), "");
}

}  // namespace
