// List views: items and sub-items, data, columns mirrored into the header,
// sorting (also with comparisons that are not an order), hit tests and
// rectangles, clicks and their notifications, header clicks, custom draw
// stages and what their answers change in the picture, scrolling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "ControlsTestSupport.h"
#include "mfc/DC.h"
#include "mfc/ListCtrl.h"

using namespace ctltest;

namespace {

// Control id given to the list. The click and header tests compare the id of a notification with
// it to see that the list is named as the sender.
constexpr UINT kList = 500;

// What the list tests read from a list's notifications: the item and
// sub-item of clicks, column clicks and state changes, the item of header
// clicks.
struct ListNote {
    int item = -1;
    int sub = -1;

    // The notification code decides which larger structure the header belongs to, since each of
    // these structures begins with an NMHDR. Header clicks fill only the item, and for any other
    // code both fields stay -1.
    static ListNote Of(const NMHDR &hdr)
    {
        ListNote note;
        const LPARAM lParam = reinterpret_cast<LPARAM>(&hdr);
        if (hdr.code == NM_CLICK || hdr.code == NM_DBLCLK || hdr.code == NM_RCLICK) {
            const auto *nm = reinterpret_cast<const NMITEMACTIVATE *>(lParam);
            note.item = nm->iItem;
            note.sub = nm->iSubItem;
        } else if (hdr.code == LVN_COLUMNCLICK || hdr.code == LVN_ITEMCHANGED) {
            const auto *nm = reinterpret_cast<const NMLISTVIEW *>(lParam);
            note.item = nm->iItem;
            note.sub = nm->iSubItem;
        } else if (hdr.code == HDN_ITEMCLICK || hdr.code == HDN_ITEMDBLCLICK) {
            note.item = reinterpret_cast<const NMHEADER *>(lParam)->iItem;
        }
        return note;
    }
};

// Records the notifications like its base and also plays the custom-draw handler. A test sets the
// answers, colour, skipped row and probes before painting and afterwards reads the stages and
// pixels.
class CListParent : public CRecordingParent<ListNote> {
public:
    std::vector<DWORD> stages;         // custom-draw stages, in order
    // The key is the complete stage value, so CDDS_ITEMPREPAINT and CDDS_ITEMPREPAINT |
    // CDDS_SUBITEM need separate entries. A stage without an entry is answered with
    // CDRF_DODEFAULT.
    std::map<DWORD, LRESULT> answers;  // answer per stage (item stages without the item)
    // CLR_DEFAULT means that the list's own background colour is left in place. Another value is
    // written into each sub-item prepaint.
    COLORREF subItemBack = CLR_DEFAULT;
    // Row whose item prepaint is answered with CDRF_SKIPDEFAULT; -1 matches no row.
    int skipRow = -1;
    // Pixels read back from the DC at the post-paint stage.
    std::vector<POINT> probes;
    // Colours in the same order as probes, collected anew at each post-paint stage.
    std::vector<COLORREF> probed;
    // Paint clears this flag and waits for it. It is set only at CDDS_POSTPAINT, so the answer for
    // CDDS_PREPAINT must contain CDRF_NOTIFYPOSTPAINT or Paint times out.
    bool sawPostPaint = false;

protected:
    // Handles custom draw only; returning false leaves *pResult untouched for the other codes. The
    // skipped row is applied after the lookup and so overrides the answer stored for the item
    // stage.
    bool Answer(NMHDR &hdr, LRESULT *pResult) override
    {
        if (hdr.code != NM_CUSTOMDRAW)
            return false;
        // The structure is changed in place: a colour written to clrTextBk here is what the list
        // reads back after the notification returns.
        auto *cd = reinterpret_cast<NMLVCUSTOMDRAW *>(&hdr);
        const DWORD stage = cd->nmcd.dwDrawStage;
        stages.push_back(stage);
        LRESULT answer = answers.count(stage) ? answers[stage] : CDRF_DODEFAULT;
        if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM) && subItemBack != static_cast<COLORREF>(CLR_DEFAULT))
            cd->clrTextBk = subItemBack;
        if (stage == CDDS_ITEMPREPAINT && static_cast<int>(cd->nmcd.dwItemSpec) == skipRow)
            answer = CDRF_SKIPDEFAULT;
        // The pixels must be read now, while the DC of this paint is valid and the rows are
        // already drawn in it.
        if (stage == CDDS_POSTPAINT) {
            sawPostPaint = true;
            probed.clear();
            for (const POINT &pt : probes)
                probed.push_back(::GetPixel(cd->nmcd.hdc, pt.x, pt.y));
        }
        *pResult = answer;
        return true;
    }
};

// The parent exists before each test body, but the list does not: a test calls Make, or creates
// the list itself when it needs another view. As list is declared after parent, it is destroyed
// first.
struct ListViewFixture : ::testing::Test {
    CListParent parent;
    CListCtrl list;
    // A fatal failure here keeps the test body from running without a parent window.
    void SetUp() override { ASSERT_TRUE(parent.Make(500, 400)); }
    // The columns of 100, 60 and 80 pixels take up 240 of the default 300, so column 2 starts at
    // 160 and a strip of 60 pixels on the right belongs to no column. The hit tests and rectangles
    // count on these numbers.
    void Make(DWORD style = LVS_REPORT, const CRect &rc = CRect(0, 0, 300, 200))
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, rc, &parent, kList));
        ASSERT_EQ(list.InsertColumn(0, "名字", LVCFMT_LEFT, 100), 0);
        ASSERT_EQ(list.InsertColumn(1, "积分", LVCFMT_RIGHT, 60), 1);
        ASSERT_EQ(list.InsertColumn(2, "级别", LVCFMT_LEFT, 80), 2);
    }
    // Appends n rows. Row 3, for example, gets the data 3 and the text "30" in column 1, while
    // column 2 stays empty. The record is cleared last, so a test counts only the notifications of
    // its own actions.
    void Fill(int n)
    {
        for (int i = 0; i < n; ++i) {
            const std::string name = "用户" + std::to_string(i);
            const int at = list.InsertItem(list.GetItemCount(), name.c_str());
            list.SetItemText(at, 1, std::to_string(i * 10).c_str());
            list.SetItemData(at, static_cast<DWORD_PTR>(i));
        }
        parent.heard.Clear();
    }
    // Item data from the top row to the bottom one. As each row is given its own number, this list
    // shows where a sort has put it.
    std::vector<DWORD_PTR> Data()
    {
        std::vector<DWORD_PTR> v;
        for (int i = 0; i < list.GetItemCount(); ++i)
            v.push_back(list.GetItemData(i));
        return v;
    }
    // Centre of a cell's label in client coordinates. It is usable for a click only while the row
    // is scrolled into view, because the rectangle follows the scroll position.
    CPoint RowPoint(int i, int sub = 0)
    {
        CRect r;
        EXPECT_TRUE(list.GetSubItemRect(i, sub, LVIR_LABEL, r));
        return r.CenterPoint();
    }
    // Forces one repaint and pumps messages for up to 3 seconds until the post-paint stage has
    // been seen. The flag is cleared before the list is invalidated, so an earlier paint cannot
    // satisfy the wait.
    void Paint()
    {
        parent.sawPostPaint = false;
        list.Invalidate();
        list.UpdateWindow();
        ASSERT_TRUE(platform::test::PumpUntil([&] { return parent.sawPostPaint; }, 3000));
    }
};

}  // namespace

TEST_F(ListViewFixture, ItemsSubItemsDataAndDeletion)
{
    Make();
    EXPECT_EQ(list.InsertItem(0, "乙"), 0);
    // Inserting at index 0 again pushes the first item down to index 1.
    EXPECT_EQ(list.InsertItem(0, "甲"), 0);
    EXPECT_EQ(list.InsertItem(99, "丙"), 2);  // past the end appends
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_TRUE(list.SetItemText(1, 2, "高手"));
    EXPECT_TRUE(list.SetItemData(1, 0xBEEF));
    EXPECT_EQ(std::string(list.GetItemText(0, 0).GetString()), "甲");
    EXPECT_EQ(std::string(list.GetItemText(1, 2).GetString()), "高手");
    // Column 1 of this row was never given a text and reads as an empty string.
    EXPECT_EQ(std::string(list.GetItemText(1, 1).GetString()), "");
    EXPECT_EQ(list.GetItemData(1), 0xBEEFu);
    // Row 7 does not exist: writing to it reports failure, and reading its data yields 0.
    EXPECT_FALSE(list.SetItemText(7, 0, "x"));
    EXPECT_EQ(list.GetItemData(7), 0u);

    LVITEM it{};
    // The mask limits the call to the image, here that of sub-item 1 and not of the item itself.
    it.mask = LVIF_IMAGE;
    it.iItem = 2;
    it.iSubItem = 1;
    it.iImage = 4;
    EXPECT_TRUE(list.SetItem(&it));
    // Overwritten so that the 4 expected below can only come from the list.
    it.iImage = 0;
    EXPECT_TRUE(list.GetItem(&it));
    EXPECT_EQ(it.iImage, 4);

    // Three bytes have room for one two-byte character and the terminator. The text is cut after
    // its first character, and the returned length of 2 leaves the terminator out.
    char small[3] = {};
    EXPECT_EQ(list.GetItemText(1, 2, small, sizeof small), 2);
    EXPECT_STREQ(small, "高");

    // The rows below move up and take their data along: the value stored at index 1 is then found
    // at index 0.
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(std::string(list.GetItemText(0, 0).GetString()), "乙");
    EXPECT_EQ(list.GetItemData(0), 0xBEEFu);
    EXPECT_FALSE(list.DeleteItem(5));
    EXPECT_TRUE(list.DeleteAllItems());
    EXPECT_EQ(list.GetItemCount(), 0);
    // Three items were inserted; one went through DeleteItem and two through DeleteAllItems, and
    // each has to be reported to the parent.
    EXPECT_GE(parent.Count(LVN_DELETEITEM), 3);
}

TEST_F(ListViewFixture, SelectionStateAndNextItem)
{
    Make();
    Fill(6);
    // The search starts after the given index, so -1 includes row 0. With rows 1 and 4 selected
    // below, it goes from -1 to 1, from 1 to 4 and from 4 to -1.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), -1);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Two state bits changed by one call count as one change: together with the call before,
    // exactly two LVN_ITEMCHANGED are expected.
    list.SetItemState(4, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    EXPECT_EQ(list.GetSelectedCount(), 2);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 1);
    EXPECT_EQ(list.GetNextItem(1, LVNI_SELECTED), 4);
    EXPECT_EQ(list.GetNextItem(4, LVNI_SELECTED), -1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_FOCUSED), 4);
    EXPECT_EQ(list.GetItemState(4, LVIS_SELECTED), static_cast<UINT>(LVIS_SELECTED));
    // Program changes are reported too.
    EXPECT_EQ(parent.Count(LVN_ITEMCHANGED), 2);
    // Only one item is focused.
    list.SetItemState(2, LVIS_FOCUSED, LVIS_FOCUSED);
    EXPECT_EQ(list.GetItemState(4, LVIS_FOCUSED), 0u);
    // -1 changes every item.
    list.SetItemState(-1, 0, LVIS_SELECTED);
    // State 0 under the mask LVIS_SELECTED clears that bit, so the one call deselected both row 1
    // and row 4.
    EXPECT_EQ(list.GetSelectedCount(), 0);
    list.SetSelectionMark(3);
    EXPECT_EQ(list.GetSelectionMark(), 3);
}

namespace {

// The comparisons receive the data of two items, not their indexes or texts, which is why the sort
// tests give each row its data first.
int CALLBACK Ascending(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : (a > b ? 1 : 0); }
// Swapping the arguments reverses the order and still answers 0 for equal data.
int CALLBACK Descending(LPARAM a, LPARAM b, LPARAM) { return Ascending(b, a, 0); }
// Never answers "equal": the user list's numeric columns do this.
int CALLBACK NeverEqual(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : 1; }
// Gives -1, 0 or 1 without regard to the items, so two calls for the same pair may contradict each
// other.
int CALLBACK Random(LPARAM, LPARAM, LPARAM) { return std::rand() % 3 - 1; }
int CALLBACK AlwaysBefore(LPARAM, LPARAM, LPARAM) { return -1; }
int CALLBACK AlwaysAfter(LPARAM, LPARAM, LPARAM) { return 1; }
int CALLBACK ByParity(LPARAM a, LPARAM b, LPARAM sortParam)
{
    // Even data first; equal parity keeps the order. sortParam flips it.
    const int r = static_cast<int>(a % 2) - static_cast<int>(b % 2);
    // For data 6 and 7, r is 0 - 1 = -1, which puts 6 first; a nonzero sortParam turns it into 1
    // and puts 7 first.
    return sortParam ? -r : r;
}

// One comparison with its sort parameter and, where the comparison defines an order, the expected
// result.
struct ListViewSortCase {
    const char *name;
    PFNLVCOMPARE compare;
    LPARAM param;
    // False for comparisons that define no order. For those the test checks only that each row is
    // still there once, with its own text and state.
    bool checkOrder;
    std::vector<DWORD_PTR> expected;  // for checkOrder
};

// All cases start from the data 6, 7, 4, 5, 2, 3, 0, 1. Sorted by parity, the even rows keep their
// sequence 6, 4, 2, 0 and the odd ones 7, 5, 3, 1; an unstable sort could mix the rows within each
// half.
const ListViewSortCase kSortCases[] = {
    {"ascending", Ascending, 0, true, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"descending", Descending, 0, true, {7, 6, 5, 4, 3, 2, 1, 0}},
    {"stable on equal", ByParity, 0, true, {6, 4, 2, 0, 7, 5, 3, 1}},
    {"sort parameter passed", ByParity, 1, true, {7, 5, 3, 1, 6, 4, 2, 0}},
    {"never equal", NeverEqual, 0, true, {0, 1, 2, 3, 4, 5, 6, 7}},
    {"random answers", Random, 0, false, {}},
    {"always before", AlwaysBefore, 0, false, {}},
    {"always after", AlwaysAfter, 0, false, {}},
};

}  // namespace

class ListViewSortTest : public ListViewFixture, public ::testing::WithParamInterface<ListViewSortCase> {};

// A sort must be a pure rearrangement of rows, even if the comparison contradicts itself. The
// order is checked only where one is defined, but the completeness of the rows in each case.
TEST_P(ListViewSortTest, SortKeepsEveryItemOnceWhateverTheComparison)
{
    const ListViewSortCase &c = GetParam();
    Make();
    // Data 6, 7, 4, 5, 2, 3, 0, 1 with texts following their data.
    const int data[] = {6, 7, 4, 5, 2, 3, 0, 1};
    // Both texts are derived from the data, so after the sort each row can be checked against
    // itself, wherever it has landed.
    for (int d : data) {
        const int at = list.InsertItem(list.GetItemCount(), ("u" + std::to_string(d)).c_str());
        list.SetItemData(at, static_cast<DWORD_PTR>(d));
        list.SetItemText(at, 1, std::to_string(d).c_str());
    }
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);  // item with data 6
    // A fixed seed makes the random comparison repeat the same answers from run to run.
    std::srand(7);
    EXPECT_TRUE(list.SortItems(c.compare, static_cast<DWORD_PTR>(c.param))) << c.name;
    std::vector<DWORD_PTR> got = Data();
    if (c.checkOrder) {
        EXPECT_EQ(got, c.expected) << c.name;
    }
    // A lost or doubled row would make the sorted copy differ from 0 to 7, whatever order the
    // comparison produced.
    std::vector<DWORD_PTR> sorted = got;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<DWORD_PTR>{0, 1, 2, 3, 4, 5, 6, 7})) << c.name;
    // Texts and states travel with their items.
    for (int i = 0; i < list.GetItemCount(); ++i) {
        EXPECT_EQ(std::string(list.GetItemText(i, 1).GetString()), std::to_string(got[static_cast<size_t>(i)]));
        // Only the row with data 6 was selected, so the selection must be found there and on no
        // other row.
        EXPECT_EQ(list.GetItemState(i, LVIS_SELECTED) != 0, got[static_cast<size_t>(i)] == 6u) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(ListView, ListViewSortTest, ::testing::ValuesIn(kSortCases), CaseName());

namespace {
// Gives the comparison access to the list being sorted. It is set just around the one SortItems
// call and null otherwise, in which case the comparison deletes nothing.
CListCtrl *g_sorting = nullptr;
// Removes the first row on each call until two are left, so the list shrinks while its sort is
// still running.
int CALLBACK DeletesWhileSorting(LPARAM a, LPARAM b, LPARAM)
{
    if (g_sorting && g_sorting->GetItemCount() > 2)
        g_sorting->DeleteItem(0);
    return a < b ? -1 : 1;
}
}  // namespace

TEST_F(ListViewFixture, AComparisonThatChangesTheListDoesNotBreakIt)
{
    Make();
    Fill(10);
    g_sorting = &list;
    // A sort during which the rows changed has to report failure.
    EXPECT_FALSE(list.SortItems(DeletesWhileSorting, 0));
    g_sorting = nullptr;
    // Sorting 10 rows takes at least 9 comparisons, so the 8 deletions that bring the list down to
    // 2 all fit into the one sort.
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_FALSE(list.SortItems(nullptr, 0));
}

TEST_F(ListViewFixture, ThousandsOfRowsSortAndHitTest)
{
    Make();
    // Only announces the number of rows. The inserts below still start at index 0 and reach 2999.
    list.SetItemCount(3000);
    for (int i = 0; i < 3000; ++i) {
        const int at = list.InsertItem(list.GetItemCount(), "x");
        // 7919 and 3000 share no factor, so the products run through each value from 0 to 2999
        // once, in scattered order: i = 1 gives 1919 and i = 2 gives 838. After the sort, the data
        // therefore equals the index.
        list.SetItemData(at, static_cast<DWORD_PTR>((i * 7919) % 3000));
    }
    ASSERT_TRUE(list.SortItems(Ascending, 0));
    EXPECT_EQ(list.GetItemData(0), 0u);
    EXPECT_EQ(list.GetItemData(2999), 2999u);
    // FALSE does not accept a partly visible row, so row 2500 must lie completely within the page
    // that starts at the top index.
    list.EnsureVisible(2500, FALSE);
    const int top = list.GetTopIndex();
    EXPECT_LE(top, 2500);
    EXPECT_GT(top + list.GetCountPerPage(), 2500);
    // The point can be hit only because the row was scrolled into view before.
    EXPECT_EQ(list.HitTest(RowPoint(2500)), 2500);
}

TEST_F(ListViewFixture, HitTestsAndRectangles)
{
    Make();
    Fill(5);
    CRect r0;
    CRect r1;
    ASSERT_TRUE(list.GetItemRect(0, &r0, LVIR_BOUNDS));
    ASSERT_TRUE(list.GetItemRect(1, &r1, LVIR_BOUNDS));
    EXPECT_GT(r0.top, 0);  // below the header
    // Rows adjoin without a gap, so each pixel between them belongs to exactly one row.
    EXPECT_EQ(r1.top, r0.bottom);
    // A row is as wide as its columns, 100 + 60 + 80 = 240, and not as the client area of 300.
    EXPECT_EQ(r0.Width(), 240);
    CRect sub;
    ASSERT_TRUE(list.GetSubItemRect(1, 2, LVIR_BOUNDS, sub));
    // Column 2 starts after the first two columns: 100 + 60 = 160.
    EXPECT_EQ(sub.left, 160);
    EXPECT_EQ(sub.Width(), 80);
    EXPECT_EQ(sub.top, r1.top);
    // The list has columns 0 to 2 and rows 0 to 4, so both this column and the row 9 asked for
    // next have no rectangle.
    EXPECT_FALSE(list.GetSubItemRect(1, 3, LVIR_BOUNDS, sub));
    EXPECT_FALSE(list.GetItemRect(9, &r0, LVIR_BOUNDS));

    UINT flags = 0;
    EXPECT_EQ(list.HitTest(RowPoint(3, 0), &flags), 3);
    EXPECT_NE(flags & LVHT_ONITEM, 0u);
    // Without full-row select only the first column is the item.
    EXPECT_EQ(list.HitTest(RowPoint(3, 1)), -1);
    // SubItemHitTest takes the point from pt and stores the column in iSubItem. It finds the row
    // in any column, even while HitTest still accepts only the first.
    LVHITTESTINFO info{};
    info.pt = RowPoint(3, 2);
    EXPECT_EQ(list.SubItemHitTest(&info), 3);
    EXPECT_EQ(info.iSubItem, 2);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    EXPECT_EQ(list.HitTest(RowPoint(3, 1)), 3);
    // Below the last row, right of the last column, above the items.
    EXPECT_EQ(list.HitTest(CPoint(20, 190)), -1);
    // x = 280 lies right of the last column's edge at 240 but inside the 300 pixels of the list,
    // at the height of row 0.
    EXPECT_EQ(list.HitTest(CPoint(280, r0.CenterPoint().y)), -1);
    // y = 2 falls on the header. There is no item there, but the flags still tell where the point
    // lies.
    EXPECT_EQ(list.HitTest(CPoint(20, 2), &flags), -1);
    EXPECT_NE(flags & LVHT_ABOVE, 0u);
}

// The mouse and key messages are sent, not posted, so the selection and the notifications are
// complete when each call returns. The steps build on each other's selection and mark.
TEST_F(ListViewFixture, ClicksSelectAndNotify)
{
    Make();
    Fill(5);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    // The point is in column 1, so the click reports sub-item 1 and selects the row only because
    // of full-row select.
    const CPoint p2 = RowPoint(2, 1);
    ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(p2.x, p2.y));
    ::SendMessage(list.m_hWnd, WM_LBUTTONUP, 0, Pt(p2.x, p2.y));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetSelectionMark(), 2);
    ASSERT_NE(parent.Last(NM_CLICK), nullptr);
    EXPECT_EQ(parent.Last(NM_CLICK)->item, 2);
    EXPECT_EQ(parent.Last(NM_CLICK)->sub, 1);
    EXPECT_EQ(parent.Last(NM_CLICK)->id, kList);
    EXPECT_GE(parent.Count(LVN_ITEMCHANGED), 1);

    // Ctrl adds, Shift extends from the mark.
    const CPoint p4 = RowPoint(4);
    ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, Pt(p4.x, p4.y));
    // Row 2 from the plain click and row 4 from the Ctrl click.
    EXPECT_EQ(list.GetSelectedCount(), 2);
    // The Ctrl click moved the mark from 2 to 4. Extending from 4 to row 0 gives five rows, where
    // a mark still at 2 would give three.
    const CPoint p0 = RowPoint(0);
    ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Pt(p0.x, p0.y));
    EXPECT_EQ(list.GetSelectedCount(), 5);

    ::SendMessage(list.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(p2.x, p2.y));
    ASSERT_NE(parent.Last(NM_DBLCLK), nullptr);
    EXPECT_EQ(parent.Last(NM_DBLCLK)->item, 2);
    // The double click reduced the five selected rows to the one it hit.
    EXPECT_EQ(list.GetSelectedCount(), 1);

    ::SendMessage(list.m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, Pt(p4.x, p4.y));
    ASSERT_NE(parent.Last(NM_RCLICK), nullptr);
    EXPECT_EQ(parent.Last(NM_RCLICK)->item, 4);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);

    // A click below the rows clears the selection and reports no item.
    ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(20, 190));
    EXPECT_EQ(list.GetSelectedCount(), 0);
    EXPECT_EQ(parent.Last(NM_CLICK)->item, -1);

    // Keys move the selection.
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ::SendMessage(list.m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    // GetNextItem returns the first selected row, so the answer 2 also shows that row 1 was
    // deselected.
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    ::SendMessage(list.m_hWnd, WM_KEYDOWN, VK_END, 0);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 4);
}

namespace {

// A mouse or key action on a report list of five items with full-row
// select, and the notifications it sends, in order. The focus the click
// gives the list reaches the parent only where the window can take it.
struct ListActionCase {
    const char *name;
    // The state is set before the record is cleared, so its own notifications are not part of
    // expected.
    int selected;  // item selected and focused before the action, -1 none
    UINT message;  // WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN or WM_KEYDOWN
    // For WM_KEYDOWN this is passed on as the virtual key code, otherwise it is an index from 0 to
    // 4 or -1.
    int row;       // the row clicked (-1: below the rows), or the key
    Sequence expected;
};

// GoogleTest calls this to print the parameter, so a failing case shows its name instead of raw
// bytes.
void PrintTo(const ListActionCase &c, std::ostream *os) { *os << c.name; }

// Selecting a row when none was selected sends one changing and changed pair. Moving the selection
// from another row sends three, the last two interleaved. If the row is already in its final
// state, none is sent. The key cases list no focus notification because a key press does not move
// the focus to the list.
const ListActionCase kListActions[] = {
    {"click selects", -1, WM_LBUTTONDOWN, 2, {Optional(NM_SETFOCUS), LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}},
    {"click moves the selection",
     1,
     WM_LBUTTONDOWN,
     3,
     {Optional(NM_SETFOCUS), LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGING, LVN_ITEMCHANGED,
      LVN_ITEMCHANGED, NM_CLICK}},
    {"click on the selected item", 2, WM_LBUTTONDOWN, 2, {Optional(NM_SETFOCUS), NM_CLICK}},
    {"click below the rows",
     2,
     WM_LBUTTONDOWN,
     -1,
     {Optional(NM_SETFOCUS), LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_CLICK}},
    {"double click activates",
     -1,
     WM_LBUTTONDBLCLK,
     2,
     {Optional(NM_SETFOCUS), LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_DBLCLK, LVN_ITEMACTIVATE}},
    {"double click below the rows", -1, WM_LBUTTONDBLCLK, -1, {Optional(NM_SETFOCUS), NM_DBLCLK}},
    {"right click selects",
     -1,
     WM_RBUTTONDOWN,
     4,
     {Optional(NM_SETFOCUS), LVN_ITEMCHANGING, LVN_ITEMCHANGED, NM_RCLICK}},
    {"down key",
     1,
     WM_KEYDOWN,
     VK_DOWN,
     {LVN_KEYDOWN, LVN_ITEMCHANGING, LVN_ITEMCHANGED, LVN_ITEMCHANGING, LVN_ITEMCHANGING, LVN_ITEMCHANGED,
      LVN_ITEMCHANGED}},
    {"home key on the first item", 0, WM_KEYDOWN, VK_HOME, {LVN_KEYDOWN}},
    {"return activates the focused item", 1, WM_KEYDOWN, VK_RETURN, {LVN_KEYDOWN, NM_RETURN, LVN_ITEMACTIVATE}},
};

}  // namespace

class ListViewActionTest : public ListViewFixture, public ::testing::WithParamInterface<ListActionCase> {};

TEST_P(ListViewActionTest, SendsItsNotificationsInOrder)
{
    const ListActionCase &c = GetParam();
    Make();
    Fill(5);
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT);
    if (c.selected >= 0)
        list.SetItemState(c.selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // Drops the notifications of the prepared selection, which would otherwise stand at the front
    // of the sequence.
    parent.heard.Clear();
    if (c.message == WM_KEYDOWN) {
        ::SendMessage(list.m_hWnd, WM_KEYDOWN, static_cast<WPARAM>(c.row), 0);
    } else {
        // Clicks go to column 1, which counts as the item only through full-row select. The point
        // at y = 190 lies below the five rows.
        const CPoint p = c.row >= 0 ? RowPoint(c.row, 1) : CPoint(20, 190);
        ::SendMessage(list.m_hWnd, c.message, c.message == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON, Pt(p.x, p.y));
    }
    EXPECT_TRUE(parent.heard.Matches(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ListView, ListViewActionTest, ::testing::ValuesIn(kListActions), CaseName());

TEST_F(ListViewFixture, SingleSelectionKeepsOneItem)
{
    Make(LVS_REPORT | LVS_SINGLESEL);
    Fill(4);
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    // Selecting row 2 took the selection away from row 0, without a call that deselects it.
    EXPECT_EQ(list.GetSelectedCount(), 1);
    const CPoint p3 = RowPoint(3);
    ::SendMessage(list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, Pt(p3.x, p3.y));
    // Ctrl, which adds a row in a list with multiple selection, replaces the selected row here.
    EXPECT_EQ(list.GetSelectedCount(), 1);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 3);
}

TEST_F(ListViewFixture, ColumnsLiveInTheHeader)
{
    Make();
    Fill(2);
    CHeaderCtrl *header = list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetItemCount(), 3);
    EXPECT_EQ(list.GetColumnWidth(1), 60);
    EXPECT_TRUE(list.SetColumnWidth(1, 90));
    EXPECT_EQ(list.GetColumnWidth(1), 90);
    CRect r;
    header->GetItemRect(2, &r);
    // Column 2 starts at 100 + 90 = 190 after the change. The header and the list are asked
    // separately, because both must follow the new width.
    EXPECT_EQ(r.left, 190);
    list.GetSubItemRect(0, 2, LVIR_BOUNDS, r);
    EXPECT_EQ(r.left, 190);

    char text[16] = {};
    LVCOLUMN col{};
    // The mask chooses what GetColumn fills in. For the text, the caller supplies the buffer and
    // its size.
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.pszText = text;
    col.cchTextMax = sizeof text;
    ASSERT_TRUE(list.GetColumn(1, &col));
    EXPECT_STREQ(text, "积分");
    // The format may carry further bits, so only the alignment is compared.
    EXPECT_EQ(col.fmt & LVCFMT_JUSTIFYMASK, LVCFMT_RIGHT);

    // Deleting a column moves the later sub-items left.
    EXPECT_TRUE(list.SetItemText(0, 2, "c2"));
    EXPECT_TRUE(list.DeleteColumn(1));
    EXPECT_EQ(header->GetItemCount(), 2);
    // The text was set in sub-item 2 and is found in sub-item 1 once column 1 is gone.
    EXPECT_EQ(std::string(list.GetItemText(0, 1).GetString()), "c2");
    EXPECT_FALSE(list.DeleteColumn(5));

    // A header divider drag changes the list's column.
    header->GetItemRect(0, &r);
    ::SendMessage(header->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(r.right, 5));
    ::SendMessage(header->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, Pt(r.right + 20, 5));
    ::SendMessage(header->m_hWnd, WM_LBUTTONUP, 0, Pt(r.right + 20, 5));
    // The drag started at the right edge of column 0 and went 20 pixels to the right: 100 + 20 =
    // 120.
    EXPECT_EQ(list.GetColumnWidth(0), 120);
}

namespace {
// A list that handles the clicks of its own header. The header is its child window, so the list
// gets the notification before its parent could, and taken counts how often.
class CHeaderTakingList : public CListCtrl {
public:
    int taken = 0;

protected:
    afx_msg void OnHeaderClick(NMHDR *, LRESULT *result)
    {
        ++taken;
        *result = 0;
    }
    DECLARE_MESSAGE_MAP()
};
// Both the ANSI and the wide notification code are mapped to the same handler, so it runs
// whichever of the two the header sends. The 0 is the header's control id.
BEGIN_MESSAGE_MAP(CHeaderTakingList, CListCtrl)
    ON_NOTIFY(HDN_ITEMCLICKA, 0, OnHeaderClick)
    ON_NOTIFY(HDN_ITEMCLICKW, 0, OnHeaderClick)
END_MESSAGE_MAP()
}  // namespace

TEST_F(ListViewFixture, HeaderClicksReachTheListsParent)
{
    Make();
    CHeaderCtrl *header = list.GetHeaderCtrl();
    CRect r;
    // A press and a release in the middle of column 1 make a click; near its edge they could catch
    // a divider instead.
    header->GetItemRect(1, &r);
    ::SendMessage(header->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(r.CenterPoint().x, 5));
    ::SendMessage(header->m_hWnd, WM_LBUTTONUP, 0, Pt(r.CenterPoint().x, 5));
    ASSERT_NE(parent.Last(LVN_COLUMNCLICK), nullptr);
    EXPECT_EQ(parent.Last(LVN_COLUMNCLICK)->sub, 1);
    ASSERT_NE(parent.Last(HDN_ITEMCLICK), nullptr);
    EXPECT_EQ(parent.Last(HDN_ITEMCLICK)->item, 1);
    // The parent sees the list's id and, below, the list's window as the sender, so it can map
    // header clicks by the id it gave the list.
    EXPECT_EQ(parent.Last(HDN_ITEMCLICK)->id, kList);
    ::SendMessage(header->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(r.CenterPoint().x, 5));
    ASSERT_NE(parent.Last(HDN_ITEMDBLCLICK), nullptr);
    EXPECT_EQ(parent.Last(HDN_ITEMDBLCLICK)->from, list.m_hWnd);
}

// Once the list's own message map has handled the header click, the parent must see neither that
// click nor the column click that would otherwise come with it.
TEST(ListViewHeaderTest, AListThatTakesHeaderClicksKeepsThemFromItsParent)
{
    CListParent parent;
    ASSERT_TRUE(parent.Make());
    CHeaderTakingList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 200, 100), &parent, 9));
    list.InsertColumn(0, "a", LVCFMT_LEFT, 80);
    CHeaderCtrl *header = list.GetHeaderCtrl();
    ::SendMessage(header->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, Pt(30, 5));
    ::SendMessage(header->m_hWnd, WM_LBUTTONUP, 0, Pt(30, 5));
    EXPECT_EQ(list.taken, 1);
    EXPECT_EQ(parent.Count(LVN_COLUMNCLICK), 0);
    EXPECT_EQ(parent.Count(HDN_ITEMCLICK), 0);
}

TEST_F(ListViewFixture, CustomDrawStagesFollowTheAnswers)
{
    Make();
    Fill(3);
    // The list and text backgrounds are both white, so the coloured cells stand out and a skipped
    // row has a known colour.
    list.SetBkColor(RGB(255, 255, 255));
    list.SetTextBkColor(RGB(255, 255, 255));
    // Prepaint only, without asking for more.
    parent.answers[CDDS_PREPAINT] = CDRF_NOTIFYPOSTPAINT;
    // Post-paint was requested because Paint waits for it. Without CDRF_NOTIFYITEMDRAW no item
    // stage may follow.
    Paint();
    EXPECT_EQ(std::count(parent.stages.begin(), parent.stages.end(), static_cast<DWORD>(CDDS_ITEMPREPAINT)), 0);

    // Items, then sub-items with a background colour of their own.
    parent.stages.clear();
    // Each level has to be asked for: the answer to the prepaint opens the item stages, and the
    // answer to an item opens its sub-item stages.
    parent.answers[CDDS_PREPAINT] = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
    parent.answers[CDDS_ITEMPREPAINT] = CDRF_NOTIFYSUBITEMDRAW;
    parent.subItemBack = RGB(183, 5, 5);
    parent.skipRow = 1;
    CRect c0;
    CRect c1;
    list.GetSubItemRect(0, 1, LVIR_BOUNDS, c0);
    list.GetSubItemRect(1, 1, LVIR_BOUNDS, c1);
    // The probes lie close to the upper left corner of column 1. This column is right-aligned and
    // holds the short texts "0" and "10", so the probes hit background and not letters.
    parent.probes = {POINT{c0.left + 3, c0.top + 2}, POINT{c1.left + 3, c1.top + 2}};
    Paint();
    EXPECT_EQ(parent.stages.front(), static_cast<DWORD>(CDDS_PREPAINT));
    EXPECT_EQ(parent.stages.back(), static_cast<DWORD>(CDDS_POSTPAINT));
    // The skipped row is counted too, because the skip is the answer to its item prepaint.
    EXPECT_EQ(std::count(parent.stages.begin(), parent.stages.end(), static_cast<DWORD>(CDDS_ITEMPREPAINT)), 3);
    // Rows 0 and 2 ask for their three sub-items; row 1 was skipped.
    EXPECT_EQ(
        std::count(parent.stages.begin(), parent.stages.end(), static_cast<DWORD>(CDDS_ITEMPREPAINT | CDDS_SUBITEM)),
        6);
    ASSERT_EQ(parent.probed.size(), 2u);
    EXPECT_EQ(parent.probed[0], RGB(183, 5, 5));
    // Row 1 got no sub-item stages, so the colour was never applied to it and the white background
    // remains.
    EXPECT_EQ(parent.probed[1], RGB(255, 255, 255));
}

TEST_F(ListViewFixture, ScrollingByMessagesAndPixels)
{
    Make();
    Fill(60);
    EXPECT_EQ(list.GetTopIndex(), 0);
    // LVM_SCROLL counts pixels and moves by whole rows.
    list.Scroll(CSize(0, 13));
    EXPECT_EQ(list.GetTopIndex(), 1);
    list.Scroll(CSize(0, -1));
    EXPECT_EQ(list.GetTopIndex(), 0);
    ::SendMessage(list.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0), 0);
    // Paging down from row 0 moves by exactly one page, so the top index equals the number of rows
    // on a page.
    const int page = list.GetCountPerPage();
    EXPECT_GT(page, 3);
    EXPECT_EQ(list.GetTopIndex(), page);
    ::SendMessage(list.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), 0);
    // The position in the high word is the number of the row to show at the top.
    EXPECT_EQ(list.GetTopIndex(), 20);
    ::SendMessage(list.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
    // At the end the last page is full: its first row is 60 - page and its last one 59.
    // EnsureVisible for row 59 stops at the same place below.
    EXPECT_EQ(list.GetTopIndex(), 60 - page);
    ::SendMessage(list.m_hWnd, WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.EnsureVisible(59, FALSE);
    EXPECT_EQ(list.GetTopIndex(), 60 - page);
    // Items above the top have rectangles above the item area.
    CRect r;
    list.GetItemRect(0, &r, LVIR_BOUNDS);
    EXPECT_LT(r.top, 0);
    // Horizontal scrolling moves the columns and the header together.
    list.SetColumnWidth(2, 400);
    // Widening column 2 makes the row 100 + 60 + 400 = 560 pixels wide, more than the 300 of the
    // list, so there is room to move by 50.
    list.Scroll(CSize(50, 0));
    list.GetItemRect(0, &r, LVIR_BOUNDS);
    // Unlike the vertical direction, which goes by rows, the columns move by the exact number of
    // pixels.
    EXPECT_EQ(r.left, -50);
}

TEST_F(ListViewFixture, SmallIconViewFlowsAcross)
{
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_SMALLICON, CRect(0, 0, 300, 200), &parent, kList));
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 4));
    list.SetImageList(&images, LVSIL_SMALL);
    for (int i = 0; i < 6; ++i)
        list.InsertItem(i, ("站点" + std::to_string(i)).c_str(), 0);
    CRect r0;
    CRect r1;
    list.GetItemRect(0, &r0, LVIR_BOUNDS);
    list.GetItemRect(1, &r1, LVIR_BOUNDS);
    // The second item stands beside the first one, not below it, and starts where that one ends.
    EXPECT_EQ(r1.top, r0.top);
    EXPECT_EQ(r1.left, r0.right);
    EXPECT_EQ(list.HitTest(r1.CenterPoint()), 1);
    EXPECT_EQ(list.GetImageList(LVSIL_SMALL)->GetSafeHandle(), images.GetSafeHandle());
    // Switching the view lays the items out again.
    list.ModifyStyle(LVS_TYPEMASK, LVS_REPORT);
    // The list was created without Make and has no columns, but the report view needs one to place
    // its rows.
    list.InsertColumn(0, "站点", LVCFMT_LEFT, 120);
    list.GetItemRect(1, &r1, LVIR_BOUNDS);
    list.GetItemRect(0, &r0, LVIR_BOUNDS);
    EXPECT_EQ(r1.top, r0.bottom);
}

// Uses a plain CWnd with the class name, as a dialog template creates its controls, and asks by
// message since there is no CListCtrl to call.
TEST(ListViewTemplateTest, DialogTemplatesMakeListsByClassName)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    CWnd wnd;
    ASSERT_TRUE(
        wnd.Create(WC_LISTVIEW, nullptr, WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 100, 80), &parent, 12));
    EXPECT_EQ(::SendMessage(wnd.m_hWnd, LVM_GETITEMCOUNT, 0, 0), 0);
    // The report view has its header window even before a column is inserted.
    EXPECT_NE(::SendMessage(wnd.m_hWnd, LVM_GETHEADER, 0, 0), 0);
    char name[32] = {};
    ::GetClassName(reinterpret_cast<HWND>(::SendMessage(wnd.m_hWnd, LVM_GETHEADER, 0, 0)), name, sizeof name);
    EXPECT_STREQ(name, WC_HEADER);
}

TEST_F(ListViewFixture, ListViewFillsColumnsTopToBottom)
{
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_LIST, CRect(0, 0, 300, 100), &parent, kList));
    list.InsertColumn(0, "请选择下载服务器", LVCFMT_LEFT, 300);
    // The list view shows only the first column, but the second still has to keep its texts, which
    // are read back at the end.
    list.InsertColumn(1, "", LVCFMT_LEFT, 300);
    for (int i = 0; i < 20; ++i) {
        list.InsertItem(i, ("服务器" + std::to_string(i)).c_str());
        list.SetItemText(i, 1, ("http://dl" + std::to_string(i) + ".example/").c_str());
    }
    // In this view the width applies to each column of items and not only to the first, so the
    // next one starts 120 pixels further on.
    list.SetColumnWidth(0, 120);
    CRect r0;
    CRect r1;
    list.GetItemRect(0, &r0, LVIR_BOUNDS);
    list.GetItemRect(1, &r1, LVIR_BOUNDS);
    EXPECT_EQ(r1.left, r0.left);
    EXPECT_EQ(r1.top, r0.bottom);
    // The first item of the second column: at the top, one column width on.
    int first = -1;
    CRect next;
    // Stops at the first item whose left edge differs. The rectangle of that item stays in next
    // for the checks below.
    for (int i = 1; i < 20 && first < 0; ++i) {
        list.GetItemRect(i, &next, LVIR_BOUNDS);
        if (next.left != r0.left)
            first = i;
    }
    ASSERT_GT(first, 1);
    // Only whole rows fit into a column: with a row height of 17, for example, 100 / 17 allows at
    // most 5 items before the next column begins.
    EXPECT_LE(first, 100 / r0.Height());
    EXPECT_EQ(next.left, r0.left + 120);
    EXPECT_EQ(next.top, r0.top);
    EXPECT_EQ(list.HitTest(next.CenterPoint()), first);
    EXPECT_EQ(std::string(list.GetItemText(7, 1).GetString()), "http://dl7.example/");
    list.SetSelectionMark(7);
    EXPECT_EQ(list.GetSelectionMark(), 7);
}
