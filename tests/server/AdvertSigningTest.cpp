// The signed query of the advert lines against fixed vectors, and the key
// setting the demo server reads from a hall's ResList.ini (label server).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Config.h"
#include "Linkhaven25/AdvertSigning.h"
#include "TempFolder.h"

namespace {

using namespace Wirefold2::web;

// Pins the MAC and query text built from a user id, nickname, time text and key, then the form a
// key must have, then how a key is found in an ini file. The first two tests run tables straight
// through the functions, while the last rewrites one file in a temporary folder for each row and
// reads it back. All three tests use kKey: it signs two of the vectors, is a valid key, and is the
// value expected from the file. Changing it therefore means new MACs for those two vectors and new
// text in the file rows.
constexpr const char *kKey = "K7Q4T2X5Z7B4H9D1U0O3";

TEST(AdvertSigning, MacAndQueryMatchFixedVectors)
{
    const struct {
        int id;
        // The first query shows two bytes per character (%BF%EC is the first one), so the nickname
        // literals have to be compiled as GBK; as UTF-8 they would give three bytes each and
        // another MAC. A space is written as %20 and a plus as %2B.
        const char *nickname, *dateTime, *key, *mac, *query;
    } cases[] = {
        {1, "快乐玩家", "1219174500", kKey, "5270147fac85b00788ca40a05a642870",
         "UserID=1&LoginName=%BF%EC%C0%D6%CD%E6%BC%D2&DateTime=1219174500&Mac=5270147fac85b00788ca40a05a642870"},
        {70001, "a b&c%+", "0102030405", "ABCDEFGHIJ0123456789", "a71948811f1df490af400fcdb66ca309",
         "UserID=70001&LoginName=a%20b%26c%25%2B&DateTime=0102030405&Mac=a71948811f1df490af400fcdb66ca309"},
        // A nickname that looks like a format stays literal.
        {2, "%n%s", "1219174500", kKey, "95142ffc1da5007269cb78903249e676",
         "UserID=2&LoginName=%25n%25s&DateTime=1219174500&Mac=95142ffc1da5007269cb78903249e676"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(AdvertMac(c.id, c.nickname, c.dateTime, c.key), c.mac);
        EXPECT_EQ(AdvertQuery(c.id, c.nickname, c.dateTime, c.key), c.query);
        std::string back;
        ASSERT_TRUE(UrlDecode(UrlEncode(c.nickname), back));
        EXPECT_EQ(back, c.nickname);
    }
    std::string bytes;
    // An escape cut short and one with non-hex digits are both refused.
    EXPECT_FALSE(UrlDecode("a%2", bytes));
    EXPECT_FALSE(UrlDecode("a%zz", bytes));
    // The decoder also takes a plus as a space, though the encoder never writes one in these
    // vectors; %41 is the letter A.
    EXPECT_TRUE(UrlDecode("a+b%41", bytes));
    EXPECT_EQ(bytes, "a bA");
}

TEST(AdvertSigning, KeyIsTwentyUpperCaseLettersAndDigits)
{
    // Each refused row breaks one thing: 19 characters, 21 characters, lower case, a blank or a
    // dash within the 20, and no text.
    const struct {
        const char *key;
        bool ok;
    } cases[] = {
        {kKey, true},
        {"ABCDEFGHIJKLMNOPQRST", true},
        {"01234567890123456789", true},
        {"K7R8U7O3B6O4S0G7F2N", false},
        {"K7Q4T2X5Z7B4H9D1U0O31", false},
        {"k7b1d6u3h5a7j3p0d3u8", false},
        {"K7R8U7O3B6O4S0G7F2N ", false},
        {"K7R8U7O3B6O4S0G7F2-0", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAdvertKey(c.key), c.ok) << c.key;
}

TEST(AdvertSigning, DemoReadsTheKeyOfTheHallsResList)
{
    // Section and key names match in either case, and blanks and a carriage return around the
    // value are dropped. A commented line, another section, or a key of the wrong form gives an
    // empty string.
    const struct {
        const char *text;
        const char *key;
    } cases[] = {
        {"[GeneralInfo]\nDefaultSort=1\nAD_SIGNKEY=K7Q4T2X5Z7B4H9D1U0O3\n", kKey},
        {"[generalinfo]\r\nad_signkey = K7Q4T2X5Z7B4H9D1U0O3 \r\n", kKey},
        {"[GeneralInfo]\n;AD_SIGNKEY=K7Q4T2X5Z7B4H9D1U0O3\n", ""},
        {"[Server0]\nAD_SIGNKEY=K7Q4T2X5Z7B4H9D1U0O3\n", ""},
        {"[GeneralInfo]\nAD_SIGNKEY=k7b1d6u3h5a7j3p0d3u8\n", ""},
        {"[GeneralInfo]\nAD_SIGNKEY=K7R8U7O3B6O4S0G7F2\n", ""},
    };
    halltest::TempFolder dir("hall-adkey");
    const std::string path = dir.path + "/ResList.ini";
    for (const auto &c : cases) {
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next line reads it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(platform_server::HallAdvertKey(path), c.key) << c.text;
    }
    EXPECT_EQ(platform_server::HallAdvertKey(dir.path + "/missing.ini"), "");
}

}  // namespace
