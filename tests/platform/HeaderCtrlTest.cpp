// Column headers: items, rectangles, hit tests, layout, the click and
// divider notifications, and owner painting by a subclass.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ControlsTestSupport.h"
#include "mfc/DC.h"
#include "mfc/HeaderCtrl.h"

using namespace ctltest;

namespace {

// What the header tests read from a header's notifications: the item and
// the width the notification carries (-1 without one).
struct HeaderNote {
    int item = -1;
    int width = -1;

    // The cast holds for notifications whose structure begins with NMHDR and continues as
    // NMHEADER. One that carries a bare NMHDR must not be read through here.
    static HeaderNote Of(const NMHDR &hdr)
    {
        const auto *nm = reinterpret_cast<const NMHEADER *>(&hdr);
        // pitem may be null, and cxy has a meaning only when the mask carries HDI_WIDTH, so both
        // are checked before the width is read.
        return {nm->iItem, nm->pitem && (nm->pitem->mask & HDI_WIDTH) ? nm->pitem->cxy : -1};
    }
};

using CHeaderParent = CRecordingParent<HeaderNote>;

// Three items stand side by side in a client area 300 wide: 0 to 100, 100 to 160 and 160 to 240.
// The strip from 240 to 300 belongs to no item, and the x values in the tests below depend on
// these edges.
struct HeaderFixture : ::testing::Test {
    CHeaderParent parent;
    CHeaderCtrl header;
    void SetUp() override
    {
        ASSERT_TRUE(parent.Make());
        ASSERT_TRUE(header.Create(WS_CHILD | WS_VISIBLE | HDS_BUTTONS, CRect(0, 0, 300, 20), &parent, 7));
        for (int w : {100, 60, 80}) {
            HDITEM hi{};
            hi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
            std::string text = "列" + std::to_string(w);
            // pszText is not const, hence data() on a named string that stays alive until
            // InsertItem returns.
            hi.pszText = text.data();
            hi.cxy = w;
            hi.fmt = HDF_STRING | HDF_LEFT;
            // The current count as the index appends, so items keep the order of the widths.
            header.InsertItem(header.GetItemCount(), &hi);
        }
        // Drops whatever creation and insertion sent, so each test counts from zero.
        parent.heard.Clear();
    }
    void Click(int x, int y = 10)
    {
        ::SendMessage(header.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(x, y));
        ::SendMessage(header.m_hWnd, WM_LBUTTONUP, 0, Pt(x, y));
    }
};

}  // namespace

TEST_F(HeaderFixture, ItemsKeepTextWidthAndRectangles)
{
    EXPECT_EQ(header.GetItemCount(), 3);
    char text[32] = {};
    HDITEM hi{};
    hi.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
    hi.pszText = text;
    hi.cchTextMax = sizeof text;
    ASSERT_TRUE(header.GetItem(1, &hi));
    EXPECT_STREQ(text, "列60");
    EXPECT_EQ(hi.cxy, 60);
    EXPECT_EQ(hi.fmt & HDF_STRING, HDF_STRING);

    CRect r;
    ASSERT_TRUE(header.GetItemRect(2, &r));
    // Left is 100 + 60 = 160 and right is 160 + 80 = 240. The height is that of the control.
    EXPECT_EQ(r, CRect(160, 0, 240, 20));
    EXPECT_FALSE(header.GetItemRect(3, &r));

    // A short buffer gets a cut text that does not split a character.
    char shortText[4] = {};
    // cchTextMax counts the terminator. With 列 taking two bytes in the execution character set,
    // the character, the digit 1 and the zero fill the four bytes, and the rest of 列100 is
    // dropped.
    hi.mask = HDI_TEXT;
    hi.pszText = shortText;
    hi.cchTextMax = sizeof shortText;
    ASSERT_TRUE(header.GetItem(0, &hi));
    EXPECT_STREQ(shortText, "列1");

    // Only the width is named now, so SetItem leaves the text and format of item 0 alone, although
    // hi still points at shortText.
    hi.mask = HDI_WIDTH;
    hi.cxy = 40;
    ASSERT_TRUE(header.SetItem(0, &hi));
    ASSERT_TRUE(header.GetItemRect(1, &r));
    EXPECT_EQ(r.left, 40);
    // An assertion that stops the test, because back() on an empty record would be undefined.
    ASSERT_EQ(parent.Count(HDN_ITEMCHANGED), 1);
    EXPECT_EQ(parent.heard.Entries().back().width, 40);

    ASSERT_TRUE(header.DeleteItem(0));
    EXPECT_EQ(header.GetItemCount(), 2);
    ASSERT_TRUE(header.GetItemRect(0, &r));
    // The item of width 60 moves up to index 0 and starts at the left edge again.
    EXPECT_EQ(r, CRect(0, 0, 60, 20));
    EXPECT_FALSE(header.DeleteItem(5));
}

namespace {
struct HitCase {
    int x, y;
    UINT flags;
    int item;
};
// A divider belongs to the item on its left and reaches to both sides of the edge: 98 and 102 both
// give item 0 for the edge at 100. At 270 the point is inside the control but past the last item,
// so it is HHT_NOWHERE, while 310 lies beyond the control's width of 300.
const HitCase kHits[] = {
    {50, 10, HHT_ONHEADER, 0},   {130, 5, HHT_ONHEADER, 1},   {98, 10, HHT_ONDIVIDER, 0},
    {102, 10, HHT_ONDIVIDER, 0}, {158, 10, HHT_ONDIVIDER, 1}, {270, 10, HHT_NOWHERE, -1},
    {-3, 10, HHT_TOLEFT, -1},    {50, 25, HHT_BELOW, -1},     {310, 10, HHT_TORIGHT, -1},
};
}  // namespace

TEST_F(HeaderFixture, HitTestNamesItemsDividersAndOutside)
{
    for (const HitCase &c : kHits) {
        HDHITTESTINFO info{};
        info.pt = POINT{c.x, c.y};
        EXPECT_EQ(header.HitTest(&info), c.item) << c.x << "," << c.y;
        EXPECT_EQ(info.flags, c.flags) << c.x << "," << c.y;
    }
}

TEST_F(HeaderFixture, LayoutPlacesTheHeaderAtTheTopAndShrinksTheRest)
{
    // HDLAYOUT holds only pointers. The layout call reads the free area from rc, writes the
    // header's place to pos and moves the top of rc down, so both must outlive the call.
    RECT rc{0, 0, 300, 200};
    WINDOWPOS pos{};
    HDLAYOUT layout{&rc, &pos};
    ASSERT_TRUE(header.Layout(&layout));
    // The height is the control's own choice, so the test asks for a plausible one and then
    // compares rc.top with it.
    EXPECT_GT(pos.cy, 10);
    EXPECT_EQ(pos.cx, 300);
    EXPECT_EQ(pos.y, 0);
    EXPECT_EQ(rc.top, pos.cy);
}

TEST_F(HeaderFixture, PressAndReleaseOnOneItemIsAClick)
{
    // 130 lies in item 1, which covers 100 to 160, well away from either divider.
    Click(130);
    ASSERT_EQ(parent.Count(HDN_ITEMCLICK), 1);
    EXPECT_EQ(parent.heard.Entries().back().item, 1);
    // The id in the notification is the control id given to Create in the fixture.
    EXPECT_EQ(parent.heard.Entries().back().id, 7u);

    // Down on one item, up on another: no click.
    parent.heard.Clear();
    ::SendMessage(header.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(50, 10));
    ::SendMessage(header.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, Pt(200, 10));
    ::SendMessage(header.m_hWnd, WM_LBUTTONUP, 0, Pt(200, 10));
    EXPECT_EQ(parent.Count(HDN_ITEMCLICK), 0);

    ::SendMessage(header.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(200, 10));
    ASSERT_EQ(parent.Count(HDN_ITEMDBLCLICK), 1);
    EXPECT_EQ(parent.heard.Entries().back().item, 2);
    ::SendMessage(header.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(100, 10));
    EXPECT_EQ(parent.Count(HDN_DIVIDERDBLCLICK), 1);
}

TEST_F(HeaderFixture, DraggingADividerResizesTheItem)
{
    ::SendMessage(header.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(100, 10));
    ::SendMessage(header.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, Pt(130, 10));
    ::SendMessage(header.m_hWnd, WM_LBUTTONUP, 0, Pt(130, 10));
    EXPECT_EQ(parent.Count(HDN_BEGINTRACK), 1);
    EXPECT_EQ(parent.Count(HDN_ENDTRACK), 1);
    EXPECT_EQ(parent.Count(HDN_ITEMCLICK), 0);
    CRect r;
    header.GetItemRect(0, &r);
    // The divider moved from 100 to 130, so the width grows by 30.
    EXPECT_EQ(r.Width(), 130);
    // Never below zero.
    ::SendMessage(header.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(130, 10));
    ::SendMessage(header.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, Pt(-200, 10));
    ::SendMessage(header.m_hWnd, WM_LBUTTONUP, 0, Pt(-200, 10));
    header.GetItemRect(0, &r);
    // The pointer ends 330 left of the divider, which would make the width 130 - 330 = -200. It
    // stops at zero.
    EXPECT_EQ(r.Width(), 0);
}

namespace {

// A mouse gesture on the header's three items (widths 100, 60, 80) and the
// notifications it sends, in order.
struct HeaderGesture {
    const char *name;
    std::vector<std::pair<UINT, int>> input;  // message and x, at y 10
    // An empty sequence means that the gesture must send nothing.
    Sequence expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the structure, so it has to stay in the namespace of HeaderGesture.
void PrintTo(const HeaderGesture &g, std::ostream *os) { *os << g.name; }

// Width changes are reported between the begin and end of tracking. A divider pressed and released
// in place still sends that pair, with no change between them.
const HeaderGesture kGestures[] = {
    {"press and release on an item", {{WM_LBUTTONDOWN, 130}, {WM_LBUTTONUP, 130}}, {HDN_ITEMCLICK}},
    {"release on another item", {{WM_LBUTTONDOWN, 50}, {WM_MOUSEMOVE, 200}, {WM_LBUTTONUP, 200}}, {}},
    {"drag a divider",
     {{WM_LBUTTONDOWN, 100}, {WM_MOUSEMOVE, 130}, {WM_LBUTTONUP, 130}},
     {HDN_BEGINTRACK, HDN_ITEMCHANGING, HDN_ITEMCHANGED, HDN_ENDTRACK}},
    {"press a divider without moving", {{WM_LBUTTONDOWN, 100}, {WM_LBUTTONUP, 100}}, {HDN_BEGINTRACK, HDN_ENDTRACK}},
    {"double click an item", {{WM_LBUTTONDBLCLK, 200}}, {HDN_ITEMDBLCLICK}},
    {"double click a divider", {{WM_LBUTTONDBLCLK, 100}}, {HDN_DIVIDERDBLCLICK}},
    {"press outside the items", {{WM_LBUTTONDOWN, 270}, {WM_LBUTTONUP, 270}}, {}},
};

}  // namespace

// HeaderFixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class HeaderGestureTest : public HeaderFixture, public ::testing::WithParamInterface<HeaderGesture> {};

TEST_P(HeaderGestureTest, SendsItsNotificationsInOrder)
{
    const HeaderGesture &g = GetParam();
    // wParam tells which buttons are down after the event, so a release passes 0 and the other
    // messages pass MK_LBUTTON.
    for (const auto &[message, x] : g.input)
        ::SendMessage(header.m_hWnd, message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, Pt(x, 10));
    EXPECT_TRUE(parent.heard.Matches(g.expected)) << g.name;
}

INSTANTIATE_TEST_SUITE_P(Header, HeaderGestureTest, ::testing::ValuesIn(kGestures), CaseName());

namespace {
class COwnerPaintedHeader : public CHeaderCtrl {
public:
    int painted = 0;
    COLORREF seenAtEnd = 0;

protected:
    afx_msg void OnPaint()
    {
        // Must be constructed even if nothing is drawn: its BeginPaint and EndPaint validate the
        // window, and without them WM_PAINT would keep coming.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(10, 200, 30));
        ++painted;
        // Read back while the paint DC is still open, so the value comes from what this handler
        // drew.
        seenAtEnd = dc.GetPixel(5, 5);
    }
    // TRUE says the background is done, so no default erase runs before OnPaint fills the whole
    // client area.
    afx_msg BOOL OnEraseBkgnd(CDC *) { return TRUE; }
    DECLARE_MESSAGE_MAP()
};
// Messages without an entry here go on to the map of CHeaderCtrl, which is how mouse presses still
// become item clicks.
BEGIN_MESSAGE_MAP(COwnerPaintedHeader, CHeaderCtrl)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()
}  // namespace

TEST(HeaderOwnerPaintTest, ASubclassPaintsTheWholeHeaderAndClicksStillWork)
{
    CHeaderParent parent;
    ASSERT_TRUE(parent.Make());
    CHeaderCtrl plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &parent, 3));
    HDITEM hi{};
    hi.mask = HDI_WIDTH;
    hi.cxy = 80;
    plain.InsertItem(0, &hi);
    COwnerPaintedHeader painted;
    // Takes over the messages of the existing window. The item inserted through plain belongs to
    // that window, so painted counts it too.
    ASSERT_TRUE(painted.SubclassWindow(plain.m_hWnd));
    painted.Invalidate();
    painted.UpdateWindow();
    ASSERT_TRUE(platform::test::PumpUntil([&] { return painted.painted > 0; }, 2000));
    EXPECT_EQ(painted.seenAtEnd, RGB(10, 200, 30));
    EXPECT_EQ(painted.GetItemCount(), 1);
    ::SendMessage(painted.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(40, 10));
    ::SendMessage(painted.m_hWnd, WM_LBUTTONUP, 0, Pt(40, 10));
    EXPECT_EQ(parent.Count(HDN_ITEMCLICK), 1);
    // painted is declared after plain and is destroyed first, so it gives the window back before
    // its destructor runs.
    painted.UnsubclassWindow();
}
