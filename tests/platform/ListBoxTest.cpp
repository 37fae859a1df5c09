// List boxes: items, sorting by GBK bytes, searches, single and multiple
// selection by click and key (notifying) and by program (silent), geometry,
// owner-drawn items, template creation.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "ControlsTestSupport.h"
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"
#include "platform/DialogTemplate.h"

using namespace ctltest;

namespace {

constexpr UINT kList = 300;

// Shared setup for the list box tests: a parent that records the notifications it hears, and a
// list that each test creates through Make with its own style. The list is declared after the
// parent, so it is destroyed first.
struct ListBoxFixture : ::testing::Test {
    CNoteParent parent;
    CListBox list;
    void SetUp() override { ASSERT_TRUE(parent.Make()); }
    void Make(DWORD style, const CRect &rc = CRect(10, 10, 210, 110))
    {
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | style, rc, &parent, kList));
        // Whatever the creation itself sent is dropped, so that the counts start from zero.
        parent.heard.Clear();
    }
    std::vector<std::string> Items() { return ItemTexts(list, &CListBox::GetText); }
    // Client y of the middle of item i.
    int MidY(int i)
    {
        // Item rectangles are in client coordinates and move with scrolling, so the result holds
        // only until the top index or a height changes.
        RECT r{};
        EXPECT_EQ(list.GetItemRect(i, &r), 0);
        return (r.top + r.bottom) / 2;
    }
};

struct SortCase {
    const char *name;
    std::vector<std::string> added;
    std::vector<std::string> expected;
};
// Letters compare without case and ties keep the order of adding: b, A, a, B gives A, a, b, B.
// Digits compare as text, so "10" precedes "9". In GBK, "z" is 0x7A, "啊" 0xB0A1, "阿" 0xB0A2 and
// "中" 0xD6D0. In the last row the trail bytes 0x61 and 0x41 equal "a" and "A"; folding them as
// letters would make the two items equal and leave them in the order added.
const SortCase kSortCases[] = {
    {"ascii without case, equal keep order", {"b", "A", "a", "B"}, {"A", "a", "b", "B"}},
    {"prefix before longer", {"abc", "ab", "a"}, {"a", "ab", "abc"}},
    {"gbk byte order", {"中", "啊", "阿", "z"}, {"z", "啊", "阿", "中"}},
    {"digits and punctuation", {"9", "10", "_x", "1"}, {"1", "10", "9", "_x"}},
    {"trail bytes compared whole", {"\x81\x61", "\x81\x41"}, {"\x81\x41", "\x81\x61"}},
};

}  // namespace

class ListBoxSortTest : public ListBoxFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(ListBoxSortTest, SortedListOrdersByGbkBytes)
{
    const SortCase &c = GetParam();
    // With LBS_SORT, AddString picks the position itself, so adding the items is all that is
    // needed to sort them.
    Make(LBS_SORT | LBS_NOTIFY | WS_VSCROLL);
    for (const std::string &s : c.added)
        list.AddString(s.c_str());
    EXPECT_EQ(Items(), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ListBox, ListBoxSortTest, ::testing::ValuesIn(kSortCases));

TEST_F(ListBoxFixture, AddInsertDeleteFindAndData)
{
    Make(LBS_NOTIFY);
    EXPECT_EQ(list.AddString("房间一"), 0);
    EXPECT_EQ(list.AddString("Room2"), 1);
    EXPECT_EQ(list.InsertString(0, "大厅"), 0);
    // Index -1 appends, here as item 3. An index past the end, such as 7 in a list of four, is
    // refused and adds nothing.
    EXPECT_EQ(list.InsertString(-1, "room3"), 3);
    EXPECT_EQ(list.InsertString(7, "x"), LB_ERR);
    EXPECT_EQ(Items(), (std::vector<std::string>{"大厅", "房间一", "Room2", "room3"}));
    // Lengths count bytes, not characters: three GBK characters of two bytes each.
    EXPECT_EQ(list.GetTextLen(1), 6);
    EXPECT_EQ(list.GetTextLen(9), LB_ERR);
    // Searches match a prefix without case and begin after the given index. From 2 the next match
    // is 3; from 3 the search wraps round to 2. FindStringExact needs the whole text, so "房间"
    // alone doesn't match "房间一".
    EXPECT_EQ(list.FindString(-1, "ROOM"), 2);
    EXPECT_EQ(list.FindString(2, "room"), 3);
    EXPECT_EQ(list.FindString(3, "room"), 2);
    EXPECT_EQ(list.FindStringExact(-1, "ROOM3"), 3);
    EXPECT_EQ(list.FindStringExact(-1, "房间"), LB_ERR);
    EXPECT_EQ(list.FindString(-1, "房间"), 1);
    // The data belongs to the item, not the index: it moves from 1 to 2 when "top" goes in at the
    // front, and back to 1 when that is deleted.
    list.SetItemData(1, 0xABCD);
    list.InsertString(0, "top");
    EXPECT_EQ(list.GetItemData(2), 0xABCDu);
    // DeleteString returns how many items remain: 5 - 1 = 4.
    EXPECT_EQ(list.DeleteString(0), 4);
    EXPECT_EQ(list.GetItemData(1), 0xABCDu);
    EXPECT_EQ(list.SelectString(-1, "大"), 0);
    EXPECT_EQ(list.GetCurSel(), 0);
    // Selecting through SelectString is a program's own doing and stays silent.
    EXPECT_EQ(parent.Count(LBN_SELCHANGE), 0);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
}

namespace {

// A click or key on a list box of three items, item `selected` selected
// first by program, and the notifications it sends, in order. The focus a
// click gives the list reaches the parent where the window can take it.
struct ListBoxActionCase {
    const char *name;
    DWORD style;
    int selected;  // -1: none; the caret of a multiple-selection list
    UINT message;  // WM_LBUTTONDOWN, WM_LBUTTONDBLCLK or WM_KEYDOWN
    int target;    // the item clicked (-1: below the items), or the key
    Sequence expected;
};

// Found by the test framework through argument lookup, so that a failing case prints its name
// instead of raw bytes.
void PrintTo(const ListBoxActionCase &c, std::ostream *os) { *os << c.name; }

// In a single-selection list a click notifies even when the item was already selected, while a key
// notifies only if the selection moves. A double click there sends LBN_SELCHANGE before
// LBN_DBLCLK, but in an extended list only the latter. In a multiple-selection list the arrow
// moves just the caret and space toggles the item under it. Optional marks a focus notification
// that may or may not arrive.
const ListBoxActionCase kListBoxActions[] = {
    {"click selects", LBS_NOTIFY, -1, WM_LBUTTONDOWN, 2, {Optional(LBN_SETFOCUS), LBN_SELCHANGE}},
    {"click on the selected item", LBS_NOTIFY, 2, WM_LBUTTONDOWN, 2, {Optional(LBN_SETFOCUS), LBN_SELCHANGE}},
    {"click below the items", LBS_NOTIFY, 0, WM_LBUTTONDOWN, -1, {Optional(LBN_SETFOCUS)}},
    {"double click", LBS_NOTIFY, 0, WM_LBUTTONDBLCLK, 1, {Optional(LBN_SETFOCUS), LBN_SELCHANGE, LBN_DBLCLK}},
    {"double click in an extended list",
     LBS_NOTIFY | LBS_EXTENDEDSEL,
     0,
     WM_LBUTTONDBLCLK,
     1,
     {Optional(LBN_SETFOCUS), LBN_DBLCLK}},
    {"click without LBS_NOTIFY", 0, -1, WM_LBUTTONDOWN, 2, {}},
    {"down key", LBS_NOTIFY, 0, WM_KEYDOWN, VK_DOWN, {LBN_SELCHANGE}},
    {"home key on the first item", LBS_NOTIFY, 0, WM_KEYDOWN, VK_HOME, {}},
    {"down key in an extended list", LBS_NOTIFY | LBS_EXTENDEDSEL, -1, WM_KEYDOWN, VK_DOWN, {LBN_SELCHANGE}},
    {"down key in a multiple-selection list", LBS_NOTIFY | LBS_MULTIPLESEL, -1, WM_KEYDOWN, VK_DOWN, {}},
    {"space in a multiple-selection list", LBS_NOTIFY | LBS_MULTIPLESEL, 1, WM_KEYDOWN, VK_SPACE, {LBN_SELCHANGE}},
    {"space in a single-selection list", LBS_NOTIFY, 1, WM_KEYDOWN, VK_SPACE, {}},
};

}  // namespace

class ListBoxActionTest : public ListBoxFixture, public ::testing::WithParamInterface<ListBoxActionCase> {};

TEST_P(ListBoxActionTest, SendsItsNotificationsInOrder)
{
    const ListBoxActionCase &c = GetParam();
    Make(c.style);
    for (const char *s : {"一", "二", "三"})
        list.AddString(s);
    // SetCurSel fails on lists with multiple selection, so for those the starting item is given by
    // the caret and nothing is selected.
    if (c.selected >= 0 && (c.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)))
        list.SetCaretIndex(c.selected, FALSE);
    else if (c.selected >= 0)
        list.SetCurSel(c.selected);
    // Only what the action under test sends may remain in the record.
    parent.heard.Clear();
    // Keys carry a repeat count of 1. A click goes to the middle of its item, or for target -1 to
    // y = 95, which lies below the three items but inside the box of height 100.
    if (c.message == WM_KEYDOWN)
        ::SendMessage(list, WM_KEYDOWN, static_cast<WPARAM>(c.target), 1);
    else
        ::SendMessage(list, c.message, MK_LBUTTON, Pt(5, c.target >= 0 ? MidY(c.target) : 95));
    EXPECT_TRUE(parent.heard.Matches(c.expected)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(ListBox, ListBoxActionTest, ::testing::ValuesIn(kListBoxActions),
                         [](const ::testing::TestParamInfo<ListBoxActionCase> &info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores, so "down
                             // key" becomes "down_key". The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (char &ch : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

TEST_F(ListBoxFixture, ClicksAndKeysNotifyProgramSelectionDoesNot)
{
    Make(LBS_NOTIFY);
    for (const char *s : {"一", "二", "三"})
        list.AddString(s);
    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    // Clearing the selection with -1 returns LB_ERR although it works, as the next line confirms.
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(parent.Count(LBN_SELCHANGE), 0);

    EXPECT_TRUE(platform::test::ClickAt(list, 5, MidY(2)));
    EXPECT_EQ(list.GetCurSel(), 2);
    // The running total is 1 after the click on item 2, 2 after Up moves to item 1, and 3 after
    // the first Home moves to item 0; the second Home adds nothing.
    EXPECT_EQ(parent.Count(LBN_SELCHANGE, kList), 1);
    ::SendMessage(list, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(parent.Count(LBN_SELCHANGE, kList), 2);
    ::SendMessage(list, WM_KEYDOWN, VK_HOME, 1);
    ::SendMessage(list, WM_KEYDOWN, VK_HOME, 1);  // no change: no notification
    EXPECT_EQ(parent.Count(LBN_SELCHANGE, kList), 3);
    ::SendMessage(list, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(5, MidY(1)));
    EXPECT_EQ(parent.Count(LBN_DBLCLK, kList), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    // Below the last item: nothing.
    ::SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, 95));
    EXPECT_EQ(list.GetCurSel(), 1);
}

TEST_F(ListBoxFixture, WithoutLbsNotifyTheParentHearsNothing)
{
    // Without LBS_NOTIFY the click still selects the item, but no notification is sent.
    Make(0);
    list.AddString("a");
    list.AddString("b");
    EXPECT_TRUE(platform::test::ClickAt(list, 5, MidY(1)));
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(parent.Count(LBN_SELCHANGE), 0);
}

TEST_F(ListBoxFixture, MultipleSelectionTogglesAndCounts)
{
    Make(LBS_MULTIPLESEL | LBS_NOTIFY);
    for (const char *s : {"a", "b", "c", "d"})
        list.AddString(s);
    // SetCurSel is for single selection only; lists of this kind are changed through SetSel and
    // SelItemRange.
    EXPECT_EQ(list.SetCurSel(0), LB_ERR);
    EXPECT_EQ(list.SetSel(1), 0);
    EXPECT_EQ(list.SetSel(3), 0);
    EXPECT_EQ(list.GetSelCount(), 2);
    // The program selected 1 and 3. The click on 1 leaves just 3, and the click on 2 gives 2 and
    // 3.
    EXPECT_TRUE(platform::test::ClickAt(list, 5, MidY(1)));  // toggles off
    EXPECT_TRUE(platform::test::ClickAt(list, 5, MidY(2)));
    EXPECT_EQ(list.GetSel(1), 0);
    EXPECT_GT(list.GetSel(2), 0);
    int items[4] = {-1, -1, -1, -1};
    // Selected indices come back in ascending order, and never more of them than the given
    // capacity, as the call with room for one shows.
    EXPECT_EQ(list.GetSelItems(4, items), 2);
    EXPECT_EQ(items[0], 2);
    EXPECT_EQ(items[1], 3);
    EXPECT_EQ(list.GetSelItems(1, items), 1);
    // Just the two clicks were reported; both SetSel calls were silent.
    EXPECT_EQ(parent.Count(LBN_SELCHANGE), 2);
    // Index -1 addresses all the items at once.
    list.SetSel(-1, FALSE);
    EXPECT_EQ(list.GetSelCount(), 0);
    // Both ends of the range are included, so 0 to 2 selects three items.
    list.SelItemRange(TRUE, 0, 2);
    EXPECT_EQ(list.GetSelCount(), 3);

    CListBox single;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &parent, 2));
    // The multiple-selection calls are refused in turn by a single-selection list.
    EXPECT_EQ(single.GetSelCount(), LB_ERR);
    EXPECT_EQ(single.SetSel(0), LB_ERR);
}

TEST_F(ListBoxFixture, ExtendedSelectionWithControlAndShift)
{
    // The plain click on 1 sets the anchor, Shift on 3 extends to 1, 2 and 3, Control on 2 takes
    // that one out, and a plain click on 0 replaces everything with item 0.
    Make(LBS_EXTENDEDSEL | LBS_NOTIFY);
    for (const char *s : {"a", "b", "c", "d", "e"})
        list.AddString(s);
    ::SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, MidY(1)));
    ::SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Pt(5, MidY(3)));
    EXPECT_EQ(list.GetSelCount(), 3);
    ::SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, Pt(5, MidY(2)));
    EXPECT_EQ(list.GetSelCount(), 2);
    ::SendMessage(list, WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, MidY(0)));
    EXPECT_EQ(list.GetSelCount(), 1);
    EXPECT_GT(list.GetSel(0), 0);
}

TEST_F(ListBoxFixture, GeometryTopIndexAndHitTesting)
{
    // LBS_NOINTEGRALHEIGHT keeps the box at exactly 100 high instead of trimming it to whole rows,
    // so five rows of 20 fill it, as the figures below assume.
    Make(LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, CRect(0, 0, 150, 100));
    for (int i = 0; i < 20; ++i) {
        CString s;
        s.Format("项目%d", i);
        list.AddString(s);
    }
    EXPECT_EQ(list.SetItemHeight(0, 20), 0);
    EXPECT_EQ(list.GetItemHeight(0), 20);
    RECT r{};
    // Item 2 starts at 2 * 20 = 40 while the top index is 0.
    list.GetItemRect(2, &r);
    EXPECT_EQ(r.top, 40);
    EXPECT_EQ(r.bottom, 60);
    EXPECT_EQ(list.GetItemRect(20, &r), LB_ERR);
    EXPECT_EQ(list.SetTopIndex(5), 0);
    EXPECT_EQ(list.GetTopIndex(), 5);
    list.GetItemRect(5, &r);
    EXPECT_EQ(r.top, 0);
    // Items scrolled off the top still have a rectangle, at negative coordinates: (4 - 5) * 20 =
    // -20.
    list.GetItemRect(4, &r);
    EXPECT_EQ(r.top, -20);
    BOOL outside = TRUE;
    // y = 45 falls in the third visible row (45 / 20 = 2), and with item 5 at the top that is item
    // 7.
    EXPECT_EQ(list.ItemFromPoint(CPoint(5, 45), outside), 7u);
    EXPECT_FALSE(outside);
    // The top never goes past where the last page fills the box.
    list.SetTopIndex(19);
    // 20 items less the 5 that fit on a page give 15. An index that names no item, such as 25, is
    // an error and isn't clamped.
    EXPECT_EQ(list.GetTopIndex(), 15);
    EXPECT_EQ(list.SetTopIndex(25), LB_ERR);
    // Selecting below the page scrolls it into view.
    list.SetTopIndex(0);
    list.SetCurSel(12);
    EXPECT_LE(list.GetTopIndex(), 12);
    EXPECT_GE(list.GetTopIndex() + 5, 12);
    ::SendMessage(list, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
    // A negative delta scrolls down. Three rows on from a top of 8, where item 12 is the last one
    // visible, gives 11.
    EXPECT_EQ(list.GetTopIndex(), 11);
}

// ---- Owner draw -----------------------------------------------------------------

namespace {

class CMeasureParent : public CNoteParent {
public:
    std::vector<MEASUREITEMSTRUCT> measured;
    std::vector<DRAWITEMSTRUCT> drawn;

protected:
    afx_msg void OnMeasureItem(int, LPMEASUREITEMSTRUCT mis)
    {
        // The height follows from the item data, so each item's height shows that its own data
        // reached the parent: 5 gives 15 and 20 gives 30.
        mis->itemHeight = 10 + static_cast<UINT>(mis->itemData);
        // The structure is stored by value because the pointer is good only while the message is
        // being handled.
        measured.push_back(*mis);
    }
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT dis) { drawn.push_back(*dis); }
    DECLARE_MESSAGE_MAP()
};

// Without these entries the two handlers above would never be called.
BEGIN_MESSAGE_MAP(CMeasureParent, CNoteParent)
    ON_WM_MEASUREITEM()
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

class CSelfDrawList : public CListBox {
public:
    std::vector<DRAWITEMSTRUCT> drawn;
    // Counts how often the list is asked for a height; with fixed owner draw that must be once,
    // however many items are added.
    int measured = 0;
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override
    {
        ++measured;
        mis->itemHeight = 24;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(*dis); }
};

}  // namespace

TEST(ListOwnerDrawTest, VariableHeightsComeFromTheParentsMeasureItem)
{
    CMeasureParent parent;
    ASSERT_TRUE(parent.Make());
    CListBox list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWVARIABLE | LBS_NOTIFY, CRect(0, 0, 120, 200), &parent, 40));
    // Without LBS_HASSTRINGS the "string" is the item data.
    list.AddString(reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(5)));
    list.AddString(reinterpret_cast<LPCTSTR>(static_cast<std::uintptr_t>(20)));
    // A variable-height list asks about each item as it is added, so both answers are in before
    // anything is drawn.
    ASSERT_EQ(parent.measured.size(), 2u);
    EXPECT_EQ(parent.measured[1].itemID, 1u);
    EXPECT_EQ(parent.measured[1].CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(list.GetItemData(1), 20u);
    EXPECT_EQ(list.GetItemHeight(0), 15);
    EXPECT_EQ(list.GetItemHeight(1), 30);
    RECT r{};
    list.GetItemRect(1, &r);
    // Tops are the sum of the heights before them: item 1 starts at 15 and ends at 15 + 30 = 45.
    EXPECT_EQ(r.top, 15);
    EXPECT_EQ(r.bottom, 45);
    list.SetCurSel(1);
    list.UpdateWindow();
    // Painting may need messages to be processed, so the test pumps until both items have been
    // drawn or the wait runs out.
    ASSERT_TRUE(platform::test::PumpUntil([&]() { return parent.drawn.size() >= 2; }, 2000));
    // Looks at the last two records because earlier paints may have added others; item 0 comes
    // just before item 1 and must not carry the selected state.
    const DRAWITEMSTRUCT &d = parent.drawn[parent.drawn.size() - 1];
    EXPECT_EQ(d.itemID, 1u);
    EXPECT_EQ(d.itemData, 20u);
    EXPECT_EQ(d.rcItem.top, 15);
    EXPECT_EQ(d.rcItem.bottom, 45);
    EXPECT_NE(d.itemState & ODS_SELECTED, 0u);
    EXPECT_EQ(parent.drawn[parent.drawn.size() - 2].itemState & ODS_SELECTED, 0u);
}

TEST(ListOwnerDrawTest, FixedOwnerDrawIsHandedBackToTheList)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    CSelfDrawList list;
    ASSERT_TRUE(
        list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS, CRect(0, 0, 120, 100), &parent, 41));
    list.AddString("甲");
    list.AddString("乙");
    // This parent is given no measuring or drawing handler, so both requests come back to the
    // list's own overrides, and the answer of 24 applies to all the rows.
    EXPECT_EQ(list.GetItemHeight(0), 24);
    EXPECT_EQ(list.measured, 1);
    CString s;
    list.GetText(1, s);
    // LBS_HASSTRINGS makes the list keep the texts even though it draws the items itself.
    EXPECT_EQ(s, "乙");
    list.UpdateWindow();
    ASSERT_TRUE(platform::test::PumpUntil([&]() { return list.drawn.size() >= 2; }, 2000));
    // The second record is the second row, which starts one row height down.
    EXPECT_EQ(list.drawn[1].rcItem.top, 24);
    EXPECT_EQ(list.drawn[1].CtlID, 41u);
}

// ---- Template ---------------------------------------------------------------------

namespace {

class CListDialog : public CBindingDialog {
public:
    CListBox m_list;
    int selChanges = 0;

protected:
    // Ties m_list to the control that the template created, so the member and the raw handle reach
    // the same window.
    void DoDataExchange(CDataExchange *pDX) override { DDX_Control(pDX, kList, m_list); }
    afx_msg void OnSel() { ++selChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListDialog, CBindingDialog)
    ON_LBN_SELCHANGE(kList, OnSel)
END_MESSAGE_MAP()

}  // namespace

TEST(ListTemplateTest, TemplateListThroughHandleAndMember)
{
    CListDialog dlg;
    // LBS_STANDARD includes LBS_SORT and LBS_NOTIFY: the first puts the item added second in
    // front, the second lets the click reach OnSel.
    ASSERT_TRUE(dlg.CreateIndirect(
        DialogOf(9400, RECT{0, 0, 200, 200},
                 {{"ListBox", kList, RECT{10, 10, 190, 190}, "", WS_CHILD | WS_VISIBLE | LBS_STANDARD, 0}})));
    HWND h = ::GetDlgItem(dlg, kList);
    ::SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("乙"));
    ::SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("甲"));
    EXPECT_EQ(dlg.m_list.GetCount(), 2);
    CString first;
    dlg.m_list.GetText(0, first);
    EXPECT_EQ(first, "甲");  // 0xBCD7 before 0xD2D2
    RECT r{};
    dlg.m_list.GetItemRect(1, &r);
    // The target comes from the item's own rectangle, so the test doesn't depend on the dialog
    // font or the row height.
    EXPECT_TRUE(platform::test::ClickAt(h, 5, (r.top + r.bottom) / 2));
    EXPECT_EQ(dlg.m_list.GetCurSel(), 1);
    EXPECT_EQ(dlg.selChanges, 1);
    dlg.DestroyWindow();
}
