// The text table reader over a table of inputs, including bad lines and GBK cells.
#include <gtest/gtest.h>

#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZWordParser.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Flattens a loaded table into nested vectors, so one comparison covers row count, row widths and
// cell bytes at once. The parameterised cases feed raw text through Load and check those rows
// together with the first bad line number. Separate tests look up keys, read cells that do not
// exist and load from disk, where a bad line again costs only its own row. The word parser is
// checked apart from the table, on its three kinds and on the integer it yields.
Rows Cells(const ZExcelTable &t)
{
    Rows rows;
    for (int r = 0; r < t.GetRowNums(); ++r) {
        std::vector<std::string> row;
        // GetData takes the column first and the row second. Each row is asked for its own width,
        // since rows may differ in length.
        for (int c = 0; c < t.GetColNums(r); ++c)
            row.emplace_back(t.GetData(c, r));
        rows.push_back(row);
    }
    return rows;
}

struct TableCase {
    const char *name;
    std::string text;
    Rows rows;
    int firstBad;
};

class TableParse : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableParse, GivesRowsAndFirstBadLine)
{
    const TableCase &c = GetParam();
    ZExcelTable t;
    // Load reports S_OK even for the cases with bad lines; those show up only in GetFirstBadLine.
    // The explicit size lets a NUL inside the text reach the reader.
    ASSERT_EQ(t.Load(c.text.data(), c.text.size()), S_OK);
    EXPECT_EQ(Cells(t), c.rows);
    EXPECT_EQ(t.GetFirstBadLine(), c.firstBad);
}

const std::string kGbkName = "用户名";  // GBK bytes in this test

// A tab separates cells, so the three tabs of emptyCells make four cells, the last one empty. In
// gbkTrail5C the second byte equals an ASCII backslash and must stay part of its character. In
// badGbk a lone lead byte stands before the newline, which still ends the line. badNul passes its
// length, 6, because a plain literal would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(Cases, TableParse,
                         ::testing::Values(TableCase{"empty", "", {}, 0}, TableCase{"one", "a\tb", {{"a", "b"}}, 0},
                                           TableCase{"crlf", "a\tb\r\nc\td\r\n", {{"a", "b"}, {"c", "d"}}, 0},
                                           TableCase{"emptyCells", "a\t\tc\t\n", {{"a", "", "c", ""}}, 0},
                                           TableCase{"skipped", "\n# note\n  \t \nx\n\r\n", {{"x"}}, 0},
                                           TableCase{"bom", "\xEF\xBB\xBFkey\tv\n", {{"key", "v"}}, 0},
                                           TableCase{"gbk",
                                                     "name\t" + kGbkName + "\n" + kGbkName + "\t1\n",
                                                     {{"name", kGbkName}, {kGbkName, "1"}},
                                                     0},
                                           TableCase{"gbkTrail5C", "p\t\xD5\x5C\n", {{"p", "\xD5\x5C"}}, 0},
                                           TableCase{"badControl", "a\n\x01z\nb\n", {{"a"}, {"b"}}, 2},
                                           TableCase{"badGbk", "a\nb\t\xD5\nc\t\xFF\xFF\nd\n", {{"a"}, {"d"}}, 2},
                                           TableCase{"badNul", std::string("x\n\0y\nz", 6), {{"x"}, {"z"}}, 2},
                                           TableCase{"strayCr", "a\rb\nc\n", {{"c"}}, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Table, FindAndMissingCells)
{
    // The doubled backslash is one byte in the text, and the cell keeps it as it is. Rows 1 and 2
    // share a key on purpose.
    const std::string text = "back\tHall\\a.orq\nbtnClose_Y\t4\nbtnClose_Y\t9\n";
    ZExcelTable t;
    t.Load(text.data(), text.size());
    EXPECT_EQ(t.Find_Y(0, "back"), 0);
    EXPECT_EQ(t.Find_Y(0, "btnClose_Y"), 1);  // the first match
    EXPECT_EQ(t.Find_Y(0, "BACK"), -1);       // byte for byte
    EXPECT_EQ(t.Find_Y(1, "4"), 1);
    // No row has a column 5, so the search ends with -1 just as for an absent key.
    EXPECT_EQ(t.Find_Y(5, "back"), -1);
    EXPECT_EQ(t.Find_Y(0, nullptr), -1);
    EXPECT_STREQ(t.GetData(1, 0), "Hall\\a.orq");
    // Missing rows and cells give the empty text, never null.
    ASSERT_NE(t.GetData(7, 0), nullptr);
    EXPECT_STREQ(t.GetData(7, 0), "");
    EXPECT_STREQ(t.GetData(0, 99), "");
    EXPECT_STREQ(t.GetData(-1, -1), "");
}

TEST(Table, OpensFilesAndFailsCleanly)
{
    // A failed open in the constructor leaves an empty table that can still be queried.
    ZExcelTable missing("no\\such\\table.txt");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetRowNums(), 0);
    EXPECT_EQ(missing.Find_Y(0, "x"), -1);

    ZFile f;
    ASSERT_EQ(f.Open("engine_table_test.txt", ZFile::modeWrite), S_OK);
    const char body[] = "k\tv\n\xFF\xFF\nk2\tv2";
    // The minus one drops the literal's closing NUL, which would otherwise land in the last line.
    f.Write(body, sizeof body - 1);
    f.Close();
    ZExcelTable t;
    EXPECT_EQ(t.Open("engine_table_test.txt"), S_OK);
    EXPECT_EQ(t.GetRowNums(), 2);
    EXPECT_EQ(t.GetFirstBadLine(), 2);
    EXPECT_STREQ(t.GetData(1, 1), "v2");
    ZFile::DelFile("engine_table_test.txt");
}

struct WordCase {
    const char *text;
    int kind;
    int value;
};

TEST(WordParser, Kinds)
{
    // Kind 0 is blank or null text, 1 a word and 2 a number. Eight hex digits fill all 32 bits, so
    // 0xFFFFFFFF reads as -1, and 2.75 loses its fraction. The eleven digits of 99999999999 do not
    // fit an int, which makes them a word.
    const WordCase cases[] = {
        {nullptr, 0, 0}, {"", 0, 0},      {"  \t", 0, 0},        {"12", 2, 12},         {" -7 ", 2, -7},
        {"+3", 2, 3},    {"0x1F", 2, 31}, {"0xFFFFFFFF", 2, -1}, {"2.75", 2, 2},        {"12a", 1, 0},
        {"abc", 1, 0},   {"-", 1, 0},     {"0x", 1, 0},          {"99999999999", 1, 0}, {"1 2", 1, 0},
        {"用户", 1, 0},
    };
    for (const WordCase &c : cases) {
        ZWordParser p;
        EXPECT_EQ(p.Parse(c.text), c.kind) << (c.text ? c.text : "(null)");
        if (c.kind == ZWordParser::kindNumber) {
            EXPECT_EQ(p.GetInt(), c.value) << c.text;
        }
    }
    // The static form writes its output only for a number: v keeps 5 after "x" and becomes 42
    // after "42".
    int v = 5;
    EXPECT_EQ(ZWordParser::Parse("x", v), ZWordParser::kindWord);
    EXPECT_EQ(v, 5);
    EXPECT_EQ(ZWordParser::Parse("42", v), ZWordParser::kindNumber);
    EXPECT_EQ(v, 42);
}

}  // namespace
