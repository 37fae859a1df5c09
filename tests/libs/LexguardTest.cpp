// The chat word filter: masking by characters, the longest word first, the
// cut into the caller's buffer, bad word lists and the process's own list.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Lexguard/Lexguard.h"
#include "Lexguard/WordList.h"
#include "Ostrel/Debug.h"
#include "TempFolder.h"
#include "platform/ProgramFolder.h"

namespace {

Lexguard::WordList List(std::initializer_list<const char *> words)
{
    Lexguard::WordList list;
    for (const char *w : words)
        EXPECT_TRUE(list.Add(w)) << w;
    return list;
}

TEST(LexguardWords, MaskOneStarPerCharacter)
{
    const Lexguard::WordList list = List({"fuck", "傻逼", "ab", "abcd", "免费领取"});
    const struct {
        const char *text;
        const char *masked;
    } cases[] = {
        {"", ""},
        {"FuCk off", "**** off"},
        {"你是傻逼吗", "你是**吗"},
        {"x傻逼", "x**"},  // a word at an odd byte offset
        {"傻逼傻逼", "****"},
        {"abcde", "****e"},  // the longest word wins
        {"abx", "**x"},
        {"ABC", "**C"},
        {"点此免费领取金币", "点此****金币"},
        {"\xB0\x61\x62", "\xB0\x61\x62"},                          // "ab" whose 'a' is the trail byte of a character
        {"\x81\xC9\xB5\xB1\xC6\x40", "\x81\xC9\xB5\xB1\xC6\x40"},  // 傻逼's bytes across three characters
        {"hello", "hello"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(list.Mask(c.text), c.masked) << c.text;
}

TEST(LexguardWords, TheCopyEndsWithinTheBufferOnACharacter)
{
    const Lexguard::WordList list = List({"傻逼"});
    const char *src = "a傻逼b你好";  // masked: "a**b你好", 8 bytes
    const struct {
        int size;
        const char *copy;
    } cases[] = {{64, "a**b你好"}, {9, "a**b你好"}, {8, "a**b你"}, {7, "a**b你"}, {6, "a**b"}, {2, "a"}, {1, ""}};
    for (const auto &c : cases) {
        std::vector<char> dst(static_cast<std::size_t>(c.size) + 4, '#');
        const int n = list.Filtrate(dst.data(), c.size, src);
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.copy))) << c.size;
        EXPECT_STREQ(dst.data(), c.copy) << c.size;
        EXPECT_EQ(dst[static_cast<std::size_t>(c.size)], '#') << c.size;
    }
}

// Through a list of its own: the process's list is read by the first call of
// Lexguard::Filtrate, which only the last test makes.
TEST(LexguardWords, BadArgumentsFailAndLeaveNoText)
{
    const Lexguard::WordList list = List({"a"});
    char dst[8] = "keep";
    EXPECT_LT(list.Filtrate(nullptr, 8, "a"), 0);
    EXPECT_LT(list.Filtrate(dst, 0, "a"), 0);
    EXPECT_LT(list.Filtrate(dst, -1, "a"), 0);
    EXPECT_STREQ(dst, "keep");  // no room to write in
    EXPECT_LT(list.Filtrate(dst, 8, nullptr), 0);
    EXPECT_STREQ(dst, "");
}

TEST(LexguardWords, BadRowsOfTheListAreSkipped)
{
    halltest::TempFolder dir("lexguard");
    const std::string path = dir("words.txt");
    const std::string overlong(Lexguard::WordList::kMaxWordBytes + 1, 'z');
    std::ofstream(path, std::ios::binary) << "# note\n\nspam\r\n" << overlong << "\n\xC9\n广告\t第二格\n \n";
    Lexguard::WordList list;
    list.Open(path.c_str());
    EXPECT_EQ(list.GetCount(), 2u);  // "spam" and "广告"
    EXPECT_EQ(list.Mask("SPAM 广告 " + overlong), "**** ** " + overlong);
}

TEST(LexguardWords, AMissingListIsEmptyWithOneLogLine)
{
    std::vector<std::string> lines;
    Ostrel3::SetDebugSink([&](const char *line) { lines.emplace_back(line); });
    Lexguard::WordList list;
    list.Open("no-such-folder\\words.txt");
    Ostrel3::SetDebugSink(nullptr);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_EQ(list.Mask("fuck"), "fuck");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("words.txt"), std::string::npos);
}

// The process's list comes from the program folder, read once by whichever
// thread is first; later calls keep it whatever the current folder is.
TEST(LexguardProcess, TheListIsReadOnceFromTheCurrentFolder)
{
    char *cwd = ::getcwd(nullptr, 0);
    const std::string old = cwd;
    std::free(cwd);
    ASSERT_EQ(::chdir(platform::ProgramFolder().c_str()), 0);
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (auto &r : results)
        threads.emplace_back([&r] {
            char dst[64];
            if (Lexguard::Filtrate(dst, sizeof dst, "FUCK 傻逼 hello") >= 0)
                r = dst;
        });
    for (auto &t : threads)
        t.join();
    halltest::TempFolder empty("lexguard-empty");
    ASSERT_EQ(::chdir(empty.path.c_str()), 0);
    char later[64];
    EXPECT_GE(Lexguard::Filtrate(later, sizeof later, "加QQ群 now"), 0);
    ASSERT_EQ(::chdir(old.c_str()), 0);
    for (const auto &r : results)
        EXPECT_EQ(r, "**** ** hello");
    EXPECT_STREQ(later, "**** now");
}

}  // namespace
