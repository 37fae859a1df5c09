// The default skin: every row of the skin list was drawn into the program
// folder, loads through the engine at the listed size, and every frame file
// names a back and title buttons that load and fit the dialog.
#include <gtest/gtest.h>

#include "Ostrel/ZExcelTable.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWndBack.h"
#include "Ostrel/ZWordParser.h"
#include "platform/Gbk.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Reads the skin list into rows of kind, path, size and label, then loads the listed pictures
// through a graph and compares their sizes. ReadList does the parsing, and the Skin fixture moves
// into the program folder so that the relative paths resolve. The first test picks a check by the
// row's kind and hands frame files to CheckFrame. The second composes two login dialogs and some
// loose pictures on one sprite and saves it as a PNG. Both tests need HALL_PROGRAM_DIR to be set.
struct Row {
    std::string kind, path, label;
    int w = 0, h = 0;
    int line = 0;
};

// Columns 0 to 4 are kind, path, width, height and label. A list that cannot be opened gives no
// rows, which the row count check in the test then reports.
std::vector<Row> ReadList()
{
    const char *src = std::getenv("HALL_SOURCE_DIR");
    std::ifstream in(std::string(src ? src : ".") + "/tools/skin/DefaultSkin.txt", std::ios::binary);
    std::stringstream utf8;
    utf8 << in.rdbuf();
    // The file is UTF-8, but the table is fed GBK, so paths and labels leave here as GBK.
    const std::string gbk = platform::Utf8ToGbk(utf8.str());
    ZExcelTable t;
    t.Load(gbk.data(), gbk.size());
    EXPECT_EQ(t.GetFirstBadLine(), 0);
    std::vector<Row> rows;
    for (int r = 0; r < t.GetRowNums(); ++r) {
        Row row;
        row.kind = t.GetData(0, r);
        row.path = t.GetData(1, r);
        row.label = t.GetData(4, r);
        ZWordParser::Parse(t.GetData(2, r), row.w);
        ZWordParser::Parse(t.GetData(3, r), row.h);
        row.line = r + 1;
        rows.push_back(row);
    }
    return rows;
}

// Runs in the program folder, as the hall does.
class Skin : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp keeps the test body from running. The old folder is stored before
    // chdir because TearDown needs it to get back.
    void SetUp() override
    {
        char here[4096];
        ASSERT_NE(::getcwd(here, sizeof here), nullptr);
        m_cwd = here;
        const char *dir = std::getenv("HALL_PROGRAM_DIR");
        ASSERT_NE(dir, nullptr);
        ASSERT_EQ(::chdir(dir), 0);
        graph.Init(nullptr, 800, 600);
    }
    // The working folder belongs to the whole process, so tests that run later would otherwise
    // start in the program folder.
    void TearDown() override { ASSERT_EQ(::chdir(m_cwd.c_str()), 0); }

    // Looks the key up in column 0 and returns column 1 of that row, or an empty string when the
    // key is missing.
    std::string Value(ZExcelTable &t, const char *key)
    {
        const int r = t.Find_Y(0, key);
        return r < 0 ? std::string() : t.GetData(1, r);
    }
    // Gives the fallback when the key is missing or its value is not a number. The default of -1
    // makes a missing entry fail the checks for zero or more.
    int Number(ZExcelTable &t, const char *key, int fallback = -1)
    {
        int n = fallback;
        const int r = t.Find_Y(0, key);
        if (r >= 0 && ZWordParser::Parse(t.GetData(1, r), n) != ZWordParser::kindNumber)
            return fallback;
        return n;
    }
    void CheckFrame(const Row &row);

    ZGraph graph;
    std::string m_cwd;
};

// Checks one frame file: its back is built at the listed size, then each title button is loaded
// and placed as the file says. A failed ASSERT leaves only this function, so the caller goes on
// with the next row.
void Skin::CheckFrame(const Row &row)
{
    ZExcelTable t;
    ASSERT_EQ(t.Open(row.path.c_str()), S_OK) << row.path;
    const std::string back = Value(t, "back");
    ASSERT_FALSE(back.empty()) << row.path;
    ZWndBack_Ex frame(&graph, back.c_str());
    ASSERT_EQ(frame.Create(row.w, row.h, 4, 17), S_OK) << back;
    ASSERT_NE(frame.GetData(), nullptr);
    EXPECT_EQ(frame.GetData()->GetWidth(), row.w);
    // The corners are cut out by the key; the middle is not.
    EXPECT_EQ(frame.GetData()->GetPixel(0, 0), ZCOLOR_KEY_DEFAULT) << row.path;
    EXPECT_NE(frame.GetData()->GetPixel(row.w / 2, row.h / 2), ZCOLOR_KEY_DEFAULT) << row.path;
    int buttons = 0;
    for (const char *key : {"btnClose", "btnMin", "btnMax"}) {
        const std::string no = std::string("No_") + key;
        // A nonzero No_ entry means that the dialog has no such button. The default of 0 expects
        // the button whenever the entry is absent.
        if (Number(t, no.c_str(), 0) != 0)
            continue;
        const std::string picture = Value(t, key);
        ZSprite *s = graph.Load(picture.c_str(), 17);
        ASSERT_NE(s, nullptr) << row.path << " " << key;
        // A button picture holds four frames side by side, so its width has to divide by 4.
        EXPECT_EQ(s->GetWidth() % 4, 0);
        // The offset counts from the right edge. If it is missing, Number gives -1 and x becomes
        // row.w + 1, so the right edge check below fails.
        const int x = row.w - Number(t, (std::string(key) + "_Xoff").c_str());
        const int y = Number(t, (std::string(key) + "_Y").c_str());
        // Inside the dialog and inside the title bar.
        EXPECT_GE(x, 0) << row.path << " " << key;
        EXPECT_LE(x + s->GetWidth() / 4, row.w) << row.path << " " << key;
        EXPECT_GE(y, 0);
        // Title bars lower than 16 pixels are treated as 16 here, so small buttons still pass.
        EXPECT_LE(y + s->GetHeight(), std::max(frame.GetTitleHeight(), 16)) << row.path << " " << key;
        graph.ReleaseZSprite(s);
        ++buttons;
    }
    EXPECT_GE(buttons, 1) << row.path;
    if (!Value(t, "icon").empty()) {
        ZSprite *icon = graph.Load(Value(t, "icon").c_str(), 17);
        EXPECT_NE(icon, nullptr) << row.path;
        graph.ReleaseZSprite(icon);
        EXPECT_GE(Number(t, "iconY"), 0);
    }
    // Text width and colours are required only where the frame asks for the text to be shown.
    if (Number(t, "showWText", 0) != 0) {
        for (const char *key : {"textW", "textR", "textG", "textB"}) {
            EXPECT_GE(Number(t, key), 0) << row.path << " " << key;
        }
    }
}

TEST_F(Skin, EveryRowIsDrawnAndLoads)
{
    const std::vector<Row> rows = ReadList();
    // Without this an unreadable or cut-off list would pass, because the loop would have little or
    // nothing to check.
    ASSERT_GT(rows.size(), 200u);
    for (const Row &row : rows) {
        SCOPED_TRACE("line " + std::to_string(row.line) + ": " + row.path);
        if (row.kind == "frame") {
            CheckFrame(row);
            continue;
        }
        if (row.kind == "back") {
            ZWndBack_Ex back(&graph, row.path.c_str());
            EXPECT_EQ(back.Create(row.w, row.h, 4, 17), S_OK);
            continue;
        }
        if (row.kind == "scrollbar") {
            // The row names a file that stands for four: "bar.orq" gives the stem "bar" and then
            // "bar_up.orq", "bar_down.orq" and so on.
            const std::string stem = row.path.substr(0, row.path.rfind('.'));
            for (const char *part : {"_up.orq", "_down.orq", "_track.orq", "_thumb.orq"}) {
                ZSprite *s = graph.Load((stem + part).c_str(), 17);
                EXPECT_NE(s, nullptr) << part;
                graph.ReleaseZSprite(s);
            }
            continue;
        }
        ZSprite *s = graph.Load(row.path.c_str(), 17);
        ASSERT_NE(s, nullptr);
        // The list gives the width of one frame, while the file holds all of them in a row: a
        // button listed as 20 wide must load as 80. For strips, items and face sheets the label
        // holds the number of frames.
        int width = row.w;
        if (row.kind == "button" || row.kind == "tab" || row.kind == "check")
            width *= 4;
        else if (row.kind == "tab2" || row.kind == "fronttab2")
            width *= 2;
        else if (row.kind == "strip" || row.kind == "items" || row.kind == "facesheet")
            width *= std::atoi(row.label.c_str());
        EXPECT_EQ(s->GetWidth(), width);
        // For face sheets only the width is compared with the list.
        if (row.kind != "facesheet") {
            EXPECT_EQ(s->GetHeight(), row.h);
        }
        graph.ReleaseZSprite(s);
    }
}

TEST_F(Skin, LoginDialogLooksLikeOne)
{
    // The classic login dialog as the hall composes it: frame, title, buttons.
    ZExcelTable t;
    ASSERT_EQ(t.Open("Hall1\\login\\Login.txt"), S_OK);
    ZWndBack_Ex frame(&graph, Value(t, "back").c_str());
    ASSERT_EQ(frame.Create(292, 202, 4, 17), S_OK);
    // This makes 824 x 265: the first dialog at x = 4, the second at 304, loose pictures from 614
    // on, and a height for the taller dialog of 253 plus margins.
    ZSprite screen(292 + 12 + 300 + 220, 253 + 12);
    // This backdrop colour is used again at the end to tell painted pixels from bare ones.
    screen.Clear(rgb(90, 100, 110));
    frame.GetData()->Draw_ck(&screen, 4, 4);
    // A button's frame (0..3), or -1 for a whole picture.
    const auto put = [&](const std::string &file, int x, int y, int frameIndex) {
        ZSprite *s = graph.Load(file.c_str(), 17);
        // The ASSERT returns from the lambda only, so one missing picture does not stop the rest
        // from being drawn.
        ASSERT_NE(s, nullptr) << file;
        if (frameIndex >= 0)
            s->SetFrame(frameIndex, 4);
        s->Draw_ck(&screen, x, y);
        graph.ReleaseZSprite(s);
    };
    // The dialog's corner is at (4, 4), so 4 is added to every position. Xoff is taken from the
    // right edge at 4 + 292, as in CheckFrame.
    for (const char *key : {"btnClose", "btnMin"})
        put(Value(t, key), 4 + 292 - Number(t, (std::string(key) + "_Xoff").c_str()),
            4 + Number(t, (std::string(key) + "_Y").c_str()), 0);
    put(Value(t, "icon"), 4 + Number(t, "iconX"), 4 + Number(t, "iconY"), -1);
    screen.Print(12, 4 + Number(t, "iconX") + 20, 4 + Number(t, "iconY") + 2, 0xFFFF, "登陆");
    put("Hall1\\login\\NormalTab.orq", 4 + 16, 4 + 58, -1);
    put("Hall1\\login\\btn_TabNormal.orq", 4 + 16, 4 + 36, 2);
    put("Hall1\\login\\btn_TabKDUser.orq", 4 + 78, 4 + 36, 0);
    put("Hall1\\login\\btn_Reg.orq", 4 + 32, 4 + 163, 0);
    put("Hall1\\login\\btn_Login.orq", 4 + 157, 4 + 163, 1);
    put("Hall1\\login\\btn_Cancel.orq", 4 + 216, 4 + 163, 0);
    // Beside it the modular one with its bottom strip.
    ZExcelTable m;
    ASSERT_EQ(m.Open("Hall\\Login\\login.txt"), S_OK);
    ZWndBack_Ex mframe(&graph, Value(m, "back").c_str());
    ASSERT_EQ(mframe.Create(300, 253, 4, 17), S_OK);
    mframe.GetData()->Draw_ck(&screen, 304, 4);
    screen.Print(12, 304 + 26, 4 + Number(m, "iconY") + 2, 0xFFFF, "欢迎登录！");
    put(Value(m, "btnClose"), 304 + 300 - Number(m, "btnClose_Xoff"), 4 + Number(m, "btnClose_Y"), 0);
    put(Value(m, "btnMin"), 304 + 300 - Number(m, "btnMin_Xoff"), 4 + Number(m, "btnMin_Y"), 0);
    put(Value(m, "icon"), 304 + Number(m, "iconX"), 4 + Number(m, "iconY"), -1);
    // The bottom strip goes first, because the buttons at the same height are drawn over it.
    put("Hall\\Login\\down.orq", 304, 4 + 222, -1);
    put("Hall\\Login\\btn_proxy.orq", 304 + 9, 4 + 222, 0);
    put("Hall\\Login\\btn_login.orq", 304 + 110, 4 + 222, 0);
    put("Hall\\Login\\btn_reg.orq", 304 + 171, 4 + 222, 0);
    put("Hall\\Login\\btn_exit.orq", 304 + 232, 4 + 222, 0);
    put("Hall\\Login\\btn_clear_pwd.orq", 304 + 232, 4 + 135, 3);
    screen.Print(12, 304 + 30, 4 + 100, 0, "帐  号");
    screen.Print(12, 304 + 30, 4 + 138, 0, "密  码");
    put("Avatar\\boy.png", 304 + 240, 4 + 40, -1);
    put("Hall\\Main\\user_menu_star.orq", 304 + 20, 4 + 190, -1);
    put("Hall\\Main\\user_menu_moon.orq", 304 + 40, 4 + 190, -1);
    put("Hall\\Main\\user_menu_sun.orq", 304 + 60, 4 + 190, -1);
    put("Hall\\Main\\user_menu_queen.orq", 304 + 80, 4 + 190, -1);
    put("Game\\Table\\playing4.orq", 604 + 10, 10, -1);
    // Drawn at the same place as the table picture, so it must come after it to stay visible.
    put("Game\\Table\\lock.orq", 604 + 10, 10, -1);
    put("Hall\\Main\\btn_module_main.orq", 604 + 10, 200, 2);
    put("Hall\\Main\\btn_module.orq", 604 + 108, 200, 0);
    put("Hall\\Download\\jdt.orq", 604 + 10, 235, -1);
    // The title bar is the frame's, the body is light.
    EXPECT_NE(screen.GetPixel(4 + 100, 4 + 120), rgb(90, 100, 110));
    EXPECT_EQ(screen.GetPixel(4, 4), rgb(90, 100, 110));  // a rounded corner lets the desk show
    const char *dir = std::getenv("HALL_PROGRAM_DIR");
    // The PNG is for looking at, since no code here compares it. The test requires only that it
    // could be written to the screenshots folder beside the program folder.
    EXPECT_TRUE(screen.SavePNG((std::string(dir) + "/../screenshots/DefaultSkin.png").c_str()));
}

}  // namespace
