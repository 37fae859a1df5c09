// The chat face picker: its size and place from the face count, the cell
// under the pointer, picks, and hiding when the pointer leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "DlgChatFace.h"
#include "FrameFixture.h"
#include "Ostrel/ZGraph.h"
#include "TempFolderTest.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

// The message number handed to Show(); the picker sends it to its owner with the face number in
// wParam and 0 in lParam.
constexpr UINT kPicked = WM_USER + 11;

// A real window to receive picks. It records the parameters of each kPicked message in order of
// arrival and still passes every message on to CWnd.
class FaceOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, LPARAM>> picks;
    BOOL Make() { return CreateEx(0, nullptr, "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == kPicked)
            picks.emplace_back(wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The centre of cell (column, row) in client coordinates.
POINT Cell(int column, int row)
{
    // The tests' sizes give a 5 pixel margin and 23 pixel cells, so 11 is the middle of a cell:
    // Cell(2, 2) is 5 + 46 + 11 = 62 both ways.
    return {CDlgChatFace::kMargin + CDlgChatFace::kCell * column + 11,
            CDlgChatFace::kMargin + CDlgChatFace::kCell * row + 11};
}

// The handle is tested first because it is null once the picker has hidden.
bool Shown(const CDlgChatFace &picker) { return picker.m_hWnd && ::IsWindowVisible(picker.m_hWnd); }

class DlgChatFaceTest : public TempFolderTest {
protected:
    DlgChatFaceTest() : TempFolderTest("chatface") {}

    // A face table of `count` rows with a picture for each and the mask.
    void WriteFaces(int count)
    {
        std::filesystem::create_directories(m_root + "/Chat");
        std::string table;
        // Faces count from 1, which leaves 0 free to mean no face.
        for (int i = 1; i <= count; ++i) {
            table += "{f" + std::to_string(i) + "}\t<img src=\"" + std::to_string(i) + ".gif\">\n";
            // The red part tells the faces apart in the drawing test: face 3 has 30, face 19 has
            // 190. It repeats every 20 faces, so face 23 has 30 again.
            ASSERT_TRUE(frame_fixture::WritePicture(m_root + "/Chat/" + std::to_string(i) + ".gif", 22, 22,
                                                    rgb(10 * (i % 20), 100, 200)));
        }
        frame_fixture::WriteText(m_root + "/Chat/Face.txt", table);
        // The mask is plain blue except for a keyed pixel at its top left corner, where the face
        // beneath must show through.
        ASSERT_TRUE(frame_fixture::WritePicture(m_root + "/Chat/mask.orq", 22, 22, rgb(0, 0, 255), {{0, 0}}));
    }
};

TEST_F(DlgChatFaceTest, ShowsAboveThePointWithOneLineOfTenFacesEachRow)
{
    // Rows are the faces shown divided by ten, rounded up: 23 faces need 3 rows. The picker stops
    // at 120 faces, so a table of 130 gives 12 rows.
    const struct {
        int faces, shown, rows;
    } cases[] = {{23, 23, 3}, {10, 10, 1}, {1, 1, 1}, {130, 120, 12}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.faces);
        // Each case writes the table anew. Pictures left by a larger case do no harm, since the
        // count follows the table: 10 faces after 23.
        WriteFaces(c.faces);
        CDlgChatFace picker;
        picker.Show(nullptr, kPicked, 600, 500);
        ASSERT_TRUE(Shown(picker));
        EXPECT_EQ(picker.GetFaceCount(), c.shown);
        EXPECT_EQ(picker.GetRowCount(), c.rows);
        RECT r{0, 0, 0, 0};
        ::GetWindowRect(picker.m_hWnd, &r);
        // The point given to Show() fixes the right edge, and the bottom edge lies 12 above it.
        // With 23 faces the window is 240 by 79 and spans (360, 409) to (600, 488).
        EXPECT_EQ(r.right, 600);
        EXPECT_EQ(r.bottom, 500 - 12);
        EXPECT_EQ(r.right - r.left, 240);
        EXPECT_EQ(r.bottom - r.top, 23 * c.rows + 10);
        EXPECT_TRUE(::GetWindowLong(picker.m_hWnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
        EXPECT_EQ(picker.GetSelectFace(), 0);
    }
}

TEST_F(DlgChatFaceTest, TheCellUnderThePointerIsOneOfTheFaces)
{
    WriteFaces(23);
    CDlgChatFace picker;
    picker.Show(nullptr, kPicked, 600, 500);
    ASSERT_TRUE(Shown(picker));
    // Column and row are judged apart, and -1 marks the one that misses. At (235, 10) the ten
    // columns are used up (5 + 230) while the row is still 0; at y = 75 the three rows have ended
    // at 74 while the column is still 0.
    const struct {
        POINT at;
        int column, row;
    } cases[] = {
        {Cell(0, 0), 0, 0},  {Cell(9, 1), 9, 1}, {Cell(2, 2), 2, 2},
        {Cell(3, 2), 3, -1},  // the last row has three faces
        {{4, 4}, -1, -1},    {{235, 10}, -1, 0}, {{10, 5 + 23 * 3 + 1}, 0, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        ASSERT_TRUE(platform::test::MoveMouse(picker.m_hWnd, c.at.x, c.at.y));
        platform::test::PumpFor(10);
        // Even the points off the cells lie inside the 240 by 79 window, so the picker must not
        // hide.
        ASSERT_TRUE(Shown(picker));
        EXPECT_EQ(picker.GetHoverColumn(), c.column);
        EXPECT_EQ(picker.GetHoverRow(), c.row);
    }
}

TEST_F(DlgChatFaceTest, DrawsEachFaceInItsCellAndTheMaskOverTheHoveredOne)
{
    WriteFaces(23);
    CDlgChatFace picker;
    picker.Show(nullptr, kPicked, 600, 500);
    ASSERT_TRUE(platform::test::MoveMouse(picker.m_hWnd, Cell(1, 2).x, Cell(1, 2).y));
    // Long enough for a timer tick, about 100 ms going by the wait in the hiding test, to redraw
    // with the new hover.
    platform::test::PumpFor(150);
    ASSERT_NE(picker.GetGraph(), nullptr);
    ZSprite *screen = picker.GetGraph()->GetBackScreen();
    // Reads the picker's back buffer 5 pixels into a cell, clear of the keyed corner; offsets of 0
    // read that corner itself.
    const auto at = [&](int column, int row, int dx = 5, int dy = 5) {
        return screen->GetPixel(CDlgChatFace::kMargin + CDlgChatFace::kCell * column + dx,
                                CDlgChatFace::kMargin + CDlgChatFace::kCell * row + dy);
    };
    EXPECT_EQ(at(0, 0), rgb(10, 100, 200));            // face 1
    EXPECT_EQ(at(2, 2), rgb(10 * 3, 100, 200));        // face 23
    EXPECT_EQ(at(1, 2), rgb(0, 0, 255));               // the mask over face 22
    EXPECT_EQ(at(1, 2, 0, 0), rgb(10 * 2, 100, 200));  // its keyed corner shows the face
    EXPECT_EQ(at(3, 2), rgb(255, 255, 255));           // no face 24
}

TEST_F(DlgChatFaceTest, AClickPostsTheFaceOnlyForOneOfTheFacesAndHides)
{
    WriteFaces(23);
    FaceOwner owner;
    ASSERT_TRUE(owner.Make());
    // The face is row * 10 + column + 1, so Cell(4, 1) is 15. Cell(5, 2) would be 26, beyond the
    // 23 faces: nothing is posted, yet the picker hides all the same.
    const struct {
        POINT at;
        int face;  // 0: nothing posted
    } cases[] = {{Cell(0, 0), 1}, {Cell(4, 1), 15}, {Cell(2, 2), 23}, {Cell(5, 2), 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.face);
        CDlgChatFace picker;
        // The owner outlives the cases, so picks from the previous one must go first.
        owner.picks.clear();
        picker.Show(owner.m_hWnd, kPicked, 600, 500);
        ASSERT_TRUE(Shown(picker));
        ASSERT_TRUE(platform::test::ClickAt(picker.m_hWnd, c.at.x, c.at.y));
        // A posted pick reaches the owner's WindowProc only when messages are pumped.
        platform::test::PumpFor(20);
        EXPECT_FALSE(picker.IsShown());
        EXPECT_EQ(picker.m_hWnd, nullptr);
        if (c.face == 0) {
            EXPECT_TRUE(owner.picks.empty());
        } else {
            ASSERT_EQ(owner.picks.size(), 1u);
            EXPECT_EQ(owner.picks[0].first, static_cast<WPARAM>(c.face));
            EXPECT_EQ(owner.picks[0].second, 0);
            // The selected face stays readable after the window is gone.
            EXPECT_EQ(picker.GetSelectFace(), c.face);
        }
    }
}

TEST_F(DlgChatFaceTest, StaysWhileThePointerIsInsideAndHidesWhenItLeaves)
{
    WriteFaces(23);
    CDlgChatFace picker;
    picker.Show(nullptr, kPicked, 600, 500);
    ASSERT_TRUE(platform::test::MoveMouse(picker.m_hWnd, 20, 20));
    platform::test::PumpFor(1200);  // a dozen timer ticks
    EXPECT_TRUE(Shown(picker));

    // x = 300 lies beyond the 240 pixel width while y stays within the height, so leaving by one
    // side is enough.
    ASSERT_TRUE(platform::test::MoveMouse(picker.m_hWnd, 300, 20));
    // Hiding does not happen at the move itself, so the test waits for it, for 3 seconds at most.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !picker.IsShown(); }, 3000));
    EXPECT_EQ(picker.m_hWnd, nullptr);
}

TEST_F(DlgChatFaceTest, ExitLetsTheKeysEndItAndAMissingTableShowsNoFaces)
{
    // WriteFaces is not called here, so there is no face table. The picker still opens, with a
    // count of 0.
    CDlgChatFace picker;
    picker.Show(nullptr, kPicked, 600, 500);
    ASSERT_TRUE(Shown(picker));
    EXPECT_EQ(picker.GetFaceCount(), 0);
    ASSERT_TRUE(platform::test::PressKey(picker.m_hWnd, VK_ESCAPE));
    platform::test::PumpFor(10);
    // Escape leaves the picker open; it is Exit() that destroys the window.
    EXPECT_TRUE(Shown(picker));
    picker.Exit();
    EXPECT_EQ(picker.m_hWnd, nullptr);
    EXPECT_FALSE(picker.IsShown());
}

}  // namespace
