// An engine child window draws its part of the shared back screen and shows
// it in its own window; a child with a graph of its own draws from (0, 0).
#include <gtest/gtest.h>

#include "Ostrel/CZDialog.h"
#include "Ostrel/CZWnd.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZGraph.h"
#include "platform/DialogTemplate.h"
#include "platform/TestHooks.h"

#include <memory>
#include <string>

namespace {

const WORD kPane = rgb(40, 160, 90);
const WORD kMark = rgb(250, 200, 20);

// Paints its engine rectangle green with a yellow 10 x 10 mark at its
// top-left corner, then renders.
class Pane : public CZWnd {
public:
    using CZWnd::CZWnd;
    void Draw(RECT *rect) override
    {
        ZGraph *g = GetGraph();
        if (!g)
            return;
        const RECT &e = GetEngineRect();
        g->GetBackScreen()->Clear(e.left, e.top, e.right - e.left, e.bottom - e.top, kPane);
        g->GetBackScreen()->Clear(e.left, e.top, 10, 10, kMark);
        ++draws;
        CZWnd::Draw(rect);
    }
    int draws = 0;
};

class Host : public CZDialog {
public:
    void Draw(RECT *rect) override
    {
        if (ZGraph *g = GetGraph()) {
            g->Clear(rgb(255, 255, 255));
            CZDialog::Draw(rect);
        }
    }
};

std::string Shot(const char *name)
{
    const char *dir = std::getenv("HALL_PROGRAM_DIR");
    return std::string(dir ? dir : ".") + "/../screenshots/" + name;
}

class ZWnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::DialogTemplate t;
        t.id = 30021;
        t.rect = RECT{10, 10, 330, 250};
        t.style = WS_POPUP | WS_VISIBLE;
        ASSERT_TRUE(host.CreateIndirect(t, nullptr));
        host.ShowWindow(SW_SHOW);
        host.Draw(nullptr);
    }
    void TearDown() override { host.DestroyWindow(); }

    // The grabbed picture of a window, loaded back through the engine.
    ZSprite *Grab(HWND w, const char *name)
    {
        const std::string path = Shot(name);
        if (!platform::test::GrabWindow(w, path.c_str()))
            return nullptr;
        return graph.Load(path.c_str(), 1);
    }
    Host host;
    ZGraph graph;
};

TEST_F(ZWnd, SharedGraphChildDrawsItsPartAndShowsIt)
{
    Pane pane(host.GetGraph());
    ASSERT_TRUE(pane.Create(nullptr, "Pane", WS_CHILD | WS_VISIBLE, RECT{100, 60, 260, 180}, &host, 10));
    // Its engine rectangle is where it lies on the host's back screen.
    EXPECT_EQ(pane.GetEngineRect().left, 100);
    EXPECT_EQ(pane.GetEngineRect().top, 60);
    EXPECT_EQ(pane.GetEngineRect().right, 260);
    pane.Draw(nullptr);
    EXPECT_GE(pane.draws, 1);
    ZSprite *back = host.GetGraph()->GetBackScreen();
    EXPECT_EQ(back->GetPixel(105, 65), kMark);
    EXPECT_EQ(back->GetPixel(200, 150), kPane);
    EXPECT_EQ(back->GetPixel(50, 30), rgb(255, 255, 255));  // outside it: untouched

    platform::test::PumpFor(20);
    ZSprite *shown = Grab(pane.m_hWnd, "CZWnd.png");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetWidth(), 160);
    EXPECT_EQ(shown->GetHeight(), 120);
    EXPECT_EQ(shown->GetPixel(2, 2), kMark);  // window (0, 0) is back screen (100, 60)
    EXPECT_EQ(shown->GetPixel(12, 2), kPane);
    EXPECT_EQ(shown->GetPixel(159, 119), kPane);
    pane.DestroyWindow();
}

TEST_F(ZWnd, OwnGraphChildDrawsFromItsOrigin)
{
    Pane pane;
    ASSERT_TRUE(pane.Create(nullptr, "Own", WS_CHILD | WS_VISIBLE, RECT{20, 20, 100, 80}, &host, 11));
    ASSERT_NE(pane.GetGraph(), nullptr);
    EXPECT_NE(pane.GetGraph(), host.GetGraph());
    EXPECT_EQ(pane.GetEngineRect().left, 0);
    pane.Draw(nullptr);
    platform::test::PumpFor(20);
    ZSprite *shown = Grab(pane.m_hWnd, "CZWnd_own.png");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetPixel(1, 1), kMark);
    EXPECT_EQ(shown->GetPixel(40, 40), kPane);
    pane.DestroyWindow();
}

// The first move into an engine window asks for its leave message: when the
// mouse goes, the widget under it loses its hover, and the next move into
// the child window asks again. The child's widgets lie in back-screen
// coordinates.
TEST_F(ZWnd, WidgetsLoseTheirHoverWhenTheMouseLeavesTheWindow)
{
    Pane pane(host.GetGraph());
    ASSERT_TRUE(pane.Create(nullptr, "Pane", WS_CHILD | WS_VISIBLE, RECT{100, 60, 260, 180}, &host, 12));
    OstrelWnd onHost, onPane;
    onHost.MoveWindow(20, 20, 30, 30);
    host.GetzWnd()->AddChild(&onHost);
    onPane.MoveWindow(110, 70, 30, 30);
    pane.GetzWnd()->AddChild(&onPane);
    struct Case {
        const char *name;
        HWND window;
        VirtualOstrelWnd *root;
        OstrelWnd *widget;
        POINT at;  // client coordinates of the window
        int rounds;
    };
    const Case cases[] = {
        {"dialog", host.m_hWnd, host.GetzWnd(), &onHost, {25, 25}, 1},
        {"child", pane.m_hWnd, pane.GetzWnd(), &onPane, {15, 15}, 2},
    };
    for (const Case &c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(testing::Message() << c.name << " round " << round);
            ASSERT_TRUE(platform::test::MoveMouse(c.window, c.at.x, c.at.y));
            EXPECT_EQ(c.root->GetHover(), c.widget);
            // Offscreen the mouse is not inside the window: the leave comes at once.
            EXPECT_TRUE(platform::test::PumpUntil([&] { return c.root->GetHover() == nullptr; }, 2000));
            EXPECT_FALSE(c.widget->HasState(OWS_HOVER));
        }
    }
    pane.DestroyWindow();
}

}  // namespace
