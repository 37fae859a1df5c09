// The level table: a score's level name and number, the column layouts,
// the state before reading, bad files and the copies of a table.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "TempFolder.h"
#include "FrameFixture.h"
#include "UserLevel.h"

namespace {

// Each test writes a small tab-separated table into a temporary folder, reads it with Init and
// asks for the name and number of chosen scores.
class UserLevelTest : public ::testing::Test {
protected:
    // A level table read from `text` (casino as given).
    UserLevel Read(const std::string &text, bool casino = false)
    {
        const std::string path = m_dir("level.txt");
        // The unnamed stream is closed at the end of this statement, so the whole text is on disk
        // before Init opens the file. Binary mode keeps the line ends as written.
        std::ofstream(path, std::ios::binary) << text;
        UserLevel level;
        level.Init(path.c_str(), casino);
        return level;
    }

    halltest::TempFolder m_dir{"hall-level"};
};

TEST_F(UserLevelTest, AScoreFallsInTheLastLevelItReaches)
{
    // Each row holds a level name and the lowest score for it.
    const UserLevel level = Read("新手\t0\n入门\t100\n高手\t500\n");
    ASSERT_TRUE(level.IsInit());
    EXPECT_EQ(level.getSize(), 3);
    const struct {
        long score;
        int logo;
        const char *name;
    } cases[] = {{-5, 1, "新手"}, {99, 1, "新手"}, {100, 2, "入门"}, {500, 3, "高手"}, {100000, 3, "高手"}};
    for (const auto &c : cases) {
        EXPECT_EQ(level.GetUserLevelLogo(c.score), c.logo) << c.score;
        EXPECT_STREQ(level.GetUserLevel(c.score), c.name) << c.score;
    }
}

TEST_F(UserLevelTest, BeforeInitThereIsNoLevel)
{
    const UserLevel level;
    EXPECT_FALSE(level.IsInit());
    // A table that was not read answers size 1 and number 2, not zeros, so callers must ask IsInit
    // to know whether there are levels.
    EXPECT_EQ(level.getSize(), 1);
    EXPECT_STREQ(level.GetUserLevel(100), "未定义");
    EXPECT_EQ(level.GetUserLevelLogo(100), 2);
}

TEST_F(UserLevelTest, TheLayoutRowPicksTheColumns)
{
    // The scores tell the columns apart. With three columns, casino takes minimums 10 and 30 and
    // otherwise 20 and 40, so 30 reaches the second level only for casino. With four, casino takes
    // the first name and minimum pair, otherwise the second: 39 is still 乙 and 40 is 丁.
    const char *two = "甲\t10\n丙\t30\n";
    const char *three = "甲\t10\t20\n丙\t30\t40\n";
    const char *four = "甲\t10\t乙\t20\n丙\t30\t丁\t40\n";
    const struct {
        std::string text;
        bool casino;
        long score;  // reaches the second level only in the chosen column
        const char *name;
    } cases[] = {
        {two, false, 30, "丙"},
        {std::string(two) + "maxcols\t2\n", true, 30, "丙"},
        {std::string(three) + "maxcols\t3\n", true, 30, "丙"},
        {std::string(three) + "maxcols\t3\n", false, 30, "甲"},
        {std::string(four) + "maxcols\t4\n", false, 40, "丁"},
        {std::string(four) + "maxcols\t4\n", false, 39, "乙"},
        {std::string(four) + "maxcols\t4\n", true, 30, "丙"},
    };
    for (const auto &c : cases) {
        const UserLevel level = Read(c.text, c.casino);
        EXPECT_STREQ(level.GetUserLevel(c.score), c.name) << c.text << c.casino << c.score;
        // The maxcols row describes the layout and is not counted as a level.
        EXPECT_EQ(level.getSize(), 2);
    }
}

// Entries after a bad row keep empty names and are never reached; a bad
// layout reads none.
TEST_F(UserLevelTest, BadRowsEndTheReading)
{
    // The size counts rows, not usable levels: with "many" as the second minimum it stays 3, but
    // 300 gets only the first level although the third row asks for 200. A maxcols row in the
    // middle counts as a bad row. A layout of 5 leaves the table initialised but without names,
    // while the word "four" leaves it uninitialised and so gives number 2.
    const struct {
        const char *text;
        int size;
        bool init;
        long score;
        const char *name;
        int logo;
    } cases[] = {
        {"甲\t0\n乙\tmany\n丙\t200\n", 3, true, 300, "甲", 1},
        {"甲\t0\n乙\t100\n丙\t\n", 3, true, 2000000000, "乙", 2},
        {"甲\t0\nmaxcols\t2\n乙\t100\n", 3, true, 150, "甲", 1},
        {"甲\t0\n乙\t100\nmaxcols\t5\n", 2, true, 150, "未定义", 1},
        {"甲\t0\n乙\t100\nmaxcols\tfour\n", 2, false, 150, "未定义", 2},
        {"", 0, true, 150, "未定义", 1},
    };
    for (const auto &c : cases) {
        const UserLevel level = Read(c.text);
        EXPECT_EQ(level.getSize(), c.size) << c.text;
        EXPECT_EQ(level.IsInit(), c.init) << c.text;
        EXPECT_STREQ(level.GetUserLevel(c.score), c.name) << c.text;
        EXPECT_EQ(level.GetUserLevelLogo(c.score), c.logo) << c.text;
    }
}

TEST_F(UserLevelTest, ALongNameIsCutAtACharacterBoundary)
{
    // A name keeps at most 15 bytes, and these Chinese characters take two bytes each. Eight of
    // them are 16 bytes and shrink to seven (14 bytes); with a leading "a", seven fit exactly (1 +
    // 14 = 15).
    const struct {
        std::string name;
        std::string kept;
    } cases[] = {
        {"abcdefghijklmnop", "abcdefghijklmno"},
        {"一二三四五六七八", "一二三四五六七"},  // 16 bytes: the eighth character goes whole
        {"a一二三四五六七八", "a一二三四五六七"},
        {"一二三四五六七", "一二三四五六七"},
    };
    for (const auto &c : cases) {
        const UserLevel level = Read(c.name + "\t0\n");
        EXPECT_EQ(std::string(level.GetUserLevel(0)), c.kept);
        EXPECT_LE(std::strlen(level.GetUserLevel(0)), 15u);
    }
}

TEST_F(UserLevelTest, ACopyHoldsItsOwnEntries)
{
    UserLevel copy;
    {
        // The source lives only in this block, so a copy that shared its entries would read freed
        // memory after the closing brace.
        const UserLevel source = Read("新手\t0\n高手\t500\n");
        copy = source;
        UserLevel built(source);
        EXPECT_STREQ(built.GetUserLevel(600), "高手");
        // Self-assignment must not free the entries before copying them.
        copy = copy;
    }
    // The source is gone: the copy still reads its own.
    EXPECT_TRUE(copy.IsInit());
    EXPECT_EQ(copy.getSize(), 2);
    EXPECT_STREQ(copy.GetUserLevel(600), "高手");
    EXPECT_EQ(copy.GetUserLevelLogo(10), 1);
    // Assigning an unread table drops the old entries, so the score 600 that had a name before has
    // none now.
    copy = UserLevel();
    EXPECT_FALSE(copy.IsInit());
    EXPECT_STREQ(copy.GetUserLevel(600), "未定义");
}

// The sample game's installed levels: the demo accounts' scores fall in
// four different levels.
TEST_F(UserLevelTest, TheSampleGameTellsTheDemoScoresApart)
{
    // The level file is named relative to the program folder, so that must be the current folder
    // before Init.
    frame_fixture::InProgramFolder here;
    UserLevel level;
    level.Init("gomoku\\level.txt", false);
    ASSERT_GT(level.getSize(), 3);
    EXPECT_EQ(level.GetUserLevelLogo(0), 1);
    int last = level.GetUserLevelLogo(0);
    for (long score : {1000L, 2000L, 3000L, 4000L}) {
        // Each score must give a higher number than the one before. Starting from 1 at score 0,
        // four steps up put the score 4000 in level 5 or higher.
        EXPECT_GT(level.GetUserLevelLogo(score), last) << score;
        last = level.GetUserLevelLogo(score);
        EXPECT_STRNE(level.GetUserLevel(score), "") << score;
    }
}

}  // namespace
