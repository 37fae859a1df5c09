// The messenger service of a real platform-server's HTTPS port: the client
// key counts only while the main-server session it belongs to lives, the
// account is made once per player, the replies read back by the halls'
// rule, and friends are added by the store's rules (label server).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "Harness.h"
#include "MainSession.h"
#include "ReplyRule.h"
#include "ReplyScrambler.h"
#include "SecureWebClient.h"
#include "SessionKeys.h"

namespace {

using platform_server::ClientKeyOf;
using platform_server::kDefaultReplyAlphabet;
using platform_server::kDefaultReplyKey;
using namespace servertest;

// The key the halls send for the demo's password "123456".
constexpr const char *kKey = "E10ADC3949BA59ABBE56E057F20F883E";

std::string RegUserTarget(const std::string &user, const std::string &key)
{
    return "/KellixInterface/regUser.aspx?UserID=" + user + "&ClientKey=" + key;
}

std::string AddFriendTarget(const std::string &user, const std::string &key, const std::string &friendId)
{
    return "/KellixInterface/addFriend.aspx?UserID=" + user + "&ClientKey=" + key + "&FriendID=" + friendId;
}

// A registration reply as the halls read it: the line begins with "1", the
// whole line decodes (at most 51 bytes) and its fields 2 and 3 are the
// account and the password.
struct Registration {
    bool ok = false;
    std::string account, password;
};

Registration Read(const WebReply &r)
{
    Registration out;
    if (r.status != 200 || r.body.empty() || r.body.front() != '1')
        return out;
    const std::string decoded = DecodeReply(r.body, kDefaultReplyAlphabet, kDefaultReplyKey);
    EXPECT_LE(decoded.size(), 51u);
    EXPECT_EQ(decoded.size() * 2, r.body.size()) << "symbols past the key's length";
    const auto fields = SplitFields(decoded);
    if (fields.size() < 4)
        return out;
    out.ok = true;
    out.account = fields[2];
    out.password = fields[3];
    return out;
}

class MessengerServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Ok());
        ASSERT_GT(server.websPort, 0);
    }
    nettest::ServerProcess server{{"--quiet", "--webs-port", "0"}};
    SecureWebClient web{server.websPort, server.trustFile};
};

TEST_F(MessengerServiceTest, RegistrationCountsOnlyWithTheKeyOfALiveSession)
{
    auto player1 = std::make_unique<nettest::RawConnection>(server.mainPort);
    ASSERT_TRUE(player1->Handshake());
    ASSERT_EQ(Wirefold2::wire::kLoginOk, MainLogin(*player1, "player1", "123456"));

    const struct {
        std::string target;
        bool ok;
    } cases[] = {
        {RegUserTarget("1", kKey), true},
        {RegUserTarget("1", std::string(kKey).substr(0, 31) + "F"), false},  // another password's key
        {RegUserTarget("1", ClientKeyOf("123456").substr(0, 31)), false},
        {RegUserTarget("1", "e10adc3949ba59abbe56e057f20f883e"), false},  // the key is upper-case hex
        {RegUserTarget("2", kKey), false},                                // player2 has no session
        {RegUserTarget("01", kKey), false},
        {RegUserTarget("1x", kKey), false},
        {"/KellixInterface/regUser.aspx?ClientKey=" + std::string(kKey), false},
        {"/KellixInterface/regUser.aspx?UserID=1", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        const WebReply r = web.Post(c.target);
        EXPECT_EQ(r.status, 200);
        const Registration reg = Read(r);
        EXPECT_EQ(reg.ok, c.ok) << r.body;
        if (!c.ok)
            EXPECT_NE(r.body.substr(0, 1), "1");
        if (c.ok) {
            EXPECT_GE(reg.account.size(), 6u);
            EXPECT_EQ(reg.account.find_first_not_of("0123456789"), std::string::npos);
            EXPECT_FALSE(reg.password.empty());
        }
    }
    // A GET works as well.
    EXPECT_TRUE(Read(web.Get(RegUserTarget("1", kKey))).ok);

    // The session ends: its key no longer counts.
    player1.reset();
    bool refused = false;
    for (int i = 0; i < 100 && !refused; ++i) {
        refused = !Read(web.Post(RegUserTarget("1", kKey))).ok;
        if (!refused)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(refused);
}

TEST_F(MessengerServiceTest, EachPlayerKeepsOneAccountWithAFreshPasswordEachTime)
{
    nettest::RawConnection player1(server.mainPort), player2(server.mainPort);
    ASSERT_TRUE(player1.Handshake());
    ASSERT_TRUE(player2.Handshake());
    ASSERT_EQ(Wirefold2::wire::kLoginOk, MainLogin(player1, "player1", "123456"));
    ASSERT_EQ(Wirefold2::wire::kLoginOk, MainLogin(player2, "player2", "123456"));

    const Registration first = Read(web.Post(RegUserTarget("1", kKey)));
    const Registration again = Read(web.Post(RegUserTarget("1", kKey)));
    const Registration other = Read(web.Post(RegUserTarget("2", kKey)));
    ASSERT_TRUE(first.ok && again.ok && other.ok);
    EXPECT_EQ(first.account, again.account);
    EXPECT_NE(first.password, again.password);
    EXPECT_NE(first.account, other.account);

    // A new session of the player (another key) keeps the account.
    nettest::RawConnection second(server.mainPort);
    ASSERT_TRUE(second.Handshake());
    ASSERT_EQ(Wirefold2::wire::kLoginOk, MainLogin(second, "player1", "123456"));
    EXPECT_EQ(Read(web.Post(RegUserTarget("1", kKey))).account, first.account);
}

TEST_F(MessengerServiceTest, FriendsAreAddedByTheStoresRules)
{
    nettest::RawConnection player1(server.mainPort);
    ASSERT_TRUE(player1.Handshake());
    ASSERT_EQ(Wirefold2::wire::kLoginOk, MainLogin(player1, "player1", "123456"));

    const struct {
        std::string target;
        const char *answer;
    } cases[] = {
        {AddFriendTarget("1", kKey, "2"), "1"},
        {AddFriendTarget("1", kKey, "2"), "0"},      // already a friend
        {AddFriendTarget("1", kKey, "1"), "0"},      // himself
        {AddFriendTarget("1", kKey, "99999"), "0"},  // nobody
        {AddFriendTarget("1", kKey, "x"), "0"},
        {AddFriendTarget("1", kKey, ""), "0"},
        {AddFriendTarget("2", kKey, "3"), "0"},  // player2 has no session
        {AddFriendTarget("1", ClientKeyOf("wrong"), "3"), "0"},
        {AddFriendTarget("1", kKey, "3"), "1"},
    };
    for (const auto &c : cases) {
        const WebReply r = web.Post(c.target);
        EXPECT_EQ(r.status, 200) << c.target;
        EXPECT_EQ(r.body, c.answer) << c.target;
    }
    Wirefold2::wire::UserId me;
    me.userId = 1;
    ASSERT_TRUE(player1.SendFrame(Wirefold2::wire::kGetUserInfo, me.Encode()));
    Wirefold2::BaseUserData record = NextRecord(player1);
    while (record.dwUserID == 1 && record.bFriendCount < 2)
        record = NextRecord(player1);
    ASSERT_EQ(record.bFriendCount, 2);
    EXPECT_EQ(record.dwFriend[0], 2u);
    EXPECT_EQ(record.dwFriend[1], 3u);
}

}  // namespace
