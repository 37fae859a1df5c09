// The skinned dialog frame: creation, drawing, dragging and left-edge
// sizing, maximising, the window region and the dialog keys.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DlgBase.h"
#include "FrameFixture.h"
#include "Ostrel/ZGraph.h"
#include "Ostrel/ZWordParser.h"
#include "platform/ResourceFile.h"
#include "platform/TestHooks.h"
#include "win32/Gdi.h"
#include "win32/WinUser.h"

using namespace frame_fixture;

namespace {

constexpr UINT kShotTemplate = 39120;
constexpr UINT kSmallTemplate = 39121;
constexpr UINT kCloseTemplate = 39122;

// Templates of this test program: a frameless pop-up each, as the hall's
// skinned dialogs are.
const char kAnchor = 0;
// Describes the three dialogs in memory and registers them with Commit, which comes last because
// it closes the set begun by the first Dialog call.
struct TestTemplates : HallResourceFile {
    TestTemplates() : HallResourceFile(&kAnchor)
    {
        Dialog(kShotTemplate, 0, 0, 360, 220, "关闭大厅", WS_POPUP | WS_SYSMENU, 0, nullptr, 0);
        End();
        Dialog(kSmallTemplate, 0, 0, 40, 80, "", WS_POPUP, 0, nullptr, 0);
        End();
        Dialog(kCloseTemplate, 0, 0, 310, 185, "关闭大厅", WS_POPUP | WS_SYSMENU, 0, nullptr, 0);
        End();
        Commit();
    }
};
// Built during static initialisation, before the tests run, so the templates are there when a
// dialog is first created.
TestTemplates g_templates;

// A small dialog on CDlgBase that puts a frame file to work: it loads the frame when the window is
// created, lays out up to two buttons of its own, and records clicks and drag presses for the
// tests to read.
class FrameDialog : public CDlgBase {
public:
    FrameDialog(UINT templateId, const std::string &frame, int w, int h)
        : CDlgBase(templateId, nullptr), width(w), height(h)
    {
        // Names the frame file before a window exists; the pictures are loaded later, by the Init
        // call in OnInitDialog.
        SetDlgBack(frame.c_str(), WM_BTN_NOTIFY);
    }

    BOOL OnInitDialog() override
    {
        CDlgBase::OnInitDialog();
        // Gives the window the test's size in pixels, whatever size the template led to. The frame
        // and the region below are made for the same width and height.
        MoveWindow(100, 80, width, height);
        m_maxDlg.Init(m_hWnd);
        // The result is kept for the tests, since the value OnInitDialog returns concerns the
        // focus and cannot carry it.
        initResult = m_pDlgBack->Init(GetGraph(), GetzWnd(), m_hWnd, width, height);
        // The dialog's own buttons, right-aligned along the bottom.
        int x = width - 20;
        // Buttons are placed from right to left, 20 from the edges and 12 apart, and the array has
        // room for two. In a window 310 wide, a first button 80 wide would start at 210, and the
        // next one would end at 198.
        for (std::size_t i = 0; i < pictures.size() && i < 2; ++i) {
            ZWndButton &button = own[i];
            // Loaded at (0, 0) first because the size is known only once the picture is there;
            // Move then puts the button in place. The ids 100 and 101 keep clear of the frame's 1
            // to 3.
            button.LoadEx(GetGraph(), pictures[i].c_str(), 0, 0, 100 + static_cast<UINT>(i), GetzWnd(), WM_BTN_NOTIFY);
            const RECT r = button.GetRect();
            x -= r.right - r.left;
            button.Move(x, height - 20 - (r.bottom - r.top));
            x -= 12;
        }
        // Comes after the frame's Init, because the region is cut from the back picture loaded
        // there.
        SetRGN(width, height);
        return TRUE;
    }

    // The back is drawn first, then the text over it, and the base class comes last. The guard
    // lets Draw be called before the window exists, as the first test does.
    void Draw(RECT *rect) override
    {
        if (m_pGraph && IsReady()) {
            m_pDlgBack->Draw();
            if (!body.empty())
                ZPrint(m_pGraph, 12, 40, height / 2 - 20, rgb(30, 50, 90), body.c_str());
        }
        CDlgBase::Draw(rect);
    }

    // Button ids in the order they were clicked.
    std::vector<WPARAM> clicks;
    // Hit code and packed point of each press that would have begun a move or a sizing.
    std::vector<std::pair<WPARAM, LPARAM>> hits;
    // Stays -1 until OnInitDialog has run, so a frame that was never loaded is not mistaken for
    // success.
    long initResult = -1;
    int width, height;
    std::string body;
    std::vector<std::string> pictures;
    ZWndButton own[2];

protected:
    // Receives the frame's buttons and the dialog's own through one message. Closing is posted and
    // not sent, so this handler has returned before the window starts to close. Minimise is
    // recorded and has no further effect.
    LRESULT OnBtn(WPARAM id, LPARAM)
    {
        clicks.push_back(id);
        if (id == DlgBack::BTN_CLOSE)
            PostMessage(WM_CLOSE);
        else if (id == DlgBack::BTN_MAX)
            m_maxDlg.MaxDlg(m_hWnd);
        return 0;
    }
    // The press is recorded instead of starting a move or a sizing.
    LRESULT OnNcDown(WPARAM hit, LPARAM point)
    {
        hits.emplace_back(hit, point);
        return 0;
    }
    // Size messages can arrive before the frame is ready, and a minimised window reports 0 x 0;
    // both are passed over. ChangeSize has to come before SetRGN, because a stretchable back is
    // redrawn at the new size and the region is cut from that picture.
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        CDlgBase::OnSize(type, cx, cy);
        if (m_pDlgBack && IsReady() && cx > 0 && cy > 0) {
            m_pDlgBack->ChangeSize(cx, cy);
            SetRGN(cx, cy);
        }
    }
    afx_msg void OnDestroy()
    {
        // The buttons' pictures belong to the graph that goes with the window.
        for (ZWndButton &button : own)
            button.Release();
        CDlgBase::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(FrameDialog, CDlgBase)
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtn)
    ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcDown)
    ON_WM_SIZE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class DlgBaseWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The back has the size of the window used in most tests, 360 x 220, so it covers the
        // whole client area. Its two top corners are given as keyed pixels.
        ASSERT_TRUE(WritePicture(dir("back.png"), 360, 220, rgb(226, 234, 246), {{0, 0}, {359, 0}}));
        ASSERT_TRUE(WriteButton(dir("close.png"), 20, 18));
        ASSERT_TRUE(WriteButton(dir("min.png"), 20, 18));
        ASSERT_TRUE(WriteButton(dir("max.png"), 20, 18));
        frame = dir("frame.txt");
        WriteText(frame, "back\t" + dir("back.png") + "\nbtnClose\t" + dir("close.png") +
                             "\nbtnClose_Xoff\t26\nbtnClose_Y\t4\nbtnMin\t" + dir("min.png") +
                             "\nbtnMin_Xoff\t70\nbtnMin_Y\t4\nbtnMax\t" + dir("max.png") +
                             "\nbtnMax_Xoff\t48\nbtnMax_Y\t4\n");
    }

    // Also false for a dialog whose window is gone, since the handle is checked first.
    static bool Visible(const CWnd &w) { return w.m_hWnd && ::IsWindowVisible(w.m_hWnd); }
    static RECT WindowRect(HWND h)
    {
        RECT r{0, 0, 0, 0};
        ::GetWindowRect(h, &r);
        return r;
    }
    static bool SameRect(const RECT &a, const RECT &b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    TempFolder dir;
    std::string frame;
};

TEST_F(DlgBaseWindow, CreateOnceThenDrawsItsFrame)
{
    FrameDialog dlg(kShotTemplate, frame, 360, 220);
    EXPECT_FALSE(dlg.IsReady());
    dlg.Draw(nullptr);  // nothing to draw on yet
    ASSERT_TRUE(dlg.Create(kShotTemplate, nullptr));
    // A second Create is refused while the window exists, and the first window stays ready for
    // use.
    EXPECT_FALSE(dlg.Create(kShotTemplate, nullptr));
    EXPECT_TRUE(dlg.IsReady());
    EXPECT_EQ(dlg.initResult, 0);
    dlg.ShowWindow(SW_SHOW);
    dlg.Draw(nullptr);
    ZSprite *screen = dlg.GetGraph()->GetBackScreen();
    // A point inside the back, away from the buttons and the keyed corners.
    EXPECT_EQ(screen->GetPixel(180, 150), rgb(226, 234, 246));
    // The close button's normal frame at its place.
    EXPECT_EQ(screen->GetPixel(360 - 26 + 5, 4 + 5), rgb(40, 90, 200));
    dlg.DestroyWindow();
}

// A press on the frame is turned into a title bar press, which moves the window, or into a press
// on its left border, which sizes it. The other borders do not size.
TEST_F(DlgBaseWindow, PressesMoveOrSizeFromTheLeftEdge)
{
    FrameDialog dlg(kShotTemplate, frame, 360, 220);
    ASSERT_TRUE(dlg.Create(kShotTemplate, nullptr));
    dlg.ShowWindow(SW_SHOW);
    platform::test::PumpFor(20);

    // The sizing strip covers x from 1 to 15. The cases stand on both sides of its limits: 0 and
    // 16 move the window, 1 and 15 size it. The bottom right corner also moves it.
    const struct {
        int x, y;
        WPARAM hit;
    } cases[] = {{0, 100, HTCAPTION},  {1, 100, HTLEFT},     {15, 120, HTLEFT},
                 {16, 100, HTCAPTION}, {200, 10, HTCAPTION}, {359, 219, HTCAPTION}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        dlg.hits.clear();
        ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, c.x, c.y));
        ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.hits.empty(); }, 3000));
        ASSERT_EQ(dlg.hits.size(), 1u);
        EXPECT_EQ(dlg.hits[0].first, c.hit);
        // The point is passed on in client coordinates, x in the low word and y in the high one: a
        // press at (1, 100) arrives as 100 * 65536 + 1.
        EXPECT_EQ(dlg.hits[0].second, static_cast<LPARAM>((c.y << 16) | c.x));
    }

    // On a title button: a click, and neither a move nor a sizing.
    dlg.hits.clear();
    // The minimise button starts at 360 - 70 = 290, so this click falls at (294, 8), where a press
    // on the bare frame would have counted as a drag.
    const RECT min = dlg.GetDlgBack()->GetMinBtn().GetRect();
    ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, min.left + 4, min.top + 4));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !dlg.clicks.empty(); }, 3000));
    EXPECT_EQ(dlg.clicks, std::vector<WPARAM>{DlgBack::BTN_MIN});
    // A stray drag message could still be in the queue when the click is seen, so the queue is
    // given time before the list is checked.
    platform::test::PumpFor(30);
    EXPECT_TRUE(dlg.hits.empty());

    // A disabled title button still is no place to drag from.
    dlg.GetDlgBack()->EnableMinBtn(false);
    dlg.clicks.clear();
    ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, min.left + 4, min.top + 4));
    platform::test::PumpFor(30);
    EXPECT_TRUE(dlg.hits.empty());
    EXPECT_TRUE(dlg.clicks.empty());
    dlg.DestroyWindow();
}

TEST_F(DlgBaseWindow, MaximiseCoversTheWorkAreaAndCannotBeDragged)
{
    FrameDialog dlg(kShotTemplate, frame, 360, 220);
    ASSERT_TRUE(dlg.Create(kShotTemplate, nullptr));
    dlg.ShowWindow(SW_SHOW);
    platform::test::PumpFor(20);
    // The place before maximising, to which the second MaxDlg call has to bring the window back.
    const RECT normal = WindowRect(dlg.m_hWnd);

    const RECT max = dlg.GetDlgBack()->GetMaxBtn().GetRect();
    ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, max.left + 4, max.top + 4));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return dlg.GetMaxDlg().IsMax(); }, 3000));
    platform::test::PumpFor(20);
    EXPECT_TRUE(SameRect(WindowRect(dlg.m_hWnd), dlg.GetMaxDlg().GetWorkArea()));

    dlg.hits.clear();
    // One press in the sizing strip and one in the moving area; while the window is maximised
    // neither may begin anything.
    ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, 5, 150));
    ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, 200, 150));
    platform::test::PumpFor(30);
    EXPECT_TRUE(dlg.hits.empty());

    // The maximise button sits at the new right edge; a second press restores.
    const RECT moved = dlg.GetDlgBack()->GetMaxBtn().GetRect();
    EXPECT_EQ(moved.left, max.left);  // a single back picture: the buttons stay
    // MaxDlg switches between the two states, so this second call restores the window.
    dlg.GetMaxDlg().MaxDlg(dlg.m_hWnd);
    platform::test::PumpFor(20);
    EXPECT_FALSE(dlg.GetMaxDlg().IsMax());
    EXPECT_TRUE(SameRect(WindowRect(dlg.m_hWnd), normal));
    // The press at (200, 150) that did nothing before now counts again, which shows that it was
    // the maximised state that held it back.
    ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, 200, 150));
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !dlg.hits.empty(); }, 3000));
    dlg.DestroyWindow();
}

// Enter and Escape would normally end a dialog. Here they have no effect until the exiting flag is
// set, so a stray key does not close the window.
TEST_F(DlgBaseWindow, EnterAndEscapeEndOnlyAfterTheExitingFlag)
{
    FrameDialog dlg(kShotTemplate, frame, 360, 220);
    ASSERT_TRUE(dlg.Create(kShotTemplate, nullptr));
    dlg.ShowWindow(SW_SHOW);
    platform::test::PumpFor(20);
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        platform::test::PressKey(dlg.m_hWnd, key);
        platform::test::PumpFor(20);
        EXPECT_TRUE(Visible(dlg)) << key;
    }
    EXPECT_FALSE(dlg.IsExiting());
    dlg.SetExiting(true);
    platform::test::PressKey(dlg.m_hWnd, VK_ESCAPE);
    platform::test::PumpFor(20);
    // Ending hides the window without destroying it, which is why the same dialog can be shown
    // again just below.
    EXPECT_FALSE(Visible(dlg));

    // The frame's close button closes (WM_CLOSE sets the flag).
    dlg.SetExiting(false);
    dlg.ShowWindow(SW_SHOW);
    platform::test::PumpFor(20);
    // With the flag cleared Enter is harmless again, so the closing that follows is due to the
    // button alone.
    platform::test::PressKey(dlg.m_hWnd, VK_RETURN);
    platform::test::PumpFor(20);
    EXPECT_TRUE(Visible(dlg));
    // A real click goes the whole way: the button notifies OnBtn, which posts WM_CLOSE, and that
    // sets the flag and ends the dialog.
    const RECT close = dlg.GetDlgBack()->GetCloseBtn().GetRect();
    ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, close.left + 4, close.top + 4));
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !Visible(dlg); }, 3000));
    EXPECT_TRUE(dlg.IsExiting());
    dlg.DestroyWindow();
}

TEST_F(DlgBaseWindow, DestroyGivesPicturesBackAndCreateLoadsThemAgain)
{
    FrameDialog dlg(kShotTemplate, frame, 360, 220);
    ASSERT_TRUE(dlg.Create(kShotTemplate, nullptr));
    ASSERT_NE(dlg.GetDlgBack()->GetData(), nullptr);
    dlg.DestroyWindow();
    // The DlgBack object outlives the window and just loses its pictures, so it can still be asked
    // here and be filled again by the next Create.
    EXPECT_EQ(dlg.GetDlgBack()->GetData(), nullptr);
    EXPECT_FALSE(dlg.GetDlgBack()->GetCloseBtn().IsLoaded());
    EXPECT_FALSE(dlg.IsReady());

    ASSERT_TRUE(dlg.Create(kShotTemplate, nullptr));
    EXPECT_NE(dlg.GetDlgBack()->GetData(), nullptr);
    EXPECT_TRUE(dlg.GetDlgBack()->GetCloseBtn().IsLoaded());
    dlg.DestroyWindow();
}

// ---- window region ------------------------------------------------------------

std::set<std::pair<int, int>> CutPixels(HWND wnd, int w, int h)
{
    std::set<std::pair<int, int>> cut;
    // GetWindowRgn copies into a region that already exists, so an empty one is made first. It
    // returns 0 when the window has none.
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (::GetWindowRgn(wnd, region) == 0) {
        ::DeleteObject(region);
        return {{-1, -1}};  // no region at all
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!::PtInRegion(region, x, y))
                cut.insert({x, y});
    ::DeleteObject(region);
    return cut;
}

TEST_F(DlgBaseWindow, RegionCutsKeyedRunsInTheTopAndBottomBands)
{
    // 40 x 80: the top band is rows 0-29, the bottom band rows 50-79.
    const std::set<std::pair<int, int>> keyed = {{0, 0},   {1, 0},   {2, 0},  {37, 0}, {38, 0}, {39, 0}, {10, 29},
                                                 {10, 30}, {20, 40}, {5, 50}, {6, 50}, {0, 79}, {39, 79}};
    ZSprite s(40, 80);
    s.Clear(rgb(200, 200, 220));
    // Keyed pixels lie on both sides of each band's limit: row 29 is the last of the top band and
    // 50 the first of the bottom one. Those in rows 30 and 40 fall between the bands and must stay
    // part of the window, so they are absent from the expected set.
    for (const auto &[x, y] : keyed)
        s.SetPixel(x, y, kKey);
    ASSERT_TRUE(s.SavePNG(dir("small.png").c_str()));
    WriteText(dir("small.txt"), "back\t" + dir("small.png") + "\n");

    FrameDialog dlg(kSmallTemplate, dir("small.txt"), 40, 80);
    ASSERT_TRUE(dlg.Create(kSmallTemplate, nullptr));
    const std::set<std::pair<int, int>> expected = {{0, 0},   {1, 0},  {2, 0},  {37, 0}, {38, 0}, {39, 0},
                                                    {10, 29}, {5, 50}, {6, 50}, {0, 79}, {39, 79}};
    EXPECT_EQ(CutPixels(dlg.m_hWnd, 40, 80), expected);
    dlg.DestroyWindow();
}

TEST_F(DlgBaseWindow, RegionScansOnlyRowsThePictureHas)
{
    // A back picture of 40 x 40 in a window of 40 x 80: the bottom band's
    // rows 50-79 are not in the picture. With a black colour key, reading
    // past the picture would cut those rows entirely.
    ZSprite s(40, 40);
    s.Clear(rgb(200, 200, 220));
    s.SetPixel(0, 0, 0);
    s.SetPixel(39, 39, 0);
    ASSERT_TRUE(s.SavePNG(dir("short.png").c_str()));
    WriteText(dir("short.txt"), "back\t" + dir("short.png") + "\n");

    FrameDialog dlg(kSmallTemplate, dir("short.txt"), 40, 80);
    ASSERT_TRUE(dlg.Create(kSmallTemplate, nullptr));
    ASSERT_NE(dlg.GetDlgBack()->m_sprBack, nullptr);
    // The region made during creation used the picture's former key, so SetRGN is called again
    // after the change.
    dlg.GetDlgBack()->m_sprBack->SetColorKey(0);
    dlg.SetRGN(40, 80);
    // The black pixel at (39, 39) is not cut either: row 39 is in the picture but belongs to
    // neither band.
    const std::set<std::pair<int, int>> expected = {{0, 0}};
    EXPECT_EQ(CutPixels(dlg.m_hWnd, 40, 80), expected);
    dlg.DestroyWindow();
}

TEST_F(DlgBaseWindow, RegionWithoutAPictureIsRemoved)
{
    WriteText(dir("none.txt"), "back\t" + dir("missing.png") + "\n");
    FrameDialog dlg(kSmallTemplate, dir("none.txt"), 40, 80);
    ASSERT_TRUE(dlg.Create(kSmallTemplate, nullptr));
    // The marker pair is expected, not an empty set: without a back picture the window keeps its
    // full rectangle with no region set.
    EXPECT_EQ(CutPixels(dlg.m_hWnd, 40, 80), (std::set<std::pair<int, int>>{{-1, -1}}));
    dlg.DestroyWindow();
}

// ---- the default skin ---------------------------------------------------------

TEST_F(DlgBaseWindow, DefaultSkinFrameScreenshot)
{
    // Declared before the dialog, so the relative skin paths can be found for as long as the
    // dialog lives.
    InProgramFolder here;
    const int w = 310, h = 185;
    FrameDialog dlg(kCloseTemplate, "Hall1\\close\\close.txt", w, h);
    dlg.body = "确定要关闭游戏大厅吗?";
    dlg.pictures = {"hall1\\close\\btn_cancel.orq", "hall1\\close\\btn_closehall.orq"};
    ASSERT_TRUE(dlg.Create(kCloseTemplate, nullptr));
    EXPECT_EQ(dlg.initResult, 0);
    DlgBack *back = dlg.GetDlgBack();
    ASSERT_NE(back->GetWndBack(), nullptr);
    ASSERT_TRUE(back->GetCloseBtn().IsLoaded());
    EXPECT_NE(back->GetIcon(), nullptr);
    EXPECT_TRUE(back->IsShowText());
    EXPECT_TRUE(dlg.own[0].IsLoaded());
    EXPECT_TRUE(dlg.own[1].IsLoaded());
    // The offset is read from the skin's own table, name in column 0 and value in column 1, so the
    // checks below hold for whatever offset the skin file sets.
    int closeXoff = 0;
    ASSERT_EQ(ZWordParser::Parse(back->GetTable().GetData(1, back->GetTable().Find_Y(0, "btnClose_Xoff")), closeXoff),
              ZWordParser::kindNumber);
    EXPECT_EQ(back->GetCloseBtn().GetRect().left, w - closeXoff);

    // The stretchable frame's keyed corners are cut from the window.
    const auto cut = CutPixels(dlg.m_hWnd, w, h);
    EXPECT_TRUE(cut.count({0, 0}));
    EXPECT_TRUE(cut.count({w - 1, h - 1}));
    EXPECT_FALSE(cut.count({w / 2, h / 2}));

    // Resizing follows with the frame, the buttons and the region.
    dlg.MoveWindow(100, 80, w + 60, h + 40);
    // Lets the size message reach OnSize, which resizes the frame, moves its buttons and cuts the
    // region again. The window is now 370 x 225, so the bottom right corner to be cut is (369,
    // 224).
    platform::test::PumpFor(20);
    EXPECT_EQ(back->GetData()->GetWidth(), w + 60);
    EXPECT_EQ(back->GetCloseBtn().GetRect().left, w + 60 - closeXoff);
    EXPECT_TRUE(CutPixels(dlg.m_hWnd, w + 60, h + 40).count({w + 59, h + 39}));
    // Back to the original size, so the picture taken below shows the dialog as it normally opens.
    dlg.MoveWindow(100, 80, w, h);

    dlg.ShowWindow(SW_SHOW);
    platform::test::PumpFor(30);
    // Drawn once explicitly and then given time to reach the window, so the grab does not depend
    // on when a paint message comes.
    dlg.Draw(nullptr);
    platform::test::PumpFor(30);
    EXPECT_TRUE(platform::test::GrabWindow(dlg.m_hWnd, ScreenshotPath("ClassicDlgBase").c_str()));
    dlg.DestroyWindow();
}

}  // namespace
