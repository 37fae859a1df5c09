// The settings the server shares with the halls, read from a hall's
// ResList.ini: the reply scrambling and the partner portal's page (label
// server).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Config.h"
#include "HallSettings.h"
#include "ReplyScrambler.h"
#include "TempFolder.h"

namespace {

using platform_server::Config;
using platform_server::kDefaultReplyAlphabet;
using platform_server::kDefaultReplyKey;

// Reads a reply alphabet, a reply key and a page name from ini texts into a Config, and checks
// that a missing or badly formed setting leaves the default in place. The first test writes its
// own files; the second reads the one in the folder named by an environment variable and compares
// it with the server's built-in defaults. The key has the accepted length, and the rows drop its
// first character to get one that is too short.
const std::string kKey = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXY";  // 51

TEST(HallSettings, DemoTakesTheReplySettingsOfTheHallsResList)
{
    const struct {
        std::string text;
        // An empty string here stands for the default. The alphabets refused repeat E or contain a
        // dollar sign. A 50-character key is not saved by a trailing blank, nor by a byte outside
        // ASCII that brings it to 51. Refused pages climb with "..", start with a slash, have an
        // empty part or contain a blank.
        std::string alphabet, key, page;
    } cases[] = {
        {"[Kellix]\nReplyAlphabet=0123456789ABCDEF\nReplyKey=" + kKey + "\n[GeneralInfo]\nURL_QVLOGIN=qv/in.htm\n",
         "0123456789ABCDEF", kKey, "qv/in.htm"},
        {"[kellix]\r\nreplyalphabet = 0123456789abcdef \r\n", "0123456789abcdef", "", ""},
        // Not of their form: the defaults stay.
        {"[Kellix]\nReplyAlphabet=0123456789ABCDEE\nReplyKey=" + kKey.substr(1) + "\n", "", "", ""},
        {"[Kellix]\nReplyAlphabet=0123456789ABCD$F\nReplyKey=" + kKey.substr(1) + " \n", "", "", ""},
        {"[Kellix]\nReplyKey=" + kKey.substr(1) + "\xa1\n", "", "", ""},
        {"[GeneralInfo]\nURL_QVLOGIN=../secret.htm\n", "", "", ""},
        {"[GeneralInfo]\nURL_QVLOGIN=/qvlogin.htm\n", "", "", ""},
        {"[GeneralInfo]\nURL_QVLOGIN=a//b.htm\n", "", "", ""},
        {"[GeneralInfo]\nURL_QVLOGIN=qv login.htm\n", "", "", ""},
        {"[GeneralInfo]\n;ReplyAlphabet=0123456789ABCDEF\n[Server0]\nReplyAlphabet=0123456789ABCDEF\n", "", "", ""},
    };
    halltest::TempFolder dir("hall-settings");
    const std::string path = dir("ResList.ini");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        // A new Config for each row, so a setting accepted earlier cannot pass for a default.
        Config cfg;
        platform_server::ReadHallReplySettings(path, cfg);
        EXPECT_EQ(cfg.replyAlphabet, c.alphabet.empty() ? std::string(kDefaultReplyAlphabet) : c.alphabet);
        EXPECT_EQ(cfg.replyKey, c.key.empty() ? std::string(kDefaultReplyKey) : c.key);
        EXPECT_EQ(cfg.portalPage, c.page.empty() ? std::string("qvlogin.htm") : c.page);
    }
    Config cfg;
    platform_server::ReadHallReplySettings(dir("missing.ini"), cfg);
    EXPECT_EQ(cfg.replyKey, kDefaultReplyKey);
}

// The halls' own ResList.ini states the very values the server's defaults
// are, so a server without it still reads the halls' replies alike.
TEST(HallSettings, TheProgramFoldersResListStatesTheDefaults)
{
    const char *program = std::getenv("HALL_PROGRAM_DIR");
    // The variable may be unset, and building a string from a null pointer is undefined, so the
    // test stops here first.
    ASSERT_TRUE(program);
    const std::string resList = std::string(program) + "/ResList.ini";
    ASSERT_TRUE(std::filesystem::exists(resList)) << resList;
    // Ties the constants to the file: changing a value on one side alone fails here.
    EXPECT_EQ(platform_server::HallIniValue(resList, "Kellix", "ReplyAlphabet"), std::string(kDefaultReplyAlphabet));
    EXPECT_EQ(platform_server::HallIniValue(resList, "Kellix", "ReplyKey"), std::string(kDefaultReplyKey));
    EXPECT_EQ(platform_server::HallIniValue(resList, "GeneralInfo", "URL_QVLOGIN"), std::string("qvlogin.htm"));
}

}  // namespace
