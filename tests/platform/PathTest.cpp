// Hall paths to POSIX paths: separators, case, current folder, drives.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/PathMap.h"

#include "TempFolderTest.h"

namespace {

class PathTest : public TempFolderTest {
protected:
    PathTest() : TempFolderTest("hall-path") {}
    void MakeDir(const std::string &rel) { ASSERT_EQ(::mkdir((m_root + "/" + rel).c_str(), 0755), 0); }
    void MakeFile(const std::string &rel) { std::ofstream(m_root + "/" + rel) << "x"; }
};

TEST_F(PathTest, CaseInsensitiveComponents)
{
    MakeDir("chat");
    MakeFile("chat/face.TXT");
    EXPECT_EQ(platform::MapPath("Chat\\Face.txt"), m_root + "/chat/face.TXT");
    EXPECT_EQ(platform::MapPath("CHAT/FACE.TXT"), m_root + "/chat/face.TXT");
    // A missing file keeps its own spelling under the existing folder.
    EXPECT_EQ(platform::MapPath("Chat\\New.txt"), m_root + "/chat/New.txt");
    // Once a folder is missing, the rest stays as given.
    EXPECT_EQ(platform::MapPath("Missing\\Sub\\A.txt"), m_root + "/Missing/Sub/A.txt");
    // An exact match wins over other case variants.
    MakeFile("chat/Face.txt");
    EXPECT_EQ(platform::MapPath("chat\\Face.txt"), m_root + "/chat/Face.txt");
    EXPECT_EQ(platform::MapPath("chat\\FACE.txt"), m_root + "/chat/Face.txt");  // first in byte order
}

TEST_F(PathTest, SeparatorsAndDots)
{
    MakeDir("a");
    struct Case {
        const char *in;
        std::string want;
    } cases[] = {
        {".\\a\\.\\b", m_root + "/a/b"},
        {"a\\\\b\\", m_root + "/a/b"},
        {"a\\..\\c", m_root + "/c"},
        {"\\tmp", "/tmp"},
        {"/tmp/", "/tmp"},
        {"..\\..\\..\\..\\..\\..\\..\\..\\x", "/x"},  // never above the root
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::MapPath(c.in), c.want) << c.in;
    EXPECT_EQ(platform::MapPath(""), "");
    EXPECT_EQ(platform::MapPath(static_cast<const char *>(nullptr)), "");
}

TEST_F(PathTest, GbkNamesBecomeUtf8AndTrailBackslashStays)
{
    // "\xD5\x5C" is one GBK character whose trail byte is '\'.
    const std::string mapped = platform::MapPath("user\\\xD5\x5C\xCE\xC4\\user.dat");
    EXPECT_EQ(mapped, m_root + "/user/\xE8\xAA\xA0\xE6\x96\x87/user.dat");
    EXPECT_EQ(platform::ToWindowsPath("/a/\xE8\xAA\xA0/b"), "\\a\\\xD5\x5C\\b");
}

TEST_F(PathTest, DrivePrefix)
{
    MakeDir("Windows");
    // "/Windows" does not exist at the root: taken from the current folder.
    EXPECT_EQ(platform::MapPath("C:\\Windows\\x.ini"), m_root + "/Windows/x.ini");
    // A path that exists from the root is used as it is.
    EXPECT_EQ(platform::MapPath("C:" + m_root + "/Windows"), m_root + "/Windows");
    EXPECT_EQ(platform::MapPath("D:" + m_root + "/Windows/new.ini"), m_root + "/Windows/new.ini");
    EXPECT_EQ(platform::MapPath("c:x.ini"), m_root + "/x.ini");
}

TEST(PathSafety, IsSafeComponent)
{
    struct Case {
        const char *name;
        bool safe;
    } cases[] = {
        {"player1", true},
        {"中文帐号", true},
        {"\xD5\x5C", true},  // trail byte '\' inside a character
        {"\xC4\x7C", true},  // trail byte '|' inside a character
        {"", false},
        {".", false},
        {"..", false},
        {"...", false},
        {"a/b", false},
        {"a\\b", false},
        {"..\\x", false},
        {"c:", false},
        {"a*", false},
        {"a?", false},
        {"a|b", false},
        {"a\"b", false},
        {"a<b", false},
        {"tab\there", false},
        {"nl\n", false},
        {"del\x7F", false},
        {"cut\xD6", false},  // a lead byte without its trail
        {"bad\xD6\x0A", false},
        {"a.b", true},
        {".hidden", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::IsSafeComponent(c.name), c.safe) << '"' << c.name << '"';
}

TEST(PathSafety, IsSafeFolderName)
{
    struct Case {
        std::string name;
        bool safe;
    } cases[] = {
        {"player1", true},
        {"中文帐号", true},
        {"\xD5\x5C", true},
        {"icon", true},
        {"console", true},
        {"con1", true},
        {"com10", true},
        {"com0", true},
        {"lpt0", true},
        {"a.con", true},
        {"nul_", true},
        {"bo b", true},
        {".hidden", true},
        {"a.b", true},
        // What IsSafeComponent refuses stays refused.
        {"", false},
        {"..", false},
        {"a\\b", false},
        {"a:b", false},
        // Windows drops a trailing dot or space; a leading space is refused too.
        {" bob", false},
        {"bob ", false},
        {"bob.", false},
        {"bob. ", false},
        {" ", false},
        // Device names, in any case, with any extension.
        {"con", false},
        {"CON", false},
        {"Prn", false},
        {"aux", false},
        {"nul", false},
        {"com1", false},
        {"COM9", false},
        {"lpt1", false},
        {"Lpt9", false},
        {"com1.txt", false},
        {"nul.tar.gz", false},
        {"con.", false},
        // A NUL inside the name.
        {std::string("bob\0x", 5), false},
        {std::string("bob\0", 4), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(platform::IsSafeFolderName(c.name), c.safe) << '"' << c.name << '"';
}

}  // namespace
