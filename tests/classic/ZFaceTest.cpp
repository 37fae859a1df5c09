// The face table and the face-picture cache: the face count, every lookup
// with its row key and messages, pictures loaded once with or without their
// colour key, and the requests that give nothing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "TempFolder.h"
#include "ZFace.h"
#include "ZFaceSpr.h"
#include "Ostrel/Debug.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZSprite.h"

namespace {

// Checked at compile time, so a table or cache that becomes copyable stops the build. The tests
// compare the addresses of handed-out pictures and of the table itself, which needs one owner for
// each.
static_assert(!std::is_copy_constructible_v<ZFace> && !std::is_copy_assignable_v<ZFace>);
static_assert(!std::is_copy_constructible_v<ZFaceSpr> && !std::is_copy_assignable_v<ZFaceSpr>);

// Picture() paints this colour at (1, 2) on a background of another colour, so a colour key read
// from a different pixel would not compare equal to it.
constexpr WORD kKeyColor = rgb(0, 255, 0);

// The 8 rows of face n: every picture "face\<key>.png", key pixel (1, 2),
// colour key on.
std::string FaceRows(int n)
{
    // Rows are joined in a fixed order with the normal row first. Other tests rely on this: the
    // first "\t1\t2\t1" in the text belongs to the normal row of the first face.
    std::string rows;
    const std::string f = std::to_string(n);
    // The last five keys read kind, flag, face and a final digit, so "3_1_2_1" is kind 3 with the
    // flag set for face 2.
    for (const std::string &key : {"normal_" + f, "disable_" + f, "big_" + f, "1_0_" + f + "_0", "1_1_" + f + "_0",
                                   "1_0_" + f + "_1", "3_1_" + f + "_1", "2_0_" + f + "_0"})
        rows += key + "\tface\\" + key + ".png\t1\t2\t1\n";
    return rows;
}

// A folder of its own as the current folder, its log lines collected.
class FaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs outside
        // its own folder.
        ASSERT_FALSE(m_dir.path.empty());
        // With a null buffer getcwd allocates one itself, which has to be freed once the string
        // has copied it.
        char *cwd = ::getcwd(nullptr, 0);
        m_oldCwd = cwd;
        std::free(cwd);
        ASSERT_EQ(::chdir(m_dir.path.c_str()), 0);
        // The folder and table names used by the tests are relative, so this has to follow the
        // chdir.
        std::filesystem::create_directories("face");
        // The sink keeps a pointer to this fixture and must be taken out before the fixture goes.
        // It is set ahead of Init so that lines logged there are collected too.
        Ostrel3::SetDebugSink([this](const char *line) { m_lines.emplace_back(line); });
        ASSERT_EQ(m_graph.Init(nullptr, 16, 16), 0);
    }
    void TearDown() override
    {
        // Without this, a line logged after the test would be added to a vector that no longer
        // exists.
        Ostrel3::SetDebugSink(nullptr);
        ASSERT_EQ(::chdir(m_oldCwd.c_str()), 0);
    }

    static void Write(const std::string &path, const std::string &text)
    {
        // Binary mode writes the tabs and newlines unchanged. The temporary stream closes at the
        // end of the statement, so the file is complete when a ZFace opens it.
        std::ofstream(path, std::ios::binary) << text;
    }
    // A 4 x 5 picture of one colour, pixel (1, 2) in the key colour.
    static void Picture(const std::string &key)
    {
        ZSprite s(4, 5);
        s.Clear(rgb(200, 40, 40));
        s.SetPixel(1, 2, kKeyColor);
        // A failure here leaves only this helper; the calling test runs on and fails at its own
        // checks.
        ASSERT_TRUE(s.SavePNG(("face/" + key + ".png").c_str()));
    }
    bool Logged(const std::string &text) const
    {
        // Matches part of a line, so text around the message doesn't matter. The search covers
        // every line since the test began or since m_lines was last cleared.
        for (const std::string &line : m_lines)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // Declared first and therefore destroyed last, after the graph and the collected lines.
    halltest::TempFolder m_dir{"hall-face"};
    std::string m_oldCwd;
    std::vector<std::string> m_lines;
    ZGraph m_graph;
};

TEST_F(FaceTest, TheFaceCountIsTheRowCountDividedByEight)
{
    // The division drops the remainder: 23 rows give 2 faces, and 7 rows give none although they
    // include "normal_1".
    const struct {
        int rows;
        int faces;
    } cases[] = {{16, 2}, {23, 2}, {8, 1}, {7, 0}, {0, 0}};
    for (const auto &c : cases) {
        // The first rows of three faces' tables.
        const std::string all = FaceRows(1) + FaceRows(2) + FaceRows(3);
        // Steps past one newline per row, leaving `end` just behind the last wanted row. For 0
        // rows it stays 0 and an empty file is written. The largest case, 23, is below the 24 rows
        // available, so find succeeds each time.
        std::size_t end = 0;
        for (int i = 0; i < c.rows; ++i)
            end = all.find('\n', end) + 1;
        Write("NewFace.txt", all.substr(0, end));
        ZFace face("NewFace.txt");
        EXPECT_EQ(face.GetNums(), c.faces) << c.rows;
        // A face's rows count only within the whole faces.
        char file[MAX_PATH];
        int x, y, key;
        // The row's presence is not enough. With 7 rows "normal_1" is in the file, yet the lookup
        // fails because the count is 0.
        EXPECT_EQ(face.GetFaceFileName_Normal(file, x, y, key, 1), c.faces >= 1 ? 0 : E_FAIL) << c.rows;
        // With 23 rows "normal_3" is row 17, but face 3 is above the count of 2.
        EXPECT_EQ(face.GetFaceFileName_Normal(file, x, y, key, 3), E_FAIL) << c.rows;
        // The cache is given the table's address, as GetFace shows. Being declared after the
        // table, it is destroyed before it.
        ZFaceSpr spr(&face, &m_graph);
        EXPECT_EQ(spr.GetNums(), c.faces) << c.rows;
        EXPECT_EQ(spr.GetFace(), &face);
    }
    // A file that can't be opened gives an empty table, seen as a count of 0.
    ZFace missing("NoSuchFile.txt");
    EXPECT_EQ(missing.GetNums(), 0);
}

TEST_F(FaceTest, EachLookupReadsItsRow)
{
    // The added row makes 17, still two whole faces. It stands before the "big_2" of FaceRows(2),
    // so the file holds that key twice with different values.
    Write("NewFace.txt", FaceRows(1) + "big_2\tface\\b2.png\t3\t4\t0\n" + FaceRows(2));
    ZFace face("NewFace.txt");
    ASSERT_EQ(face.GetNums(), 2);
    using Plain = long (ZFace::*)(char *, int &, int &, int &, int);
    const struct {
        // The pointer type picks the overload: the same name also has a longer form, which takes a
        // kind, a flag and one more byte.
        Plain lookup;
        int face;
        const char *file;
        int x, y, key;
    } plain[] = {
        {&ZFace::GetFaceFileName_Normal, 1, "face\\normal_1.png", 1, 2, 1},
        {&ZFace::GetFaceFileName_Cut, 2, "face\\disable_2.png", 1, 2, 1},
        {&ZFace::GetFaceFileName_Big, 2, "face\\b2.png", 3, 4, 0},  // the first of two rows
    };
    for (const auto &c : plain) {
        char file[MAX_PATH] = {};
        // No row holds -1, so an output that the lookup left unwritten shows up as a mismatch.
        int x = -1, y = -1, key = -1;
        EXPECT_EQ((face.*c.lookup)(file, x, y, key, c.face), 0) << c.file;
        EXPECT_STREQ(file, c.file);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(key, c.key) << c.file;
    }
    using ByKind = long (ZFace::*)(char *, int &, int &, int &, int, BYTE &, bool, BYTE);
    const struct {
        // The key is built from the arguments: kind 1, flag true and face 2 read "1_1_2_0". In
        // these cases Normal and Cut use a row ending in 0 even when `extra` is 2 or 1, while
        // Playing with kind 2 reads "3_1_2_1" and hands back kind 3.
        ByKind lookup;
        BYTE kind;
        bool flag;
        BYTE extra;
        const char *file;
        BYTE kindAfter;
    } kinds[] = {
        {&ZFace::GetFaceFileName_Normal, 1, true, 0, "face\\1_1_2_0.png", 1},
        {&ZFace::GetFaceFileName_Cut, 1, false, 2, "face\\1_0_2_0.png", 1},
        {&ZFace::GetFaceFileName_Playing, 2, true, 2, "face\\3_1_2_1.png", 3},
        {&ZFace::GetFaceFileName_Normal, 2, false, 1, "face\\2_0_2_0.png", 2},
    };
    for (const auto &c : kinds) {
        char file[MAX_PATH] = {};
        int x = -1, y = -1, key = -1;
        // The kind goes in and comes out through one reference, so each call needs a writable
        // copy.
        BYTE kind = c.kind;
        EXPECT_EQ((face.*c.lookup)(file, x, y, key, 2, kind, c.flag, c.extra), 0) << c.file;
        EXPECT_STREQ(file, c.file);
        EXPECT_EQ(kind, c.kindAfter) << c.file;
        EXPECT_EQ(x, 1);
    }
}

TEST_F(FaceTest, AFailedLookupLogsWhatWasWrong)
{
    // Face 1 has its rows; face 2's rows are bad; "normal_3" lies beyond the
    // two faces the 16 rows hold.
    Write("NewFace.txt", FaceRows(1) + "normal_2\tface\\n2.png\tleft\t0\t1\n"
                                       "disable_2\tface\\d2.png\t0\ttop\t1\n"
                                       "big_2\tface\\b2.png\t0\t0\ton\n"
                                       "1_0_2_0\tface\\k2.png\t1\n"
                                       "normal_3\tface\\n3.png\t0\t0\t1\n"
                                       "x\n"
                                       "y\n"
                                       "z\n");
    // FaceRows(1) gives 8 rows and the text after it 8 more; the one-letter rows are there to
    // reach 16, which makes two faces.
    ZFace face("NewFace.txt");
    ASSERT_EQ(face.GetNums(), 2);
    char file[MAX_PATH];
    int x, y, key;
    // Passed by reference to two of the lookups below. The last message, "1_1_2", shows it is
    // still 1 when Playing is called.
    BYTE kind = 1;
    // All eight lookups run in order while this array is built, so their messages are already
    // collected when the loop starts. In face 2's rows x is "left", y is "top", the colour key is
    // "on" (logged with the y wording), and the "1_0_2_0" row ends before its y.
    const struct {
        long result;
        const char *message;
    } cases[] = {
        {face.GetFaceFileName_Normal(file, x, y, key, 2), "ZFace::GetFaceFileName_Normal(2) x error!"},
        {face.GetFaceFileName_Cut(file, x, y, key, 2), "ZFace::GetFaceFileName_Cut(2) y error!"},
        {face.GetFaceFileName_Big(file, x, y, key, 2), "ZFace::GetFaceFileName_Big(2) y error!"},
        {face.GetFaceFileName_Normal(file, x, y, key, 2, kind, false, 0),
         "ZFace::GetFaceFileName_Normal(1_0_2) y error!"},
        {face.GetFaceFileName_Normal(file, x, y, key, 3), "ZFace::GetFaceFileName_Normal(3) 错误"},
        {face.GetFaceFileName_Big(file, x, y, key, 0), "ZFace::GetFaceFileName_Big(0) 错误"},
        {face.GetFaceFileName_Cut(file, x, y, key, -1), "ZFace::GetFaceFileName_Cut(-1) 错误"},
        {face.GetFaceFileName_Playing(file, x, y, key, 2, kind, true, 0), "ZFace::GetFaceFileName_Playing(1_1_2) 错误"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.result, E_FAIL) << c.message;
        EXPECT_TRUE(Logged(c.message)) << c.message;
    }
}

TEST_F(FaceTest, APictureIsLoadedOnceWithOrWithoutItsColourKey)
{
    // The first "normal_2" row wins, so face 2 uses plain.png with the colour key off. The later
    // row's normal_2.png is never written.
    Write("NewFace.txt", FaceRows(1) + "normal_2\tface\\plain.png\t1\t2\t0\n" + FaceRows(2));
    for (const char *key : {"normal_1", "disable_1", "big_1", "plain"})
        Picture(key);
    ZFace face("NewFace.txt");
    ZFaceSpr spr(&face, &m_graph);
    const struct {
        ZSprite *(ZFaceSpr::*request)(int);
        int face;
        bool keyed;
    } cases[] = {
        {&ZFaceSpr::GetSpr_Normal, 1, true},
        {&ZFaceSpr::GetSpr_Cut, 1, true},
        {&ZFaceSpr::GetSpr_Big, 1, true},
        {&ZFaceSpr::GetSpr_Normal, 2, false},
    };
    int loaded = 0;
    for (const auto &c : cases) {
        ZSprite *first = (spr.*c.request)(c.face);
        ASSERT_NE(first, nullptr) << c.face;
        EXPECT_EQ(first->GetWidth(), 4);
        EXPECT_EQ(first->HasColorKey(), c.keyed) << c.face;
        if (c.keyed) {
            EXPECT_EQ(first->GetColorKey(), kKeyColor);
        }
        // Each case names another picture, so the count rises by one per case, from 1 to 4. The
        // second request must return the same pointer and leave the count alone.
        EXPECT_EQ(m_graph.GetSpriteCount(), ++loaded);
        EXPECT_EQ((spr.*c.request)(c.face), first);
        EXPECT_EQ(m_graph.GetSpriteCount(), loaded);
    }
    // Release takes the pictures out of the graph. A later request gives null although the row and
    // the file are still there, so pictures aren't loaded again after it.
    spr.Release();
    EXPECT_EQ(m_graph.GetSpriteCount(), 0);
    EXPECT_EQ(spr.GetSpr_Normal(1), nullptr);
}

TEST_F(FaceTest, RequestsFromSeveralThreadsShareOnePicture)
{
    Write("NewFace.txt", FaceRows(1));
    Picture("normal_1");
    ZFace face("NewFace.txt");
    ZFaceSpr spr(&face, &m_graph);
    // Each thread writes its own slot, and the slots are read after the joins, so the test needs
    // no lock for them.
    ZSprite *got[4] = {};
    std::vector<std::thread> threads;
    for (ZSprite *&slot : got)
        threads.emplace_back([&spr, &slot] {
            // Four threads make 200 requests in all for a picture not loaded beforehand, so the
            // first load itself can be contended.
            for (int i = 0; i < 50; ++i)
                slot = spr.GetSpr_Normal(1);
        });
    for (std::thread &t : threads)
        t.join();
    ASSERT_NE(got[0], nullptr);
    for (ZSprite *s : got)
        EXPECT_EQ(s, got[0]);
    EXPECT_EQ(m_graph.GetSpriteCount(), 1);
}

TEST_F(FaceTest, RequestsWithoutAGoodRowOrPictureGiveNull)
{
    // Face 1: its normal key pixel lies outside the picture, its big picture
    // is missing. "big_3" is beyond the two faces.
    std::string rows = FaceRows(1) + FaceRows(2);
    // The first match is in face 1's normal row. The picture is 4 wide, so x runs from 0 to 3 and
    // 9 lies outside.
    rows.replace(rows.find("\t1\t2\t1"), 6, "\t9\t2\t1");
    Write("NewFace.txt", rows + "big_3\tface\\big_1.png\t0\t0\t0\n");
    Picture("normal_1");
    ZFace face("NewFace.txt");
    ZFaceSpr spr(&face, &m_graph);
    const struct {
        ZSprite *(ZFaceSpr::*request)(int);
        int face;
        const char *message;
    } cases[] = {
        {&ZFaceSpr::GetSpr_Normal, 1, "ZFaceSpr::GetSpr_Normal(1) face\\normal_1.png: key pixel (9,2)"},
        {&ZFaceSpr::GetSpr_Big, 1, "ZGraph::Load() open face\\big_1.png fail!"},
        {&ZFaceSpr::GetSpr_Big, 3, "ZFace::GetFaceFileName_Big(3) 错误"},
        {&ZFaceSpr::GetSpr_Normal, 0, "ZFace::GetFaceFileName_Normal(0) 错误"},
        {&ZFaceSpr::GetSpr_Cut, -7, "ZFace::GetFaceFileName_Cut(-7) 错误"},
        {&ZFaceSpr::GetSpr_Cut, 100000, "ZFace::GetFaceFileName_Cut(100000) 错误"},
    };
    for (const auto &c : cases) {
        // Cleared for each case, so the message must come from this very request.
        m_lines.clear();
        EXPECT_EQ((spr.*c.request)(c.face), nullptr) << c.message;
        EXPECT_TRUE(Logged(c.message)) << c.message;
    }
    // Even normal_1.png, which exists and fails only by its key pixel, leaves no sprite behind.
    EXPECT_EQ(m_graph.GetSpriteCount(), 0);
}

TEST_F(FaceTest, TheRequestsByKindGiveTheOneSheetOfAllFaces)
{
    Write("NewFace.txt", FaceRows(1));
    ZFace face("NewFace.txt");
    ZFaceSpr spr(&face, &m_graph);
    // The sheet doesn't exist yet. The same request succeeds once the file is written, so a failed
    // load is not remembered.
    EXPECT_EQ(spr.GetSpr_Cut(1, 1, false, 2), nullptr);
    ZSprite s(6, 6);
    s.Clear(rgb(10, 20, 30));
    ASSERT_TRUE(s.SavePNG("face/allface.orq"));
    ZSprite *sheet = spr.GetSpr_Cut(1, 1, false, 2);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetWidth(), 6);
    // The table holds one face, yet 9 and -1 give the sheet as well: these requests don't depend
    // on the face number.
    EXPECT_EQ(spr.GetSpr_Normal(9, 0, true, 0), sheet);
    EXPECT_EQ(spr.GetSpr_Playing(-1, 3, true, 4), sheet);
    EXPECT_EQ(m_graph.GetSpriteCount(), 1);
}

}  // namespace
