// The partner portal's login reply and the addresses the hall takes from the
// portal: where the "$" stands, how fresh the ticket is, the user name and
// number, and which "gamelogin" addresses count.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "QVLoginRequest.h"
#include "QVUserData.h"
#include "ReplyDecoder.h"
// The service's own scrambler, compiled in.
#include "../../server/ReplyScrambler.h"

namespace {

// A fixed "now" and the local date text of a moment relative to it.
constexpr long long kNow = 1798000000;

// The inverse of what the reader does with a date: the text of kNow - 60 is read back as exactly
// that number of seconds.
std::string LocalDate(long long at)
{
    const std::time_t t = static_cast<std::time_t>(at);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Uses the same default key as ReadLine, so what goes in here is what the reader gets back.
std::string Scrambled(const std::string &plain)
{
    std::string out;
    EXPECT_TRUE(platform_server::ReplyScrambler().Scramble(plain, ReplyDecoder::kDefaultKey, out)) << plain;
    return out;
}

// A reply line: the scrambled fields, "$" and the user name.
std::string Reply(const std::string &fields, const std::string &name = "portaluser")
{
    return Scrambled(fields) + "$" + name;
}

// Password and field D are fixed; only the fields the cases vary are parameters. Fields("1", "BB",
// date) gives "1$BB$pw12345$D$" and the date.
std::string Fields(const std::string &number, const std::string &fieldB, const std::string &date)
{
    return number + "$" + fieldB + "$pw12345$D$" + date;
}

struct Read {
    bool ok;
    QVUserData user;
    WORD portal;
};

// The number starts at 7, which no case here sends, so a 7 afterwards means that it was not
// written. Passing kNow in place of the clock makes the age limits exact to the second.
Read ReadLine(const std::string &line)
{
    Read r{false, {}, 7};
    r.ok = r.user.Read(line, ReplyDecoder(), ReplyDecoder::kDefaultKey, kNow, r.portal);
    return r;
}

}  // namespace

TEST(QVLoginRules, AGoodReplyFillsTheUser)
{
    const std::string date = LocalDate(kNow - 60);
    const Read r = ReadLine(Reply("4321$BB$one-time-pw$field-d$" + date, "张三abc"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.portal, 4321);
    EXPECT_STREQ(r.user.fieldB, "BB");
    EXPECT_STREQ(r.user.password, "one-time-pw");
    EXPECT_STREQ(r.user.fieldD, "field-d");
    EXPECT_STREQ(r.user.name, "张三abc");
    EXPECT_EQ(r.user.time, kNow - 60);
}

TEST(QVLoginRules, TheDollarSignStandsAtTwentyOrLater)
{
    // These fields are 34 bytes, 15 up to the date and 19 for the date itself. Each byte becomes
    // two symbols, so the scrambled part is 68 long and the "$" put after it stands at 68, well
    // past the lowest place allowed.
    const std::string fields = Fields("1", "BB", LocalDate(kNow));
    const std::string scrambled = Scrambled(fields);
    ASSERT_GT(scrambled.size(), 20u);
    // The first "$" at 19: refused; the whole scrambled part before it: read.
    EXPECT_FALSE(ReadLine(scrambled.substr(0, 19) + "$name").ok);
    EXPECT_FALSE(ReadLine(scrambled).ok);  // no "$" at all
    EXPECT_TRUE(ReadLine(scrambled + "$name").ok);
    // A plain "$" early in the line is the first one.
    EXPECT_FALSE(ReadLine("abc$" + scrambled + "$name").ok);
}

TEST(QVLoginRules, ATicketIsGoodForTwoHoursAndFromTheFuture)
{
    // The limit includes its last second: 7200 passes and 7201 fails. A negative age is a date
    // ahead of kNow, as when the portal's clock runs fast; even 30 days ahead is accepted.
    const struct {
        long long age;
        bool ok;
    } cases[] = {
        {0, true}, {7199, true}, {7200, true}, {7201, false}, {86400, false}, {-3600, true}, {-86400 * 30, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadLine(Reply(Fields("1", "BB", LocalDate(kNow - c.age)))).ok, c.ok) << c.age;
}

TEST(QVLoginRules, BadFieldsFail)
{
    const std::string date = LocalDate(kNow);
    // Each entry spoils one part of a good reply or takes it to its limit. The number has to fit a
    // WORD: 65536 cut to 16 bits would read as 0, itself a good number, so it must be refused and
    // not cut. Name lengths count bytes: 30 letters and one two-byte character make 32. The fields
    // without a date are still 15 bytes, 30 symbols, so that line passes the rule for the "$" and
    // fails on its date.
    const struct {
        std::string line;
        bool ok;
        const char *what;
    } cases[] = {
        {Reply(Fields("65535", "BB", date)), true, "the largest user number"},
        {Reply(Fields("0", "BB", date)), true, "user number 0"},
        {Reply(Fields("65536", "BB", date)), false, "a user number over 16 bits"},
        {Reply(Fields("-1", "BB", date)), false, "a negative user number"},
        {Reply(Fields("12a", "BB", date)), false, "a user number with a letter"},
        {Reply(Fields("", "BB", date)), false, "no user number"},
        {Reply(Fields("1", "B", date)), false, "field B of one byte"},
        {Reply(Fields("1", "", date)), false, "no field B"},
        {Reply("1"), false, "one field only"},
        {Reply(Fields("1", "BB", "yesterday")), false, "a date that cannot be read"},
        {Reply(Fields("1", "BB", "2026-02-30 10:00:00")), false, "a day the month does not have"},
        {Reply(Fields("1", "BB", "")), false, "no date"},
        {Reply(Fields("1", "BB", date), std::string(32, 'n')), true, "a name of 32 bytes"},
        {Reply(Fields("1", "BB", date), std::string(30, 'n') + "张"), true, "32 bytes ending in a character"},
        {Reply(Fields("1", "BB", date), std::string(33, 'n')), false, "a name of 33 bytes"},
        {Reply(Fields("1", "BB", date), "abc\xB0"), false, "a name cut inside a character"},
        {Reply(Fields("1", "BB", date), "\xFF\xFF"), false, "a name that is no GBK"},
        {Reply(Fields("1", "BB", date), ""), false, "no name"},
    };
    for (const auto &c : cases) {
        // With "yesterday" as the date the number 1 before it is good, so a 7 left in place shows
        // that the number is not stored until the later fields have been accepted too.
        const Read r = ReadLine(c.line);
        EXPECT_EQ(r.ok, c.ok) << c.what;
        if (!r.ok) {
            // A refused reply leaves the user and the number as they were.
            EXPECT_EQ(r.portal, 7) << c.what;
            EXPECT_TRUE(r.user.name.IsEmpty()) << c.what;
        }
    }
}

TEST(QVLoginRules, OnlyAnHttpsGameLoginAddressOnThePortalHostCounts)
{
    const char *host = "qv.example:8443";
    // The host has to match with its port, in either case of letters, and has to end there:
    // "qv.example:8443.evil" begins with the right text and is still refused. The path is what
    // follows the host; where a query follows directly a "/" is put before it, so "?gamelogin=1"
    // becomes "/?gamelogin=1".
    const struct {
        const char *url;
        bool caught;
        const char *path;
    } cases[] = {
        {"https://qv.example:8443/gamelogin.aspx?ticket=abc", true, "/gamelogin.aspx?ticket=abc"},
        {"HTTPS://QV.example:8443/x/gamelogin?t=1", true, "/x/gamelogin?t=1"},
        {"https://qv.example:8443?gamelogin=1", true, "/?gamelogin=1"},
        {"gamelogin https://qv.example:8443/a", false, ""},  // "gamelogin" at position 0
        {"gamelogin", false, ""},
        {"http://qv.example:8443/gamelogin.aspx", false, ""},
        {"https://qv.example/gamelogin.aspx", false, ""},  // another port
        {"https://qv.example:8443.evil/gamelogin.aspx", false, ""},
        {"https://evil.example/qv.example:8443/gamelogin.aspx", false, ""},
        {"https://user@qv.example:8443/gamelogin.aspx", false, ""},
        {"https://qv.example:8443/login.aspx", false, ""},  // no "gamelogin"
        {"https://qv.example:8443/gamelogin.aspx?a b", false, ""},
        {"", false, ""},
    };
    // Both functions have to agree: an address that does not count also gives an empty path.
    for (const auto &c : cases) {
        EXPECT_EQ(QVLoginRequest::IsGameLoginUrl(c.url, host), c.caught) << c.url;
        EXPECT_EQ(QVLoginRequest::CaughtPath(c.url, host), c.path) << c.url;
    }
    // Without a portal host nothing counts.
    EXPECT_FALSE(QVLoginRequest::IsGameLoginUrl("https://qv.example:8443/gamelogin.aspx", ""));
    EXPECT_FALSE(QVLoginRequest::IsGameLoginUrl(nullptr, host));
}
