// The installed files of the five-in-a-row sample as the hall reads them:
// the configuration table names the built module and files that exist, its
// version is the module's, and the grid's layout and levels fit the pictures.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWordParser.h"
#include "platform/ProgramFolder.h"

namespace {

// A hall path of the configuration table on disk under the program folder.
std::string OnDisk(const std::string &hallPath)
{
    std::string p = hallPath;
    for (char &c : p)
        if (c == '\\')
            c = '/';
    return platform::ProgramFolder() + "/" + p;
}

std::string Value(const ZExcelTable &t, const char *key)
{
    const int row = t.Find_Y(0, key);
    return row < 0 ? std::string() : std::string(t.GetData(1, row));
}

int Number(const ZExcelTable &t, int column, int row)
{
    int n = -1;
    EXPECT_EQ(ZWordParser::Parse(t.GetData(column, row), n), ZWordParser::kindNumber) << column << "," << row;
    return n;
}

class GomokuData : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_config.Open(OnDisk("gomoku\\config.txt").c_str()), 0); }
    ZExcelTable m_config;
};

TEST_F(GomokuData, TheConfigurationNamesTheModuleItsVersionAndFilesThatExist)
{
    EXPECT_EQ(m_config.GetFirstBadLine(), 0);
    EXPECT_EQ(Value(m_config, "SoftVer"), "1001");
    EXPECT_EQ(Value(m_config, "main"), "gomoku\\gomoku.dll");
    EXPECT_EQ(Value(m_config, "max_users"), "2");
    EXPECT_TRUE(std::filesystem::is_regular_file(OnDisk("gomoku\\gomoku.so")));
    for (const char *key : {"level", "table_data", "playing", "icon", "dlgBack", "back", "normal", "lock", "seat",
                            "frameBack", "leftBtn", "rightBtn"}) {
        SCOPED_TRACE(key);
        const std::string path = Value(m_config, key);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(std::filesystem::is_regular_file(OnDisk(path))) << path;
    }
    // The tree's busy picture is the game folder's playing.orq.
    EXPECT_EQ(Value(m_config, "playing"), "gomoku\\playing.orq");
}

TEST_F(GomokuData, TheSeatsLieInsideTheTablePictureAndTheLevelsAscend)
{
    ZGraph graph;
    ZSprite *table = graph.Load(OnDisk(Value(m_config, "normal")).c_str());
    ASSERT_NE(table, nullptr);
    ZExcelTable layout;
    ASSERT_EQ(layout.Open(OnDisk(Value(m_config, "table_data")).c_str()), 0);
    for (int seat = 1; seat <= 2; ++seat)
        for (const char *kind : {"seat_%d", "name_%d", "start_%d"}) {
            char key[16];
            std::snprintf(key, sizeof key, kind, seat);
            SCOPED_TRACE(key);
            const int row = layout.Find_Y(0, key);
            ASSERT_GE(row, 0);
            const int left = Number(layout, 1, row), top = Number(layout, 2, row);
            const int right = Number(layout, 3, row), bottom = Number(layout, 4, row);
            EXPECT_TRUE(0 <= left && left < right && right <= table->GetWidth());
            EXPECT_TRUE(0 <= top && top < bottom && bottom <= table->GetHeight());
        }
    graph.ReleaseZSprite(table);

    // More than three levels, or the grid draws no faces.
    ZExcelTable levels;
    ASSERT_EQ(levels.Open(OnDisk(Value(m_config, "level")).c_str()), 0);
    ASSERT_GT(levels.GetRowNums(), 3);
    int last = -1;
    for (int row = 0; row < levels.GetRowNums(); ++row) {
        EXPECT_GT(Number(levels, 1, row), last);
        last = Number(levels, 1, row);
        EXPECT_LE(std::string(levels.GetData(0, row)).size(), 15u);
    }
}

}  // namespace
