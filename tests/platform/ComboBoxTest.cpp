// Combo boxes: items, sorting by GBK bytes, searches, item data, the edit
// part counted in bytes, and notifications only for the player's choices.
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"
#include "platform/DialogTemplate.h"

using namespace ctltest;

namespace {

// Drives combo boxes through their class methods and through raw window messages, then compares
// the box's state with the notifications its recording parent heard. The fixture makes a fresh
// parent for each test, and Make adds a box in the wanted style and empties the record. Later
// tests derive their own boxes to see reflected notifications and owner drawing. Texts are GBK, so
// lengths and selections count bytes, two for a Chinese character.
constexpr UINT kCombo = 19062;

// The parent is declared before the combo so that it is destroyed after it.
struct ComboFixture : ::testing::Test {
    CNoteParent parent;
    CComboBox combo;
    void SetUp() override { ASSERT_TRUE(parent.Make()); }
    void Make(DWORD style)
    {
        ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | style, CRect(10, 10, 200, 200), &parent, kCombo));
        // Drops whatever was heard while the box was created, so that counts in a test start from
        // zero.
        parent.heard.Clear();
    }
    // GetLBText also has a form that fills a char buffer; the parameter type of ItemTexts picks
    // the CString one.
    std::vector<std::string> Items() { return ItemTexts(combo, &CComboBox::GetLBText); }
};

// One search and the index it should give. The search begins at the item after startAfter and
// comes back round to the top, so -1 starts at item 0. From 4, "app" passes items 5 and 6 and
// finds "Apple" at 0.
struct FindCase {
    const char *name;
    bool exact;
    int startAfter;
    const char *text;
    int expected;
};

// Items: 0 "Apple", 1 "banana", 2 "中国", 3 "中文", 4 "apple pie", 5 "\x81\x41", 6 "\x81\x61"
const FindCase kFindCases[] = {
    {"prefix without case", false, -1, "APP", 0},
    {"prefix after start", false, 0, "app", 4},
    {"search wraps around", false, 4, "app", 0},
    {"chinese prefix", false, -1, "中", 2},
    {"chinese prefix after start", false, 2, "中", 3},
    {"half a character matches nothing", false, -1, "\xD6", CB_ERR},
    {"exact without case", true, -1, "apple", 0},
    {"exact needs the whole text", true, -1, "中", CB_ERR},
    {"exact chinese", true, -1, "中文", 3},
    {"trail byte letters keep their case", true, -1, "\x81\x61", 6},
    {"trail byte letters keep their case 2", true, -1, "\x81\x41", 5},
    {"missing", false, -1, "zzz", CB_ERR},
    {"empty prefix matches the next item", false, 1, "", 2},
};

}  // namespace

class ComboFindTest : public ComboFixture, public ::testing::WithParamInterface<FindCase> {};

TEST_P(ComboFindTest, FindsLikeTheListDoes)
{
    const FindCase &c = GetParam();
    Make(CBS_DROPDOWNLIST);
    for (const char *s : {"Apple", "banana", "中国", "中文", "apple pie", "\x81\x41", "\x81\x61"})
        combo.AddString(s);
    // ASCII letters match in either case, but a trail byte that looks like a letter does not: 0x81
    // 0x41 and 0x81 0x61 are two characters, found at 5 and 6. A lone lead byte 0xD6 must not
    // match the first half of "中".
    const int got = c.exact ? combo.FindStringExact(c.startAfter, c.text) : combo.FindString(c.startAfter, c.text);
    EXPECT_EQ(got, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Combo, ComboFindTest, ::testing::ValuesIn(kFindCases));

TEST_F(ComboFixture, AddInsertDeleteAndItemData)
{
    Make(CBS_DROPDOWNLIST);
    EXPECT_EQ(combo.AddString("一"), 0);
    EXPECT_EQ(combo.AddString("三"), 1);
    EXPECT_EQ(combo.InsertString(1, "二"), 1);
    // Index -1 appends, here at 3. An index past the end, such as 9 with four items, is refused
    // and not moved to the end.
    EXPECT_EQ(combo.InsertString(-1, "四"), 3);
    EXPECT_EQ(combo.InsertString(9, "x"), CB_ERR);
    EXPECT_EQ(Items(), (std::vector<std::string>{"一", "二", "三", "四"}));
    int payload = 5;
    EXPECT_EQ(combo.SetItemData(0, 111), 0);
    EXPECT_EQ(combo.SetItemDataPtr(2, &payload), 0);
    // Inserting at the front moves every item down by one, and the data must move along: 111 goes
    // from index 0 to 1, the pointer from 2 to 3.
    combo.InsertString(0, "零");
    EXPECT_EQ(combo.GetItemData(1), 111u);
    EXPECT_EQ(combo.GetItemDataPtr(3), &payload);
    // The result is unsigned and may be wider than an int, so it is narrowed before it is compared
    // with the negative CB_ERR.
    EXPECT_EQ(static_cast<int>(combo.GetItemData(7)), CB_ERR);
    // Item 1 is now "一", one character but two bytes.
    EXPECT_EQ(combo.GetLBTextLen(1), 2);
    char buf[8] = {};
    EXPECT_EQ(combo.GetLBText(4, buf), 2);
    EXPECT_STREQ(buf, "四");
    EXPECT_EQ(combo.GetLBText(9, buf), CB_ERR);
    // Returns how many items are left. With four remaining, index 4 is past the end on the next
    // line.
    EXPECT_EQ(combo.DeleteString(0), 4);
    EXPECT_EQ(combo.DeleteString(4), CB_ERR);
    EXPECT_EQ(combo.GetItemData(0), 111u);
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(parent.Count(CBN_SELCHANGE), 0);
}

TEST_F(ComboFixture, SortedBoxOrdersByGbkBytesAsciiWithoutCase)
{
    Make(CBS_DROPDOWNLIST | CBS_SORT);
    for (const char *s : {"b", "中", "B1", "a", "啊", "A"})
        combo.AddString(s);
    // "a" and "A" compare equal and stay in the order they were added. "b" comes before "B1"
    // because it is shorter, and double-byte characters follow ASCII by their bytes.
    EXPECT_EQ(Items(), (std::vector<std::string>{"a", "A", "b", "B1", "啊", "中"}));
    // InsertString keeps the place it is given.
    EXPECT_EQ(combo.InsertString(0, "zz"), 0);
    EXPECT_EQ(Items().front(), "zz");
    // With "zz" at 0, "啊" stands at 5, so the new item lands at 6 and pushes "中" to 7.
    EXPECT_EQ(combo.AddString("阿"), 6);  // 0xB0A2 sorts right after 0xB0A1
}

TEST_F(ComboFixture, ProgramSelectionIsSilentKeyboardSelectionNotifies)
{
    Make(CBS_DROPDOWNLIST);
    for (const char *s : {"甲", "乙", "丙"})
        combo.AddString(s);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(TextOf(combo), "乙");
    EXPECT_EQ(combo.SelectString(-1, "丙"), 2);
    EXPECT_EQ(combo.GetCurSel(), 2);
    // An index out of range reports an error and also clears the selection, so the text becomes
    // empty.
    EXPECT_EQ(combo.SetCurSel(5), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);
    EXPECT_EQ(TextOf(combo), "");
    EXPECT_EQ(parent.Count(CBN_SELCHANGE), 0);
    // Starts from a known item, so that the Down key below has somewhere to go: 0 to 1.
    combo.SetCurSel(0);
    ::SendMessage(combo, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(combo.GetCurSel(), 1);
    EXPECT_EQ(parent.Count(CBN_SELCHANGE, kCombo), 1);
    ::SendMessage(combo, WM_KEYDOWN, VK_END, 1);
    ::SendMessage(combo, WM_KEYDOWN, VK_DOWN, 1);  // already at the end: no change
    EXPECT_EQ(combo.GetCurSel(), 2);
    // Down and End each changed the selection; the Down at the last item did not and adds no third
    // notification.
    EXPECT_EQ(parent.Count(CBN_SELCHANGE, kCombo), 2);
    // WM_SETTEXT on a drop-down list selects the matching item.
    EXPECT_EQ(::SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("甲")), TRUE);
    EXPECT_EQ(combo.GetCurSel(), 0);
    // Text that no item has is refused, since a drop-down list can only show one of its items.
    EXPECT_EQ(::SendMessage(combo, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("丁")), CB_ERR);
}

TEST_F(ComboFixture, EditPartSelectionAndLimitCountBytes)
{
    Make(CBS_DROPDOWN | CBS_AUTOHSCROLL);
    combo.AddString("用户一");
    combo.SetWindowText("中文ab");
    EXPECT_EQ(TextOf(combo), "中文ab");
    // The text is six bytes, two each for "中" and "文" and one each for "a" and "b". Bytes 2 up to
    // 5, the end not included, are "文a".
    EXPECT_TRUE(combo.SetEditSel(2, 5));
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(MAKELONG(2, 5)));
    DWORD s = 0;
    DWORD e = 0;
    ::SendMessage(combo, CB_GETEDITSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
    EXPECT_EQ(s, 2u);
    EXPECT_EQ(e, 5u);
    // An end of -1 stands for the end of the text, so the selection reads back as 0 to 6.
    combo.SetEditSel(0, -1);
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(MAKELONG(0, 6)));
    EXPECT_TRUE(combo.LimitText(32));
    // Choosing an item by program puts its text into the edit part.
    combo.SetCurSel(0);
    EXPECT_EQ(TextOf(combo), "用户一");
    // Neither setting the text nor choosing an item from the program counts as an edit by the
    // player.
    EXPECT_EQ(parent.Count(CBN_EDITCHANGE), 0);

    // A drop-down list has no edit part, so the calls that address one report an error.
    CComboBox list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100), &parent, 2));
    EXPECT_EQ(static_cast<int>(list.GetEditSel()), CB_ERR);
    EXPECT_EQ(list.LimitText(5), CB_ERR);
}

TEST_F(ComboFixture, DropDownAndCloseNotify)
{
    Make(CBS_DROPDOWNLIST);
    combo.AddString("一");
    combo.ShowDropDown(TRUE);
    EXPECT_TRUE(combo.GetDroppedState());
    EXPECT_EQ(parent.Count(CBN_DROPDOWN, kCombo), 1);
    combo.ShowDropDown(FALSE);
    EXPECT_FALSE(combo.GetDroppedState());
    // The close notification may come later through the message queue, so messages are pumped for
    // up to two seconds.
    EXPECT_TRUE(platform::test::PumpUntil([&]() { return parent.Count(CBN_CLOSEUP) == 1; }, 2000));
    // Closed without a choice, which counts as a cancel and leaves the selection alone.
    EXPECT_EQ(parent.Count(CBN_SELENDCANCEL, kCombo), 1);
    EXPECT_EQ(parent.Count(CBN_SELCHANGE), 0);
}

TEST_F(ComboFixture, ItemHeights)
{
    Make(CBS_DROPDOWNLIST);
    EXPECT_EQ(combo.SetItemHeight(0, 22), CB_OKAY);
    EXPECT_EQ(combo.GetItemHeight(0), 22);
    EXPECT_EQ(combo.SetItemHeight(0, 0), CB_ERR);
    // Index -1 addresses the selection field, whose height is kept apart from that of the list
    // items set above.
    EXPECT_EQ(combo.SetItemHeight(-1, 18), CB_OKAY);
    EXPECT_EQ(combo.GetItemHeight(-1), 18);
}

// ---- Template, subclassing and reflection ---------------------------------------

namespace {

// Counts the selection changes that come back to the box from its parent. A reflected handler of
// this kind uses up the notification, so the parent's own map entry is not reached.
class CReflectCombo : public CComboBox {
public:
    int selChanges = 0;
    int focusReflected = 0;

protected:
    afx_msg void OnSelChange() { ++selChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectCombo, CComboBox)
    ON_CONTROL_REFLECT(CBN_SELCHANGE, OnSelChange)
END_MESSAGE_MAP()

class CComboDialog : public CBindingDialog {
public:
    CReflectCombo m_combo;
    int parentSelChanges = 0;

protected:
    // Attaches m_combo to the template's control. CBindingDialog runs this while the dialog
    // starts, so the member is usable once CreateIndirect returns.
    void DoDataExchange(CDataExchange *pDX) override { DDX_Control(pDX, kCombo, m_combo); }
    // Stays at zero as long as the box takes the notification first.
    afx_msg void OnParentSel() { ++parentSelChanges; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CComboDialog, CBindingDialog)
    ON_CBN_SELCHANGE(kCombo, OnParentSel)
END_MESSAGE_MAP()

}  // namespace

TEST(ComboTemplateTest, TemplateComboReflectsToItsSubclass)
{
    CComboDialog dlg;
    ASSERT_TRUE(
        dlg.CreateIndirect(DialogOf(19043, RECT{0, 0, 250, 150},
                                    {{"ComboBox", kCombo, RECT{70, 71, 177, 200}, "",
                                      WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 0}})));
    ASSERT_NE(dlg.m_combo.GetSafeHwnd(), nullptr);
    for (const char *s : {"player1", "玩家二"})
        dlg.m_combo.AddString(s);
    // Messages go to the plain window handle, which shows that the member and the template's
    // control are one window.
    HWND h = ::GetDlgItem(dlg, kCombo);
    EXPECT_EQ(::SendMessage(h, CB_GETCOUNT, 0, 0), 2);
    ::SendMessage(h, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(dlg.m_combo.GetCurSel(), 0);
    // The selection made by message is silent; only the key press below is reflected.
    EXPECT_EQ(dlg.m_combo.selChanges, 0);
    ::SendMessage(h, WM_KEYDOWN, VK_DOWN, 1);
    EXPECT_EQ(dlg.m_combo.selChanges, 1);
    EXPECT_EQ(dlg.parentSelChanges, 0);  // taken by the reflection entry
    EXPECT_EQ(TextOf(h), "玩家二");
    dlg.DestroyWindow();
}

namespace {

// Remembers the edit selection on a mouse release and puts it back when the
// box gets the focus (reflected CBN_SETFOCUS).
class CRememberCombo : public CComboBox {
public:
    // Start in the low word and end in the high word, as GetEditSel packs them: 2 to 6 is
    // 0x00060002.
    DWORD remembered = 0;

protected:
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point)
    {
        // Read before the base class handles the release, so that its handling can't change what
        // is remembered.
        remembered = GetEditSel();
        CComboBox::OnLButtonUp(nFlags, point);
    }
    afx_msg void OnSetFocusReflect() { SetEditSel(LOWORD(remembered), HIWORD(remembered)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRememberCombo, CComboBox)
    ON_WM_LBUTTONUP()
    ON_CONTROL_REFLECT(CBN_SETFOCUS, OnSetFocusReflect)
END_MESSAGE_MAP()

}  // namespace

TEST(ComboReflectTest, EditSelectionRestoredOnReflectedSetFocus)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    CRememberCombo combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(0, 0, 150, 120), &parent, 9));
    combo.SetWindowText("快捷短语");
    // Bytes 2 to 6 are the two middle characters, "捷短".
    combo.SetEditSel(2, 6);
    ::SendMessage(combo, WM_LBUTTONUP, 0, Pt(3, 3));
    EXPECT_EQ(combo.remembered, static_cast<DWORD>(MAKELONG(2, 6)));
    // Clears the selection, so that 2 to 6 can only come back through the reflected focus handler.
    combo.SetEditSel(0, 0);
    ::SendMessage(combo, WM_SETFOCUS, 0, 0);
    EXPECT_EQ(combo.GetEditSel(), static_cast<DWORD>(MAKELONG(2, 6)));
    ::SendMessage(combo, WM_KILLFOCUS, 0, 0);
    // The box has no entry for losing the focus, so that notification reaches the parent.
    EXPECT_EQ(parent.Count(CBN_KILLFOCUS, 9), 1);
}

namespace {

class CDrawCombo : public CComboBox {
public:
    std::vector<DRAWITEMSTRUCT> drawn;
    // Keeps a copy, because the structure is only valid during the call. Its device context must
    // not be used afterwards.
    void DrawItem(LPDRAWITEMSTRUCT dis) override { drawn.push_back(*dis); }
    void MeasureItem(LPMEASUREITEMSTRUCT mis) override { mis->itemHeight = 20; }
};

}  // namespace

TEST(ComboOwnerDrawTest, SelectionFieldIsDrawnByTheOwner)
{
    CNoteParent parent;
    ASSERT_TRUE(parent.Make());
    CDrawCombo combo;
    // With CBS_HASSTRINGS the box stores the text itself, which leaves the item data free for the
    // 77 set below.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                             CRect(0, 0, 150, 120), &parent, 12));
    combo.AddString("表情");
    combo.SetItemData(0, 77);
    combo.SetCurSel(0);
    combo.UpdateWindow();
    // Painting may need messages to be handled first; waiting for an entry also makes back() valid
    // below.
    ASSERT_TRUE(platform::test::PumpUntil([&]() { return !combo.drawn.empty(); }, 2000));
    const DRAWITEMSTRUCT &d = combo.drawn.back();
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_COMBOBOX));
    EXPECT_EQ(d.itemID, 0u);
    EXPECT_EQ(d.itemData, 77u);
    // Tells a draw of the selection field from a draw of the same item in the open list.
    EXPECT_NE(d.itemState & ODS_COMBOBOXEDIT, 0u);
    EXPECT_EQ(d.hwndItem, combo.GetSafeHwnd());
}
