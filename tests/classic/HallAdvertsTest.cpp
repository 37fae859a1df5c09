// The advert files of the game-server halls: the welcome lines and their
// sections, the signed advert entries and the sites they count for, and the
// bounds on what the site's files may hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "HallAdverts.h"
#include "Linkhaven25/AdvertSigning.h"
#include "TempFolder.h"

namespace {

// Each test has its own folder and one INI file in it, which Write replaces as a whole, so the
// rows of a table do not see each other's settings. The pointer Write returns belongs to the file
// member and stays good as long as the fixture.
class HallAdvertsFile : public ::testing::Test {
protected:
    // Writes `text` (GBK, as the literals of this file are) as the INI file.
    const char *Write(const std::string &text)
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before its path is handed on. Binary mode keeps the bytes and line ends as written.
        std::ofstream(file, std::ios::binary) << text;
        return file.c_str();
    }
    // Turns the lines into std::string so that a whole list can be compared with == and printed
    // when it differs.
    static std::vector<std::string> Texts(const std::vector<CString> &lines)
    {
        std::vector<std::string> out;
        for (const CString &l : lines)
            out.emplace_back(l.GetString());
        return out;
    }

    // Must stay above file, whose initial value is made from it: members are initialised in the
    // order of their declaration.
    halltest::TempFolder dir{"hall-adverts"};
    std::string file = dir("urllist.ini");
};

using Lines = std::vector<std::string>;

// Section [0] comes first, then the game's, then the server's: nameId 12 and serverId 4 read [0],
// [12] and [4]. Each {sortid} becomes the site number passed in, here 1.
TEST_F(HallAdvertsFile, WelcomeLinesComeFromTheirSectionsInOrder)
{
    const std::string sections = "[0]\nCount=2\naditem0=站点 {sortid} 欢迎{sortid}\naditem1=第二行\n"
                                 "[12]\nCount=1\naditem0=五子棋\n"
                                 "[4]\nCount=2\naditem0=象棋一区\naditem1=每晚比赛\n";
    const struct {
        const char *name;
        std::string ini;
        int nameId, serverId;
        Lines lines;
    } cases[] = {
        {"no sections at all", "", 12, 4, {}},
        {"empty sections", "[0]\nCount=0\n[12]\n", 12, 4, {}},
        {"every section", sections, 12, 4, {"站点 1 欢迎1", "第二行", "五子棋", "象棋一区", "每晚比赛"}},
        {"a server numbered like its game reads its section once",
         sections,
         12,
         12,
         {"站点 1 欢迎1", "第二行", "五子棋"}},
        {"only the server's", "[4]\nCount=1\naditem0=象棋一区\n", 10, 4, {"象棋一区"}},
        {"missing lines are skipped", "[0]\nCount=3\naditem0=a\naditem2=c\n", 10, 4, {"a", "c"}},
        {"a count that is not a number", "[0]\nCount=two\naditem0=a\n", 10, 4, {}},
        {"a negative count", "[0]\nCount=-5\naditem0=a\n", 10, 4, {}},
        // "{" may be a trail byte: a character ending in it is no "{sortid}".
        {"only whole characters are replaced", "[0]\nCount=1\naditem0=\x81{sortid}\n", 10, 4, {"\x81{sortid}"}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Texts(HallAdverts::WelcomeLines(Write(c.ini), 1, c.nameId, c.serverId)), c.lines) << c.name;
    }
}

// The limit on lines holds for each section by itself: [0] is cut at MAX_WELCOME_LINES, yet [4]
// still adds its two.
TEST_F(HallAdvertsFile, WelcomeCountsAndTextsAreBounded)
{
    std::string ini = "[0]\nCount=100000\n";
    for (int i = 0; i < 60; ++i)
        ini += "aditem" + std::to_string(i) + "=x\n";
    // 254 bytes and a two-byte character: the cut at 255 keeps 254.
    ini += "[4]\nCount=2\naditem0=" + std::string(254, 'a') + "\xce\xe5" + "\naditem1=" + std::string(300, 'b') + "\n";
    const auto lines = HallAdverts::WelcomeLines(Write(ini), 1, 10, 4);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(HallAdverts::MAX_WELCOME_LINES) + 2);
    // The first line of [4] follows directly after the full [0]. Its 256 bytes are one too many,
    // and a cut at 255 would split the last character, so the whole character goes.
    EXPECT_EQ(std::string(lines[HallAdverts::MAX_WELCOME_LINES].GetString()), std::string(254, 'a'));
    // Single-byte text has no character to split, so 300 bytes are cut to exactly 255.
    EXPECT_EQ(std::string(lines.back().GetString()), std::string(255, 'b'));
}

// The site asked for is 1. The whole sortid must be a number, so "1x" is refused while "+1" reads
// as 1; 30000 matches whatever the site.
TEST_F(HallAdvertsFile, AdvertEntriesCountForTheirSites)
{
    const struct {
        const char *name;
        const char *sortid;
        bool shown;
    } cases[] = {
        {"every site", "30000", true},  {"this site", "1", true},           {"another site", "2", false},
        {"not a number", "abc", false}, {"a number and more", "1x", false}, {"empty", "", false},
        {"signed", "+1", true},
    };
    for (const auto &c : cases) {
        const std::string ini = std::string("[count]\nCount=1\n[setting0]\nspacetime=60\nsortid=") + c.sortid +
                                "\ntext=<a href=\"x?%s\">ad</a>\n";
        const auto entries = HallAdverts::Entries(Write(ini), 1);
        // Stops the test on a wrong size, so entries[0] below is never read from an empty list.
        ASSERT_EQ(entries.size(), c.shown ? 1u : 0u) << c.name;
        if (c.shown) {
            EXPECT_EQ(entries[0].index, 0);
            EXPECT_EQ(entries[0].spacetime, 60);
            // The %s is still in the text: reading the entries does not fill in the query, which
            // is the work of FillText.
            EXPECT_STREQ(entries[0].text, "<a href=\"x?%s\">ad</a>");
        }
    }
}

TEST_F(HallAdvertsFile, AdvertEntriesBeyondTheTimersAreReadAndCountsAreBounded)
{
    std::string ini = "[count]\nCount=1000\n";
    // Entry 3 without a text, entry 4 with a period that is not a number.
    for (int i = 0; i < 40; ++i)
        ini += "[setting" + std::to_string(i) + "]\nspacetime=" + (i == 4 ? std::string("soon") : std::to_string(i)) +
               "\nsortid=30000\n" + (i == 3 ? std::string() : "text=t" + std::to_string(i) + "\n");
    const auto entries = HallAdverts::Entries(Write(ini), 1);
    // The limit counts the sections looked at, not the entries returned. Entry 3 is dropped for
    // its missing text and no later one takes its place, so the list is one short while its last
    // index is still the limit less one.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(HallAdverts::MAX_ADVERT_ENTRIES) - 1);
    std::vector<int> indexes;
    for (const auto &e : entries)
        indexes.push_back(e.index);
    EXPECT_EQ(indexes.front(), 0);
    EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 3), 0);
    EXPECT_EQ(std::count(indexes.begin(), indexes.end(), 21), 1);
    EXPECT_EQ(indexes.back(), HallAdverts::MAX_ADVERT_ENTRIES - 1);
    // With entry 3 gone the list runs 0, 1, 2, 4, so position and index differ from here on. The
    // period "soon" reads as 0 and does not drop the entry.
    EXPECT_EQ(entries[3].index, 4);
    EXPECT_EQ(entries[3].spacetime, 0);
}

// The text is not treated as a printf format: other percent signs, a second %s and a lone % at the
// end stay as they are. "100%sure" becomes "100Qure", since the two characters count even inside a
// word.
TEST(HallAdvertsText, TheQueryTakesTheFirstPercentSOnly)
{
    const struct {
        const char *text;
        const char *filled;
    } cases[] = {
        {"<a href=\"ad?%s\">go</a>", "<a href=\"ad?Q\">go</a>"},
        {"%n%d%x %s %s %", "%n%d%x Q %s %"},
        {"no query", "no query"},
        {"100%sure", "100Qure"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(HallAdverts::FillText(c.text, "Q"), c.filled) << c.text;
    // The query is inserted as it is, never scanned again.
    EXPECT_STREQ(HallAdverts::FillText("[%s]", "%s%n"), "[%s%n]");
}

TEST(HallAdvertsText, TheSignedQueryMatchesAFixedVector)
{
    // MD5 over the plain GBK nickname; the query carries it percent-encoded.
    const std::string query = Wirefold2::web::AdvertQuery(10001, "玩家 一&%n", "1219183000", "K7Q2M9X4T1B8R5W3Z6N0");
    // The & in the nickname becomes %26, so it cannot end the LoginName value early, and the space
    // becomes %20, not a plus sign. The Mac is written as 32 lower-case hex digits at the end.
    EXPECT_EQ(query, "UserID=10001&LoginName=%CD%E6%BC%D2%20%D2%BB%26%25n&DateTime=1219183000"
                     "&Mac=29ed4981525139f71d083d810f6a5606");
}

// The value changes with the clock, so only its form is checked. The length comes first because an
// empty string would pass the digit check.
TEST(HallAdvertsText, TheDateTimeIsTenDigits)
{
    const std::string now = HallAdverts::DateTimeNow();
    ASSERT_EQ(now.size(), 10u);
    EXPECT_EQ(now.find_first_not_of("0123456789"), std::string::npos);
}

}  // namespace
