// platform-server as a process: wrong passwords lock an account on every
// port, and card requests are checked one at a time per connection and
// locked after wrong card passwords.
#include <gtest/gtest.h>

#include <map>

#include "Harness.h"
#include "Linkhaven25/Frames.h"
#include "Texts.h"

namespace {

using namespace Wirefold2::wire;
namespace text = platform_server::text;

constexpr int kFailures = 3;  // login_max_failures of these servers
constexpr int kGame = 4;      // a game server of the demo tree

const char *const kConfig = "[server]\nlogin_max_failures = 3\nlogin_lockout = 600\n"
                            "hash_memlimit_kib = 8192\nhash_opslimit = 1\n";

template <class M>
M DecodeAs(const Frame &f)
{
    M m;
    const char *why = nullptr;
    EXPECT_TRUE(m.Decode(f.payload, why)) << (why ? why : "");
    return m;
}

// The answer to a main-port login on `c`.
std::uint8_t MainLogin(nettest::RawConnection &c, const char *name, const char *password)
{
    EXPECT_TRUE(c.SendLogin(name, password));
    for (;;) {
        auto f = c.Read();
        if (!f)
            return 0xff;
        if (f->type == kLoginAnswer)
            return DecodeAs<LoginAnswer>(*f).result;
    }
}

std::uint8_t MainLogin(int port, const char *name, const char *password)
{
    nettest::RawConnection c(port);
    EXPECT_TRUE(c.Handshake());
    return MainLogin(c, name, password);
}

// The answer to a game-server login on a connection of its own.
GsLoginAnswer GameLogin(int port, const char *name, const char *password)
{
    nettest::RawConnection c(port);
    EXPECT_TRUE(c.Handshake(kRoleGameClient));
    GsLogin l;
    l.name = name;
    l.password = password;
    EXPECT_TRUE(c.SendFrame(kGsLogin, l.Encode()));
    for (;;) {
        auto f = c.Read();
        if (!f) {
            GsLoginAnswer none;
            none.result = 0xff;  // no answer
            return none;
        }
        if (f->type == kGsLoginAnswer)
            return DecodeAs<GsLoginAnswer>(*f);
    }
}

// The next `n` answers to card requests on `c` (other frames are skipped).
std::vector<std::string> CardAnswers(nettest::RawConnection &c, size_t n)
{
    std::vector<std::string> out;
    while (out.size() < n) {
        auto f = c.Read();
        if (!f)
            break;
        if (f->type != kServerText)
            continue;
        const auto t = DecodeAs<ServerText>(*f);
        if (t.kind == kTextBankFill)
            out.push_back(t.text);
    }
    return out;
}

bool SendCards(nettest::RawConnection &c, size_t count, const char *card, const char *password)
{
    BankFill m;
    m.card = card;
    m.password = password;
    std::vector<std::uint8_t> bytes;
    for (size_t i = 0; i < count; ++i)
        AppendFrame(bytes, kBankFill, m.Encode());
    return c.SendBytes(bytes);  // in one write
}

// Wrong passwords on either port count into one count per account, which
// both ports honour: the right password is refused everywhere afterwards,
// and another account is not touched.
TEST(LoginLimitsTest, WrongPasswordsOnAnyPortLockTheAccountOnEveryPort)
{
    nettest::ServerProcess server({"--quiet"}, kConfig);
    ASSERT_TRUE(server.Ok());
    const int game = server.GamePort(kGame);
    ASSERT_GT(game, 0);
    const struct Case {
        const char *account;
        bool onGamePort;  // where the wrong passwords are typed
    } cases[] = {{"player1", true}, {"player2", false}};
    for (const auto &t : cases) {
        for (int i = 1; i <= kFailures; ++i) {
            if (t.onGamePort) {
                const auto a = GameLogin(game, t.account, "wrong");
                EXPECT_EQ(kGsLoginRefused, int(a.result)) << t.account << " " << i;
                EXPECT_EQ(i < kFailures ? text::kGsLoginFail : text::kLoginRetry, a.text) << t.account << " " << i;
            } else {
                EXPECT_EQ(i < kFailures ? kLoginFail : kLoginRetry, int(MainLogin(server.mainPort, t.account, "wrong")))
                    << t.account << " " << i;
            }
        }
        const auto a = GameLogin(game, t.account, "123456");
        EXPECT_EQ(kGsLoginRefused, int(a.result)) << t.account;
        EXPECT_EQ(text::kLoginRetry, a.text) << t.account;
        EXPECT_EQ(kLoginRetry, int(MainLogin(server.mainPort, t.account, "123456"))) << t.account;
    }
    EXPECT_EQ(kGsLoginOk, int(GameLogin(game, "player3", "123456").result));
    EXPECT_EQ(kLoginOk, int(MainLogin(server.mainPort, "player3", "123456")));
}

// A flood of wrong card passwords in one write: one card is checked at a
// time per connection (the others are answered at once), every request is
// answered, and after `kFailures` wrong ones the account's card use is
// locked, even with the right password. The card and other accounts are not.
TEST(LoginLimitsTest, CardRequestsAreCheckedOneAtATimeAndLockedAfterWrongPasswords)
{
    nettest::ServerProcess server({"--quiet"}, kConfig);
    ASSERT_TRUE(server.Ok());
    nettest::RawConnection c(server.mainPort);
    ASSERT_TRUE(c.Handshake());
    ASSERT_EQ(kLoginOk, MainLogin(c, "player3", "123456"));

    constexpr size_t kFlood = 300;
    ASSERT_TRUE(SendCards(c, kFlood, "80000001", "wrong"));
    std::vector<std::string> answers = CardAnswers(c, kFlood);
    ASSERT_EQ(kFlood, answers.size());
    // Then one at a time, until the lock answers.
    for (int i = 0; i < kFailures && answers.back() != text::kCardLocked; ++i) {
        ASSERT_TRUE(SendCards(c, 1, "80000001", "wrong"));
        const auto one = CardAnswers(c, 1);
        ASSERT_EQ(1u, one.size());
        answers.push_back(one[0]);
    }
    std::map<std::string, int> count;
    for (const auto &a : answers)
        ++count[a];
    EXPECT_EQ(kFailures - 1, count[text::kCardBad]);  // the last wrong one locks
    EXPECT_EQ(text::kCardLocked, answers.back());
    EXPECT_GT(count[text::kCardBusy], 0);
    EXPECT_EQ(answers.size(), size_t(count[text::kCardBad] + count[text::kCardBusy] + count[text::kCardLocked]));

    ASSERT_TRUE(SendCards(c, 1, "80000001", "card1"));
    EXPECT_EQ(std::vector<std::string>{text::kCardLocked}, CardAnswers(c, 1));

    nettest::RawConnection other(server.mainPort);
    ASSERT_TRUE(other.Handshake());
    ASSERT_EQ(kLoginOk, MainLogin(other, "player2", "123456"));
    ASSERT_TRUE(SendCards(other, 1, "80000001", "card1"));
    std::string filled = text::kCardFilled;
    filled.replace(filled.find("{n}"), 3, "100");
    EXPECT_EQ(std::vector<std::string>{filled}, CardAnswers(other, 1));
}

}  // namespace
