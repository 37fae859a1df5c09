// The table grid's configuration rows and layout file, its geometry, the
// table count and every way of scrolling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HallViewFixture.h"
#include "Ostrel/Debug.h"
#include "UserTips.h"

using hallview::GomokuRows;
using hallview::HallViewTest;
using hallview::Rows;

namespace {

// Debug lines holding `text` while it lives.
class DebugLines {
public:
    // The sink captures `this`, so the object must stay where it was built until the destructor
    // takes the sink away. A copy or a move would leave the sink filling the old object.
    DebugLines()
    {
        Ostrel3::SetDebugSink([this](const char *line) { m_lines.emplace_back(line ? line : ""); });
    }
    ~DebugLines() { Ostrel3::SetDebugSink(nullptr); }
    // Counts lines, not occurrences: a line that holds `text` twice adds 1, because the comparison
    // yields a bool.
    int With(const char *text) const
    {
        int n = 0;
        for (const std::string &l : m_lines)
            n += l.find(text) != std::string::npos;
        return n;
    }

private:
    std::vector<std::string> m_lines;
};

SCROLLINFO Info(HWND hWnd)
{
    // GetScrollInfo needs cbSize and fMask filled in beforehand. SIF_ALL asks for range, page and
    // position together, and the fields stay 0 if the call fails.
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ::GetScrollInfo(hWnd, SB_VERT, &info);
    return info;
}

}  // namespace

TEST_F(HallViewTest, GomokuLayoutPlacesBothSeats)
{
    CWndHallView &v = MakeView(GomokuRows(), 800, 500);
    EXPECT_TRUE(v.IsLayoutLoaded());
    EXPECT_EQ(v.GetMaxUsers(), 2);
    EXPECT_EQ(v.GetCellWidth(), 200);
    EXPECT_EQ(v.GetCellHeight(), 160);
    const RECT seat1 = v.GetSeatRect(1), name2 = v.GetNameRect(2), start2 = v.GetStartRect(2);
    EXPECT_EQ(seat1.left, 0);
    EXPECT_EQ(seat1.bottom, 108);
    EXPECT_EQ(name2.left, 124);
    EXPECT_EQ(name2.top, 114);
    EXPECT_EQ(start2.right, 186);
    // The configuration has two seats, so seat 3 has no place in the layout and gives an empty
    // rectangle.
    EXPECT_EQ(v.GetSeatRect(3).right, 0);
    EXPECT_EQ(v.GetFaceOverride(), 1);
    EXPECT_FALSE(v.IsAMServer());
    EXPECT_NE(v.GetContextMenu(), nullptr);
    EXPECT_NE(v.GetFont(), nullptr);
}

TEST_F(HallViewTest, BadConfigurationRowsAreLoggedOnceAndTheRestIsMade)
{
    // Each case changes one key of otherwise good rows, so a difference can only come from that
    // key. A null `logged` means the log is not checked. A face of 14 is taken as it stands, while
    // "abc" gives 1 and one logged line. A bad face leaves the layout loaded; a bad seat count
    // does not.
    struct Case {
        const char *name;
        const char *key;
        const char *value;  // null: the row is left out
        const char *logged;
        bool layout;
        int faceOverride;
    } cases[] = {
        {"nine seats", "max_users", "9", "max_users", false, 1},
        {"seats not a number", "max_users", "two", "max_users", false, 1},
        {"face not a number", "myface", "abc", "myface", true, 1},
        {"face above 12", "myface", "14", nullptr, true, 14},
        {"no layout file", "table_data", nullptr, "table_data", false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows = GomokuRows();
        if (c.value)
            rows[c.key] = c.value;
        else
            rows.erase(c.key);
        // Must be made before the view, since the lines of interest are written while MakeView
        // reads the rows. One count of exactly 1 also fails when the same row is reported twice.
        DebugLines log;
        CWndHallView &v = MakeView(rows, 800, 500);
        EXPECT_EQ(v.IsLayoutLoaded(), c.layout);
        EXPECT_EQ(v.GetFaceOverride(), c.faceOverride);
        if (c.logged) {
            EXPECT_EQ(log.With(c.logged), 1);
        }
        if (!c.layout) {
            EXPECT_EQ(v.GetSeatRect(1).right, 0);
        }
        // Menu, font, levels and timer are made whatever the rows say.
        EXPECT_NE(v.GetContextMenu(), nullptr);
        EXPECT_NE(v.GetFont(), nullptr);
        EXPECT_TRUE(v.GetLevels().IsInit());
        ASSERT_NE(v.GetTips(), nullptr);
        EXPECT_NE(v.GetTips()->GetSafeHwnd(), nullptr);
        EXPECT_FALSE(v.GetTips()->IsWindowVisible());
        // Sending WM_TIMER directly runs the handler before SendMessage returns, so the highlight
        // can be checked at once without waiting for a real tick.
        v.SetHighlight(1, 1, 1);
        ::SendMessage(v.GetSafeHwnd(), WM_TIMER, CWndHallView::TIMER_VIEW, 0);
        EXPECT_FALSE(v.IsHighlightOn());
        // The view goes before `log` does, so the sink is still in place during its destruction.
        // The reference `v` must not be used after this.
        view.reset();
    }
}

// Reading goes row by row and keeps what it has. name_2 has an "x" among its numbers, so seat_2 is
// already stored, name_2 stays empty, and the well-formed seat_3 is not reached. The layout still
// counts as loaded.
TEST_F(HallViewTest, LayoutReadingStopsAtTheFirstBadRow)
{
    Rows rows = GomokuRows();
    // Four seats are allowed here, so seat 3 stays empty because reading stopped and not because
    // of the seat limit.
    rows["max_users"] = "4";
    rows["table_data"] = files.Write("t.txt", "seat_1\t1\t2\t3\t4\nname_1\t5\t6\t7\t8\nstart_1\t0\t0\t0\t0\n"
                                              "seat_2\t9\t9\t9\t9\nname_2\t1\tx\t1\t1\nstart_2\t1\t1\t1\t1\n"
                                              "seat_3\t7\t7\t7\t7\nname_3\t7\t7\t7\t7\nstart_3\t7\t7\t7\t7\n");
    CWndHallView &v = MakeView(rows, 800, 500);
    EXPECT_TRUE(v.IsLayoutLoaded());
    // The four numbers are left, top, right and bottom: name_1 has 5, 6, 7, 8, so its bottom is 8.
    EXPECT_EQ(v.GetNameRect(1).bottom, 8);
    EXPECT_EQ(v.GetSeatRect(2).left, 9);
    EXPECT_EQ(v.GetNameRect(2).right, 0);
    EXPECT_EQ(v.GetSeatRect(3).left, 0);
}

// The mark must be looked for by character, not by byte. In the last name 0x81 is a GBK lead byte
// and takes the "[" after it as its second byte, so no "[AM]" is left, although a plain byte
// search would find one.
TEST_F(HallViewTest, AMServerIsMarkedFromTheServerName)
{
    const struct {
        const char *name;
        bool am;
    } cases[] = {{"五子棋[AM]一区", true},
                 {"[AM]", true},
                 {"五子棋一区", false},
                 {"\x81"
                  "[AM]",
                  false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MakeView(GomokuRows(), 800, 500, c.name).IsAMServer(), c.am);
        view.reset();
    }
}

// 800 / 200 gives 4 columns, and 10 tables need 3 rows, the last one partly filled. 3 * 160 = 480
// fits into 500, so no bar appears and the client keeps its full width.
TEST_F(HallViewTest, TenTablesInFourColumnsMakeThreeRowsWithoutABar)
{
    CWndHallView &v = MakeView(GomokuRows(), 800, 500);
    v.SetTableCount(10);
    EXPECT_EQ(v.GetColumns(), 4);
    EXPECT_EQ(v.GetGap(), 0);
    EXPECT_EQ(v.GetRows(), 3);
    EXPECT_EQ(v.GetScrollMaximum(), 0);
    const SCROLLINFO info = Info(v.GetSafeHwnd());
    EXPECT_EQ(info.nMax, 0);
    EXPECT_EQ(v.GetScrollBarRect().right, 0);
    RECT client{};
    v.GetClientRect(&client);
    EXPECT_EQ(client.right, 800);
}

TEST_F(HallViewTest, ColumnsAndGapFollowTheClientWidth)
{
    // The gap is the unused width shared over both sides of each column, rounded down: 900 - 4 *
    // 200 = 100, and 100 / 8 gives 12; 650 - 600 = 50, and 50 / 6 gives 8. A client narrower than
    // one cell still gets one column, with gap 0 and not a negative one.
    const struct {
        int width, columns, gap;
    } cases[] = {{900, 4, 12}, {650, 3, 8}, {100, 1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        CWndHallView &v = MakeView(GomokuRows(), c.width, 700);
        EXPECT_EQ(v.GetColumns(), c.columns);
        EXPECT_EQ(v.GetGap(), c.gap);
        view.reset();
    }
}

TEST_F(HallViewTest, NoCellPictureGivesOneColumnAndNoDrawing)
{
    Rows rows = GomokuRows();
    rows["normal"] = "gomoku\\none.orq";
    CWndHallView &v = MakeView(rows, 800, 300);
    // A width of 0 cannot be used as a divisor, so the column count falls back to 1 and ten tables
    // make ten rows.
    EXPECT_EQ(v.GetCellWidth(), 0);
    EXPECT_EQ(v.GetColumns(), 1);
    EXPECT_EQ(v.GetGap(), 0);
    v.SetTableCount(10);
    EXPECT_EQ(v.GetRows(), 10);
    v.Draw(nullptr);
    v.ScrollToTable(7);
    EXPECT_EQ(v.GetScrollPosition(), 0);
}

TEST_F(HallViewTest, ScrollRangeAndEveryStep)
{
    // 3 rows of 160 in a client of 300: 180 pixels to scroll, plus the slack.
    CWndHallView &v = MakeView(GomokuRows(), 820, 300);
    // The client is 820 wide and not 800, so four cells of 200 still fit once the vertical bar has
    // taken its share.
    v.SetTableCount(10);
    ASSERT_EQ(v.GetColumns(), 4);
    EXPECT_EQ(v.GetScrollMaximum(), 280);
    const SCROLLINFO info = Info(v.GetSafeHwnd());
    EXPECT_EQ(info.nMin, 0);
    EXPECT_EQ(info.nPage, 28u);
    // The range is the maximum plus the page, 280 + 28 = 308. Windows lets a bar reach nMax -
    // nPage + 1 = 281, so the view's own maximum of 280 can be reached.
    EXPECT_EQ(info.nMax, 28 - 300 + 480 + 100);
    EXPECT_GT(v.GetScrollBarRect().right, v.GetScrollBarRect().left);
    const HWND h = v.GetSafeHwnd();
    // A line is 50 pixels and a wheel notch 80. Line down is held one below the maximum (260 + 50
    // = 310 becomes 279), while page, thumb and wheel may reach 280. A page is the whole rows that
    // fit: 300 / 160 gives one row, so 160.
    const struct {
        const char *name;
        UINT message;
        int code;  // scroll code, or the wheel delta
        int thumb;
        int from, to;
    } steps[] = {
        {"line down", WM_VSCROLL, SB_LINEDOWN, 0, 0, 50},
        {"line down stops below the maximum", WM_VSCROLL, SB_LINEDOWN, 0, 260, 279},
        {"line up", WM_VSCROLL, SB_LINEUP, 0, 100, 50},
        {"line up stops at 0", WM_VSCROLL, SB_LINEUP, 0, 30, 0},
        {"page down: whole rows", WM_VSCROLL, SB_PAGEDOWN, 0, 0, 160},
        {"page down stops at the maximum", WM_VSCROLL, SB_PAGEDOWN, 0, 200, 280},
        {"page up stops at 0", WM_VSCROLL, SB_PAGEUP, 0, 100, 0},
        {"thumb", WM_VSCROLL, SB_THUMBTRACK, 123, 0, 123},
        {"thumb position", WM_VSCROLL, SB_THUMBPOSITION, 77, 200, 77},
        {"thumb beyond the maximum", WM_VSCROLL, SB_THUMBTRACK, 900, 0, 280},
        {"wheel down", WM_MOUSEWHEEL, -WHEEL_DELTA, 0, 100, 180},
        {"wheel up", WM_MOUSEWHEEL, WHEEL_DELTA, 0, 100, 20},
        {"wheel up stops at 0", WM_MOUSEWHEEL, WHEEL_DELTA, 0, 50, 0},
        {"wheel down stops at the maximum", WM_MOUSEWHEEL, -WHEEL_DELTA, 0, 250, 280},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        ::SendMessage(h, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, s.from), 0);
        // Each step depends on its start, so a wrong start ends the test before the step itself is
        // judged.
        ASSERT_EQ(v.GetScrollPosition(), s.from);
        // Both messages carry their number in the high word of wParam. The wheel delta is signed
        // there: -120 travels as 0xFF88 and must be read back as a short.
        if (s.message == WM_VSCROLL)
            ::SendMessage(h, WM_VSCROLL, MAKEWPARAM(s.code, s.thumb), 0);
        else
            ::SendMessage(h, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(s.code))), 0);
        EXPECT_EQ(v.GetScrollPosition(), s.to);
        // The view's own position and the one stored in the window's bar must agree after each
        // step.
        EXPECT_EQ(::GetScrollPos(h, SB_VERT), s.to);
    }
}

TEST_F(HallViewTest, ScrollToTableAndANewCountStayInRange)
{
    CWndHallView &v = MakeView(GomokuRows(), 820, 300);
    v.SetTableCount(10);
    v.SetEntering(true);
    v.ScrollToTable(5);
    // Tables count from 1, so with four columns table 5 opens the second row, at 160. Table 10 is
    // in the third row, at 320, which is cut to the maximum of 280.
    EXPECT_EQ(v.GetScrollPosition(), 160);
    v.ScrollToTable(10);
    EXPECT_EQ(v.GetScrollPosition(), 280);
    // A new count starts at the top and clears the entering mark.
    v.SetTableCount(4);
    EXPECT_EQ(v.GetScrollPosition(), 0);
    EXPECT_EQ(v.GetScrollMaximum(), 0);
    EXPECT_FALSE(v.IsEntering());
    v.ScrollToTable(4);
    EXPECT_EQ(v.GetScrollPosition(), 0);
    // A taller window has a smaller maximum, and the position follows it.
    v.SetTableCount(30);
    v.ScrollToTable(30);
    // 30 tables make 8 rows. The last row begins at 7 * 160 = 1120, beyond the maximum of 1080, so
    // the maximum wins.
    EXPECT_EQ(v.GetScrollPosition(), 8 * 160 - 300 + 100);
    // The width stays the same to keep four columns; only the height changes, which lowers the
    // maximum from 1080 to 780.
    v.MoveWindow(0, 0, 820, 600);
    platform::test::PumpFor(2);
    EXPECT_EQ(v.GetScrollMaximum(), 8 * 160 - 600 + 100);
    EXPECT_EQ(v.GetScrollPosition(), v.GetScrollMaximum());
}
