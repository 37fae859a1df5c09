// The light widget tree and stretchable backs, without windows.
#include <gtest/gtest.h>

#include "Ostrel/OstrelWnd.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWndBack.h"

#include <string>

namespace {

// A widget that counts its paints and clicks and fills its rectangle with one colour, so the
// tree's decisions can be read from plain numbers. The tree test sends points and mouse events to
// a root and checks which probe receives them, then draws with and without a clip and destroys a
// hovered child. The back test writes a small picture and its description to disk, stretches it to
// two sizes and samples pixels to see which source region each came from.
class Probe : public OstrelWnd {
public:
    void DrawSelf(ZSprite *target, const RECT *) override
    {
        ++draws;
        target->Clear(m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, color);
    }
    bool OnLButtonUp(int, int, bool inside) override
    {
        // A release that follows a press on this widget can arrive with the mouse elsewhere; only
        // one inside counts as a click.
        if (inside)
            ++clicks;
        return true;
    }
    int draws = 0;
    int clicks = 0;
    WORD color = 0xFFFF;
};

TEST(Widgets, HitTestOrderStatesAndClicks)
{
    VirtualOstrelWnd root;
    root.Init(nullptr, nullptr);
    Probe a, b, inner;
    a.MoveWindow(0, 0, 50, 50);
    // a covers 0 to 49 and b covers 40 to 89 on both axes, so (45, 45) lies in both.
    b.MoveWindow(40, 40, 50, 50);  // added later: above a where they overlap
    inner.MoveWindow(5, 5, 10, 10);
    root.AddChild(&a);
    root.AddChild(&b);
    a.AddChild(&inner);
    EXPECT_EQ(root.HitTest(45, 45), &b);
    // The point lies in a and in its child, and the child wins.
    EXPECT_EQ(root.HitTest(7, 7), &inner);
    EXPECT_EQ(root.HitTest(20, 20), &a);
    // Outside all three probes the root itself is the answer, not null.
    EXPECT_EQ(root.HitTest(95, 5), &root);
    b.Show(false);
    EXPECT_EQ(root.HitTest(45, 45), &a);
    a.Show(false);
    EXPECT_EQ(root.HitTest(7, 7), &root);  // hidden parent hides its children
    a.Show(true);
    b.Show(true);

    // Press and release over the same widget is a click; sliding off is not.
    root.LButtonDown(45, 45);
    EXPECT_TRUE(b.HasState(OWS_PRESSED | OWS_HOVER));
    // The release is one pixel away from the press: the widget has to match, not the point.
    root.LButtonUp(46, 46);
    EXPECT_EQ(b.clicks, 1);
    EXPECT_FALSE(b.HasState(OWS_PRESSED));
    root.LButtonDown(45, 45);
    root.LButtonUp(200, 200);
    EXPECT_EQ(b.clicks, 1);
    // A disabled widget takes no press.
    b.Enable(false);
    root.LButtonDown(45, 45);
    root.LButtonUp(45, 45);
    EXPECT_EQ(b.clicks, 1);
    root.MouseLeave();
    EXPECT_EQ(root.GetHover(), nullptr);

    // Drawing: only widgets meeting the rectangle paint themselves.
    ZSprite screen(100, 100);
    // a and its child end at 50, so a clip starting at 60 meets b alone.
    const RECT clip{60, 60, 70, 70};
    a.draws = b.draws = inner.draws = 0;
    root.Draw(&screen, &clip);
    EXPECT_EQ(a.draws, 0);
    EXPECT_EQ(b.draws, 1);
    root.Draw(&screen, nullptr);
    EXPECT_EQ(a.draws, 1);
    EXPECT_EQ(inner.draws, 1);

    // A widget that goes away leaves the tree.
    {
        // The probe is destroyed at the end of this scope while it is the hovered widget, so both
        // the child list and the hover pointer must let go of it or they would dangle.
        Probe gone;
        gone.MoveWindow(0, 90, 10, 10);
        root.AddChild(&gone);
        root.MouseMove(5, 95);
        EXPECT_EQ(root.GetHover(), &gone);
    }
    EXPECT_EQ(root.GetHover(), nullptr);
    // Only a and b remain, as inner hangs below a and is not a direct child.
    EXPECT_EQ(root.GetChildren().size(), 2u);
}

TEST(Back, StretchesKeepingCornersAndKey)
{
    // 9 x 9 source: corners 3 x 3 red (top-left pixel keyed), edges green, middle blue.
    ZSprite src(9, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            // Columns and rows 0 to 2 and 6 to 8 are outer. Outer both ways is a corner, one way
            // an edge, neither the middle: (4, 1) is green.
            const bool ex = x < 3 || x >= 6, ey = y < 3 || y >= 6;
            src.SetPixel(x, y, ex && ey ? rgb(255, 0, 0) : ex || ey ? rgb(0, 255, 0) : rgb(0, 0, 255));
        }
    src.SetPixel(0, 0, ZCOLOR_KEY_DEFAULT);
    ASSERT_TRUE(src.SavePNG("engine_nine.orq"));
    // One name and value per line, parted by a tab; the four borders of 3 match the corners
    // painted above.
    const std::string text = "picture\tengine_nine.orq\nleft\t3\ntop\t3\nright\t3\nbottom\t3\n";
    ZFile f;
    ASSERT_EQ(f.Open("engine_nine.txt", ZFile::modeWrite), S_OK);
    f.Write(text.data(), static_cast<DWORD>(text.size()));
    f.Close();

    ZGraph g;
    g.Init(nullptr, 40, 30);
    ZWndBack_Ex back(&g, "engine_nine.txt");
    // Constructing the back makes no picture yet; Create does.
    EXPECT_EQ(back.GetData(), nullptr);
    ASSERT_EQ(back.Create(40, 30, OSTREL_COLOR_565, 17), S_OK);
    ZSprite *pic = back.GetData();
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->GetWidth(), 40);
    EXPECT_EQ(back.GetTitleHeight(), 3);
    EXPECT_EQ(pic->GetPixel(0, 0), ZCOLOR_KEY_DEFAULT);
    EXPECT_TRUE(pic->HasColorKey());
    EXPECT_EQ(pic->GetPixel(39, 29), rgb(255, 0, 0));
    // The right corner keeps its 3 columns unstretched, so it starts at 40 - 3 = 37.
    EXPECT_EQ(pic->GetPixel(37, 0), rgb(255, 0, 0));
    EXPECT_EQ(pic->GetPixel(20, 1), rgb(0, 255, 0));
    EXPECT_EQ(pic->GetPixel(1, 15), rgb(0, 255, 0));
    EXPECT_EQ(pic->GetPixel(20, 15), rgb(0, 0, 255));
    // At 12 x 8 the corners take 6 columns and 6 rows, leaving a middle of 6 x 2. The picture is
    // fetched again afterwards, so the test does not depend on the earlier pointer.
    ASSERT_EQ(back.Update(12, 8), S_OK);
    EXPECT_EQ(back.GetData()->GetWidth(), 12);
    EXPECT_EQ(back.GetData()->GetPixel(11, 7), rgb(255, 0, 0));
    back.Release();
    // Nothing may stay behind in the graph, neither the stretched picture nor its source.
    EXPECT_EQ(g.GetSpriteCount(), 0);

    // A missing description goes unreported by the constructor and shows up as E_FAIL from Create.
    ZWndBack missing(&g, "engine_no_such_back.txt");
    EXPECT_EQ(missing.Create(10, 10), E_FAIL);
    EXPECT_EQ(missing.GetData(), nullptr);
    ZFile::DelFile("engine_nine.orq");
    ZFile::DelFile("engine_nine.txt");
}

}  // namespace
