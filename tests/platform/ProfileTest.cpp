// INI profile calls answering as Windows does: names ignore case, values lose their surrounding blanks
// and one pair of quotes, a cut keeps size - 1 bytes (size - 2 and two NULs for a list) without splitting
// a character, integers are read from their leading digits, and a line without '=' is no key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "win32/Error.h"
#include "win32/Profile.h"

#include "TempFolderTest.h"

namespace {

const char kIni[] = "; site settings\r\n"
                    "[GeneralInfo]\r\n"
                    "ServerCount = 3\r\n"
                    "SOFT_NAME=  游戏大厅  \r\n"
                    "Quoted=\"  spaced  \"\r\n"
                    "Single='x'\r\n"
                    "Half=\"open\r\n"
                    "Empty=\r\n"
                    "Hex=0x1F\r\n"
                    "Neg=-12\r\n"
                    "Lead=42abc\r\n"
                    "Word=abc\r\n"
                    "Bare\r\n"
                    "Long=\xD6\xD0\xCE\xC4\xD6\xD0\r\n"
                    "\r\n"
                    "[ Server0 ]\r\n"
                    "ServerIP=10.0.0.1\r\n"
                    "ServerPort=5000\r\n"
                    "  NoEquals  \r\n"
                    "[Empty Section]\r\n";

class ProfileTest : public TempFolderTest {
protected:
    ProfileTest() : TempFolderTest("hall-ini") {}
    void SetUp() override
    {
        TempFolderTest::SetUp();
        if (HasFatalFailure())
            return;
        std::ofstream(m_root + "/ResList.ini", std::ios::binary) << kIni;
    }
    static std::vector<std::string> SplitList(const char *buffer)
    {
        std::vector<std::string> items;
        for (const char *p = buffer; *p != '\0'; p += std::strlen(p) + 1)
            items.emplace_back(p);
        return items;
    }
};

TEST_F(ProfileTest, StringTable)
{
    struct Case {
        const char *section;
        const char *key;
        const char *def;
        DWORD size;
        const char *want;
        DWORD ret;
    } cases[] = {
        {"GeneralInfo", "ServerCount", "", 64, "3", 1},
        {"generalinfo", "servercount", "", 64, "3", 1},       // names ignore case
        {"GeneralInfo", "SOFT_NAME", "", 64, "游戏大厅", 8},  // trimmed around
        {"GeneralInfo", "Quoted", "", 64, "  spaced  ", 10},  // one pair of quotes stripped
        {"GeneralInfo", "Single", "", 64, "x", 1},
        {"GeneralInfo", "Half", "", 64, "\"open", 5},       // no closing quote: kept
        {"GeneralInfo", "Empty", "def", 64, "", 0},         // present but empty: not the default
        {"GeneralInfo", "Missing", "def  ", 64, "def", 3},  // default without trailing blanks
        {"GeneralInfo", "Missing", nullptr, 64, "", 0},
        {"NoSection", "ServerCount", "d", 64, "d", 1},
        {"Server0", "ServerIP", "", 64, "10.0.0.1", 8},  // "[ Server0 ]" matches
        {"GeneralInfo", "ServerCount", "", 1, "", 0},
        {"GeneralInfo", "Word", "", 3, "ab", 2},        // cut to size - 1
        {"GeneralInfo", "Long", "", 4, "\xD6\xD0", 2},  // the cut would split 文: one byte less
        {"GeneralInfo", "Long", "", 5, "\xD6\xD0\xCE\xC4", 4},
        {"GeneralInfo", "Missing", "\xD6\xD0\xCE\xC4", 4, "\xD6\xD0", 2},  // defaults are cut the same way
        {"GeneralInfo", "Bare", "d", 64, "d", 1},                          // a line without '=' is no key
        {"Server0", "NoEquals", "d", 64, "d", 1},
    };
    for (const Case &c : cases) {
        char buffer[64];
        std::memset(buffer, 'X', sizeof buffer);
        const DWORD r = GetPrivateProfileString(c.section, c.key, c.def, buffer, c.size, "ResList.ini");
        EXPECT_EQ(r, c.ret) << c.section << "/" << c.key << " size " << c.size;
        EXPECT_STREQ(buffer, c.want) << c.section << "/" << c.key << " size " << c.size;
    }
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("GeneralInfo", "ServerCount", "dflt", buffer, sizeof buffer, "missing.ini"), 4u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // The file name's case does not matter either.
    EXPECT_EQ(GetPrivateProfileString("Server0", "ServerPort", "", buffer, sizeof buffer, "reslist.INI"), 4u);
    EXPECT_STREQ(buffer, "5000");
}

TEST_F(ProfileTest, ListForms)
{
    char buffer[256];
    DWORD r = GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, sizeof buffer, "ResList.ini");
    const std::vector<std::string> sections = {"GeneralInfo", "Server0", "Empty Section"};
    EXPECT_EQ(SplitList(buffer), sections);
    EXPECT_EQ(r, 11u + 1 + 7 + 1 + 13 + 1);
    EXPECT_EQ(buffer[r], '\0');  // the extra NUL
    EXPECT_EQ(GetPrivateProfileSectionNames(buffer, sizeof buffer, "ResList.ini"), r);

    // The section's line without '=' is neither listed nor read as a line of the section.
    r = GetPrivateProfileString("server0", nullptr, nullptr, buffer, sizeof buffer, "ResList.ini");
    EXPECT_EQ(SplitList(buffer), (std::vector<std::string>{"ServerIP", "ServerPort"}));
    EXPECT_EQ(r, 20u);

    // Empty section and missing section: an empty list.
    EXPECT_EQ(GetPrivateProfileString("Empty Section", nullptr, nullptr, buffer, sizeof buffer, "ResList.ini"), 0u);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '\0');
    EXPECT_EQ(GetPrivateProfileString("Nope", nullptr, nullptr, buffer, sizeof buffer, "ResList.ini"), 0u);

    // A cut list: size - 2 returned, two NULs at the end.
    std::memset(buffer, 'X', sizeof buffer);
    r = GetPrivateProfileString(nullptr, nullptr, nullptr, buffer, 16, "ResList.ini");
    EXPECT_EQ(r, 14u);
    EXPECT_EQ(SplitList(buffer), (std::vector<std::string>{"GeneralInfo", "Se"}));
    EXPECT_EQ(buffer[14], '\0');
    EXPECT_EQ(buffer[15], '\0');
    EXPECT_EQ(buffer[16], 'X');

    r = GetPrivateProfileSection("Server0", buffer, sizeof buffer, "ResList.ini");
    EXPECT_EQ(SplitList(buffer), (std::vector<std::string>{"ServerIP=10.0.0.1", "ServerPort=5000"}));
    EXPECT_EQ(r, 18u + 16u);
}

TEST_F(ProfileTest, IntParsing)
{
    struct Case {
        const char *key;
        INT def;
        UINT want;
    } cases[] = {
        {"ServerCount", 7, 3},
        {"Hex", 0, 0x1F},
        {"Neg", 0, static_cast<UINT>(-12)},
        {"Lead", 0, 42},
        {"Word", 9, 0},
        {"Empty", 9, 9},
        {"Missing", 9, 9},
        {"Missing", -1, static_cast<UINT>(-1)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetPrivateProfileInt("GeneralInfo", c.key, c.def, "ResList.ini"), c.want) << c.key;
    EXPECT_EQ(GetPrivateProfileInt("GeneralInfo", "ServerCount", 5, "missing.ini"), 5u);
}

TEST_F(ProfileTest, WritePreservesAndEdits)
{
    // Replace a value (key spelled differently): the file's spelling stays.
    ASSERT_TRUE(WritePrivateProfileString("generalinfo", "servercount", "4", "ResList.ini"));
    // Add a key to an existing section: after its last non-blank line.
    ASSERT_TRUE(WritePrivateProfileString("GeneralInfo", "defaultFace", "2", "ResList.ini"));
    // Delete a key, add a section.
    ASSERT_TRUE(WritePrivateProfileString("GeneralInfo", "Word", nullptr, "ResList.ini"));
    ASSERT_TRUE(WritePrivateProfileString("New", "k", "v", "ResList.ini"));
    // Delete a section.
    ASSERT_TRUE(WritePrivateProfileString("Empty Section", nullptr, nullptr, "ResList.ini"));
    // Deleting what is not there succeeds.
    ASSERT_TRUE(WritePrivateProfileString("Nope", "k", nullptr, "ResList.ini"));
    ASSERT_TRUE(WritePrivateProfileString("Nope", nullptr, nullptr, "ResList.ini"));
    // A line without '=' is not the key of its name: writing adds the key, deleting leaves the line.
    ASSERT_TRUE(WritePrivateProfileString("Server0", "NoEquals", "1", "ResList.ini"));
    ASSERT_TRUE(WritePrivateProfileString("GeneralInfo", "Bare", nullptr, "ResList.ini"));

    std::string want = kIni;
    auto replace = [&](const std::string &from, const std::string &to) {
        const std::size_t at = want.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        want.replace(at, from.size(), to);
    };
    replace("ServerCount = 3\r\n", "ServerCount=4\r\n");
    replace("Long=\xD6\xD0\xCE\xC4\xD6\xD0\r\n", "Long=\xD6\xD0\xCE\xC4\xD6\xD0\r\ndefaultFace=2\r\n");
    replace("Word=abc\r\n", "");
    replace("  NoEquals  \r\n", "  NoEquals  \r\nNoEquals=1\r\n");
    replace("[Empty Section]\r\n", "");
    want += "[New]\r\nk=v\r\n";
    EXPECT_EQ(Read("ResList.ini"), want);
    EXPECT_EQ(GetPrivateProfileInt("GeneralInfo", "DefaultFace", 0, "ResList.ini"), 2u);
}

TEST_F(ProfileTest, WriteNewFileAndLfFiles)
{
    ASSERT_TRUE(WritePrivateProfileString("A", "x", "1", "new.ini"));
    ASSERT_TRUE(WritePrivateProfileString("A", "y", "中文", "new.ini"));
    EXPECT_EQ(Read("new.ini"), "[A]\r\nx=1\r\ny=中文\r\n");
    // Deleting from a file that does not exist does not create it.
    ASSERT_TRUE(WritePrivateProfileString("A", "x", nullptr, "none.ini"));
    EXPECT_EQ(Read("none.ini"), "");
    EXPECT_NE(::access((m_root + "/none.ini").c_str(), F_OK), 0);

    std::ofstream(m_root + "/lf.ini", std::ios::binary) << "[S]\nk=old\n; keep\n";
    ASSERT_TRUE(WritePrivateProfileString("S", "k", "new", "LF.ini"));
    ASSERT_TRUE(WritePrivateProfileString("S", "k2", "two", "lf.ini"));
    EXPECT_EQ(Read("lf.ini"), "[S]\nk=new\n; keep\nk2=two\n");
    char buffer[16];
    EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, sizeof buffer, "lf.ini"), 3u);
    EXPECT_STREQ(buffer, "new");

    // A folder that does not exist cannot be written.
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", "nodir\\x.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    ASSERT_TRUE(WritePrivateProfileSection("S", "a=1\0b=2\0", "lf.ini"));
    EXPECT_EQ(Read("lf.ini"), "[S]\na=1\nb=2\n; keep\n");
}

TEST_F(ProfileTest, WritesNeedAFileNameAndStartMissingFiles)
{
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WritePrivateProfileString("A", "x", "1", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(WritePrivateProfileSection("A", "x=1\0", nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    ASSERT_TRUE(WritePrivateProfileSection("N", "a=1\0b=2\0", "fresh.ini"));
    EXPECT_EQ(Read("fresh.ini"), "[N]\r\na=1\r\nb=2\r\n");
}

}  // namespace
