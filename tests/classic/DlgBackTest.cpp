// The skinned frame's file: back, title buttons, icon and title settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DlgBack.h"
#include "FrameFixture.h"
#include "Ostrel/ZGraph.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

using namespace frame_fixture;

namespace {

// The window size the frames are laid out for. It differs from the 120 x 80 back picture, so a
// width read from GetData tells a plain picture from a stretched frame.
constexpr int kWidth = 300;
constexpr int kHeight = 200;
constexpr UINT kMessage = WM_USER + 10;

// Writes the pictures and a stretchable back into a temporary folder, then sets up a graph and a
// root control on it. The tests write small frame files that refer to these pictures and load them
// through DlgBack.
class DlgBackFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WritePicture(dir("back.png"), 120, 80, rgb(200, 210, 230), {{0, 0}, {119, 0}}));
        ASSERT_TRUE(WritePicture(dir("icon.png"), 16, 16, rgb(250, 200, 60)));
        ASSERT_TRUE(WriteButton(dir("close.png"), 20, 18));
        ASSERT_TRUE(WriteButton(dir("min.png"), 20, 18));
        ASSERT_TRUE(WriteButton(dir("max.png"), 20, 18));
        WriteStretchBack(dir, "frame.txt", 64, 27, 4);
        // No window is needed: the tests read the graph's back screen directly.
        ASSERT_EQ(graph.Init(nullptr, kWidth, kHeight), 0);
        root.Init(nullptr, &graph);
    }

    // The button rows of a frame with every button, plus `extra` rows.
    std::string Buttons() const
    {
        // Offsets count from the window's right edge to a button's left edge, tops from the
        // window's top. At width 300 the close button starts at 274, maximise at 252 and minimise
        // at 230. The three tops differ as well, so values taken from another button's rows would
        // show.
        return "btnClose\t" + dir("close.png") + "\nbtnClose_Xoff\t26\nbtnClose_Y\t4\n" + "btnMin\t" + dir("min.png") +
               "\nbtnMin_Xoff\t70\nbtnMin_Y\t5\n" + "btnMax\t" + dir("max.png") + "\nbtnMax_Xoff\t48\nbtnMax_Y\t6\n";
    }
    // A new file name for each call (frame1.txt, frame2.txt and so on), so a test can have several
    // frames without one overwriting another's file.
    std::string Write(const std::string &rows)
    {
        const std::string path = dir("frame" + std::to_string(++files) + ".txt");
        WriteText(path, rows);
        return path;
    }

    // Members are destroyed in reverse order: the root control goes before the graph it was given,
    // and the folder goes last.
    TempFolder dir;
    ZGraph graph;
    VirtualOstrelWnd root;
    int files = 0;
};

// A RECT from a position and a size; right and bottom are one past the last pixel.
RECT Rect(int x, int y, int w, int h) { return RECT{x, y, x + w, y + h}; }

bool SameRect(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Buttons are read in the order close, minimise, maximise. A button switched off is passed over
// and the next ones still load, but a bad or missing value ends the reading, so the buttons after
// it are absent too.
TEST_F(DlgBackFile, ButtonsFollowTheFrameFile)
{
    struct Case {
        const char *name;
        std::string rows;
        bool close, min, max;
    };
    const std::string back = "back\t" + dir("back.png") + "\n";
    // Extra rows stand before Buttons(), and where a key then appears twice the first row counts:
    // "abc" for btnClose_Xoff is used and the later 26 is not. A switch works when it is a number
    // other than zero, so 2 turns a button off as 1 does, while "yes" and 0 leave it on.
    const std::vector<Case> cases = {
        {"all three", back + Buttons(), true, true, true},
        {"close switched off", back + "No_btnClose\t1\n" + Buttons(), false, true, true},
        {"close switch at zero", back + "No_btnClose\t0\n" + Buttons(), true, true, true},
        {"switch that is not a number", back + "No_btnClose\tyes\n" + Buttons(), true, true, true},
        {"bad close offset stops all", back + "btnClose_Xoff\tabc\n" + Buttons(), false, false, false},
        {"missing minimise top stops the rest",
         back + "btnClose\t" + dir("close.png") + "\nbtnClose_Xoff\t26\nbtnClose_Y\t4\nbtnMin\t" + dir("min.png") +
             "\nbtnMin_Xoff\t70\nbtnMax\t" + dir("max.png") + "\nbtnMax_Xoff\t48\nbtnMax_Y\t6\n",
         true, false, false},
        {"minimise and maximise off", back + "No_btnMin\t1\nNo_btnMax\t2\n" + Buttons(), true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DlgBack frame(Write(c.rows).c_str(), kMessage);
        // Init returns 0 even where the buttons stopped early; a button that did not load can be
        // told only from IsLoaded.
        EXPECT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
        EXPECT_EQ(frame.GetCloseBtn().IsLoaded(), c.close);
        EXPECT_EQ(frame.GetMinBtn().IsLoaded(), c.min);
        EXPECT_EQ(frame.GetMaxBtn().IsLoaded(), c.max);
        if (c.close) {
            EXPECT_TRUE(SameRect(frame.GetCloseBtn().GetRect(), Rect(kWidth - 26, 4, 20, 18)));
            // The ids do not follow the reading order: close is 1, maximise 2 and minimise 3.
            EXPECT_EQ(frame.GetCloseBtn().GetID(), 1u);
            EXPECT_EQ(frame.GetCloseBtn().GetMessage(), kMessage);
        }
        if (c.min) {
            EXPECT_TRUE(SameRect(frame.GetMinBtn().GetRect(), Rect(kWidth - 70, 5, 20, 18)));
            EXPECT_EQ(frame.GetMinBtn().GetID(), 3u);
        }
        if (c.max) {
            EXPECT_TRUE(SameRect(frame.GetMaxBtn().GetRect(), Rect(kWidth - 48, 6, 20, 18)));
            EXPECT_EQ(frame.GetMaxBtn().GetID(), 2u);
        }
    }
}

// The ending of the back's name decides, whatever its case: .txt is read as a stretchable frame,
// another name is loaded as a picture.
TEST_F(DlgBackFile, BackIsAPictureOrAStretchableFrame)
{
    struct Case {
        const char *name;
        std::string back;
        bool stretchable;
    };
    const std::vector<Case> cases = {
        {"picture", dir("back.png"), false},
        {"frame", dir("frame.txt"), true},
        {"frame, upper case", dir("FRAME.TXT"), true},
        {"frame, mixed case", dir("frame.Txt"), true},
    };
    // The file layer finds names without regard to case.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DlgBack frame(Write("back\t" + c.back + "\n").c_str(), kMessage);
        EXPECT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
        ASSERT_NE(frame.GetData(), nullptr);
        if (c.stretchable) {
            ASSERT_NE(frame.GetWndBack(), nullptr);
            // GetData gives whichever back is in use. For a stretchable frame that is a sprite
            // already made at the window's size; a plain picture keeps its own width of 120 in the
            // window of 300.
            EXPECT_EQ(frame.GetData(), frame.GetWndBack()->GetData());
            EXPECT_EQ(frame.GetData()->GetWidth(), kWidth);
            EXPECT_EQ(frame.GetData()->GetHeight(), kHeight);
            EXPECT_EQ(frame.GetBackPicture(), nullptr);
        } else {
            EXPECT_EQ(frame.GetWndBack(), nullptr);
            EXPECT_EQ(frame.GetData(), frame.GetBackPicture());
            EXPECT_EQ(frame.GetData()->GetWidth(), 120);
        }
    }
}

TEST_F(DlgBackFile, ChangeSizeMovesButtonsOnlyWithAStretchableFrame)
{
    DlgBack picture(Write("back\t" + dir("back.png") + "\n" + Buttons()).c_str(), kMessage);
    ASSERT_EQ(picture.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
    // With a plain picture ChangeSize leaves both the picture and the buttons where they were,
    // since the picture cannot grow to meet a new right edge.
    const RECT before = picture.GetCloseBtn().GetRect();
    picture.ChangeSize(500, 400);
    EXPECT_TRUE(SameRect(picture.GetCloseBtn().GetRect(), before));
    EXPECT_EQ(picture.GetData()->GetWidth(), 120);

    DlgBack frame(Write("back\t" + dir("frame.txt") + "\n" + Buttons()).c_str(), kMessage);
    ASSERT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
    frame.ChangeSize(500, 400);
    // Places are worked out again from the new width with the offsets in the file: 500 - 26 puts
    // the close button at 474. The tops stay as they were.
    EXPECT_TRUE(SameRect(frame.GetCloseBtn().GetRect(), Rect(500 - 26, 4, 20, 18)));
    EXPECT_TRUE(SameRect(frame.GetMinBtn().GetRect(), Rect(500 - 70, 5, 20, 18)));
    EXPECT_TRUE(SameRect(frame.GetMaxBtn().GetRect(), Rect(500 - 48, 6, 20, 18)));
    EXPECT_EQ(frame.GetData()->GetWidth(), 500);
    EXPECT_EQ(frame.GetData()->GetHeight(), 400);
}

// The title rows are wanted once showWText is there, and iconX and iconY go together. Leaving out
// both groups is fine, but a group that is begun and then incomplete or unreadable makes Init
// fail.
TEST_F(DlgBackFile, TitleAndIconSettings)
{
    struct Case {
        const char *name;
        std::string rows;
        long result;
        // Whether an assertion is recorded besides the returned result. A missing colour row
        // raises one; a value that is there but is not a number fails without it.
        bool assertion;
    };
    const std::string back = "back\t" + dir("back.png") + "\n";
    const std::string colour = "textW\t200\ntextR\t255\ntextG\t128\ntextB\t64\n";
    const std::vector<Case> cases = {
        {"complete", back + "showWText\t1\n" + colour + "iconX\t6\niconY\t5\n", 0, false},
        {"no title rows at all", back, 0, false},
        {"showWText not a number", back + "showWText\tyes\n" + colour, E_FAIL, false},
        {"textR missing", back + "showWText\t1\ntextW\t200\ntextG\t1\ntextB\t1\n", E_FAIL, true},
        {"textB not a number", back + "showWText\t1\ntextW\t200\ntextR\t1\ntextG\t1\ntextB\tblue\n", E_FAIL, false},
        {"iconX without iconY", back + "iconX\t6\n", E_FAIL, false},
        {"iconY not a number", back + "iconX\t6\niconY\tfive\n", E_FAIL, false},
        {"iconX not a number", back + "iconX\tsix\niconY\t5\n", E_FAIL, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list of failures is compared with its length before this case, because it may
        // already hold entries from earlier cases that provoked one on purpose.
        const std::size_t assertions = platform::test::AssertionFailures().size();
        DlgBack frame(Write(c.rows).c_str(), kMessage);
        EXPECT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), c.result);
        EXPECT_EQ(platform::test::AssertionFailures().size() > assertions, c.assertion);
    }

    DlgBack frame(
        Write(back + "showWText\t1\ntextW\t200\ntextR\t511\ntextG\t128\ntextB\t64\niconX\t6\niconY\t5\n").c_str(),
        kMessage);
    ASSERT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
    EXPECT_TRUE(frame.IsShowText());
    EXPECT_EQ(frame.GetTextW(), 200);
    EXPECT_EQ(frame.GetIconX(), 6);
    EXPECT_EQ(frame.GetIconY(), 5);
    // Colours keep their low byte: 511 is 255.
    EXPECT_EQ(frame.GetTextColor(), rgb(255, 128, 64));
}

TEST_F(DlgBackFile, MissingBackIsReportedAndLeavesNoBack)
{
    const std::size_t assertions = platform::test::AssertionFailures().size();
    DlgBack frame(Write(Buttons()).c_str(), kMessage);
    // A missing back is not fatal: Init records an assertion, still returns 0 and goes on to load
    // the buttons. Code that uses the frame therefore has to allow for GetData being null.
    EXPECT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
    EXPECT_GT(platform::test::AssertionFailures().size(), assertions);
    EXPECT_EQ(frame.GetData(), nullptr);
    EXPECT_TRUE(frame.GetCloseBtn().IsLoaded());

    // A back picture that does not load is reported the same way.
    const std::size_t before = platform::test::AssertionFailures().size();
    DlgBack missing(Write("back\t" + dir("nothing.png") + "\n").c_str(), kMessage);
    EXPECT_EQ(missing.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
    EXPECT_GT(platform::test::AssertionFailures().size(), before);
    EXPECT_EQ(missing.GetData(), nullptr);

    // A back too short to have an extension is taken as a picture name.
    const std::size_t shortBefore = platform::test::AssertionFailures().size();
    DlgBack tiny(Write("back\tab\n").c_str(), kMessage);
    EXPECT_EQ(tiny.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
    EXPECT_GT(platform::test::AssertionFailures().size(), shortBefore);
    EXPECT_EQ(tiny.GetWndBack(), nullptr);
}

// Counts the graph's sprites to follow ownership. The pictures are given back in two steps, the
// buttons in OnDestroy and the back and icon in Release.
TEST_F(DlgBackFile, InitAgainKeepsPicturesAndReleaseGivesThemBack)
{
    const int empty = graph.GetSpriteCount();
    {
        DlgBack frame(Write("back\t" + dir("back.png") + "\nicon\t" + dir("icon.png") + "\n" + Buttons()).c_str(),
                      kMessage);
        ASSERT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
        const int loaded = graph.GetSpriteCount();
        // Five sprites: the back, the icon and one for each of the three buttons.
        EXPECT_EQ(loaded, empty + 5);
        ZSprite *back = frame.GetData();
        // A second Init must neither load the pictures again nor replace the back, so a pointer
        // from GetData stays good across it.
        ASSERT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
        EXPECT_EQ(graph.GetSpriteCount(), loaded);
        EXPECT_EQ(frame.GetData(), back);

        frame.OnDestroy();
        EXPECT_FALSE(frame.GetCloseBtn().IsLoaded());
        // The three button sprites are gone; the back and the icon are the two that remain.
        EXPECT_EQ(graph.GetSpriteCount(), empty + 2);
        frame.Release();
        EXPECT_EQ(graph.GetSpriteCount(), empty);
        EXPECT_EQ(frame.GetData(), nullptr);
    }
    // The destructor after Release finds nothing left to give back.
    EXPECT_EQ(graph.GetSpriteCount(), empty);
}

// The buttons are switched one at a time in different directions, so a call that reached a
// neighbouring button would show.
TEST_F(DlgBackFile, EnableButtons)
{
    DlgBack frame(Write("back\t" + dir("back.png") + "\n" + Buttons()).c_str(), kMessage);
    ASSERT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
    frame.EnableCloseBtn(false);
    frame.EnableMaxBtn(false);
    EXPECT_FALSE(frame.GetCloseBtn().IsEnable());
    EXPECT_TRUE(frame.GetMinBtn().IsEnable());
    EXPECT_FALSE(frame.GetMaxBtn().IsEnable());
    frame.EnableCloseBtn(true);
    frame.EnableMinBtn(false);
    EXPECT_TRUE(frame.GetCloseBtn().IsEnable());
    EXPECT_FALSE(frame.GetMinBtn().IsEnable());
}

// A picture of one colour whose pixels are all half transparent but the
// corner (0, 0), which is fully transparent and so loads as the colour key.
bool WriteTranslucentPicture(const std::string &path, int w, int h, WORD color)
{
    // The sprite is made with an alpha plane of one byte per pixel, which is filled below as a
    // single run of w * h bytes.
    ZSprite s(w, h, true);
    s.Clear(color);
    BYTE *alpha = s.GetAlphaBits();
    std::fill(alpha, alpha + w * h, BYTE{128});
    alpha[0] = 0;
    return s.SavePNG(path.c_str());
}

// The pictures carry alpha, yet the frame must draw them by colour key alone. Over a black screen
// a half transparent pixel that was blended would come out darker than its own colour, so finding
// the exact colour rules blending out.
TEST_F(DlgBackFile, PicturesAreDrawnWithTheirColourKeyAndNotBlended)
{
    const WORD backColor = rgb(200, 40, 120), iconColor = rgb(20, 220, 60);
    ASSERT_TRUE(WriteTranslucentPicture(dir("glass.png"), 40, 30, backColor));
    ASSERT_TRUE(WriteTranslucentPicture(dir("glassicon.png"), 16, 16, iconColor));
    DlgBack frame(
        Write("back\t" + dir("glass.png") + "\nicon\t" + dir("glassicon.png") + "\niconX\t50\niconY\t4\n").c_str(),
        kMessage);
    ASSERT_EQ(frame.Init(&graph, &root, nullptr, kWidth, kHeight), 0);
    ASSERT_NE(frame.GetBackPicture(), nullptr);
    // Without this the test would prove nothing: a picture that lost its alpha on loading could
    // not be blended in any case.
    ASSERT_TRUE(frame.GetBackPicture()->HasAlpha());
    graph.Clear(0);
    frame.Draw();
    const ZSprite *screen = graph.GetBackScreen();
    EXPECT_EQ(screen->GetPixel(0, 0), 0);  // the key stays what was under it
    EXPECT_EQ(screen->GetPixel(1, 0), backColor);
    // The last pixel of the 40 x 30 back.
    EXPECT_EQ(screen->GetPixel(39, 29), backColor);
    // The icon starts at x 50, to the right of the back, so its keyed corner shows the cleared
    // screen and not the back's colour.
    EXPECT_EQ(screen->GetPixel(50, 4), 0);
    EXPECT_EQ(screen->GetPixel(51, 4), iconColor);
    // The icon's last pixel: 50 + 15 across and 4 + 15 down.
    EXPECT_EQ(screen->GetPixel(65, 19), iconColor);
}

// The back screen after the frame drew a title "Ab%d" at the frame's place.
class DlgBackTitle : public DlgBackFile {
protected:
    // Copies the whole back screen as one run of width times height pixels, so two screens of the
    // same size compare pixel by pixel.
    std::vector<WORD> Pixels(ZGraph &g)
    {
        const WORD *bits = g.GetBackScreen()->GetBits();
        return std::vector<WORD>(bits, bits + g.GetWidth() * g.GetHeight());
    }
    // What the engine's text output draws over the same back at (x, y).
    std::vector<WORD> Expected(int x, int y, WORD color)
    {
        // The reference is drawn on a graph of its own, leaving the frame's graph and its sprites
        // untouched. The back goes down first and the text over it, as in the frame.
        ZGraph g;
        g.Init(nullptr, kWidth, kHeight);
        g.Clear(0);
        ZSprite *back = g.Load(dir("back.png").c_str(), 17);
        back->Draw_alpha(g.GetBackScreen(), 0, 0);
        ZPrint(&g, 12, x, y, color, "Ab%d", 200);
        return Pixels(g);
    }
};

TEST_F(DlgBackTitle, TitleWithoutIconPositionIsDrawnAt20_2)
{
    // The title is the caption of this window, which is why Init gets its handle here while the
    // other tests pass null.
    HWND wnd = ::CreateWindow("HallFrameTitle", "Ab%d", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    DlgBack frame(
        Write("back\t" + dir("back.png") + "\nshowWText\t1\ntextW\t200\ntextR\t20\ntextG\t40\ntextB\t160\n").c_str(),
        kMessage);
    ASSERT_EQ(frame.Init(&graph, &root, wnd, kWidth, kHeight), 0);
    graph.Clear(0);
    frame.Draw();
    const std::vector<WORD> drawn = Pixels(graph);
    EXPECT_EQ(drawn, Expected(20, 2, rgb(20, 40, 160)));
    // The place beside an icon must give a different screen, or the match above would say nothing
    // about where the title went.
    EXPECT_NE(drawn, Expected(26, 7, rgb(20, 40, 160)));
    // The back's keyed corner stays what was under it.
    EXPECT_EQ(graph.GetBackScreen()->GetPixel(0, 0), 0);
    EXPECT_EQ(graph.GetBackScreen()->GetPixel(1, 0), rgb(200, 210, 230));
    ::DestroyWindow(wnd);
}

TEST_F(DlgBackTitle, TitleBesideTheIcon)
{
    HWND wnd = ::CreateWindow("HallFrameTitle", "Ab%d", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(wnd, nullptr);
    DlgBack frame(Write("back\t" + dir("back.png") +
                        "\nshowWText\t1\ntextW\t200\ntextR\t20\ntextG\t40\ntextB\t160\niconX\t6\niconY\t5\n")
                      .c_str(),
                  kMessage);
    ASSERT_EQ(frame.Init(&graph, &root, wnd, kWidth, kHeight), 0);
    graph.Clear(0);
    frame.Draw();
    // The title stands 20 to the right of the icon position and 2 below it: 6 + 20 and 5 + 2.
    // Without an icon position the same distances count from the corner, which gives the (20, 2)
    // of the test above.
    EXPECT_EQ(Pixels(graph), Expected(26, 7, rgb(20, 40, 160)));
    // showWText 0: no title at all.
    DlgBack silent(
        Write("back\t" + dir("back.png") + "\nshowWText\t0\ntextW\t200\ntextR\t0\ntextG\t0\ntextB\t0\n").c_str(),
        kMessage);
    ASSERT_EQ(silent.Init(&graph, &root, wnd, kWidth, kHeight), 0);
    graph.Clear(0);
    silent.Draw();
    ZGraph plain;
    // With the title switched off the screen has to equal the bare back, so this reference is
    // drawn without text.
    plain.Init(nullptr, kWidth, kHeight);
    plain.Clear(0);
    plain.Load(dir("back.png").c_str(), 17)->Draw_alpha(plain.GetBackScreen(), 0, 0);
    EXPECT_EQ(Pixels(graph), Pixels(plain));
    ::DestroyWindow(wnd);
}

}  // namespace
