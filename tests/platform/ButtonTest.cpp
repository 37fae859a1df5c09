// Buttons: clicks reach the parent's map, check boxes and radio groups
// change state as the player clicks, owner-drawn buttons are drawn through
// WM_DRAWITEM (by the parent or, handed back, by the button's DrawItem).
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "mfc/DataExchange.h"
#include "mfc/Dialog.h"
#include "platform/DialogTemplate.h"
#include "win32/Gdi.h"

using namespace ctltest;

namespace {

constexpr UINT kOk = 200;

// Counts clicks and double clicks of kOk through its own message map, beside the base's record of
// notifications, which the tests read with Count.
class CClickParent : public CNoteParent {
public:
    int clicked = 0;
    int doubleClicked = 0;

protected:
    afx_msg void OnOkClicked() { ++clicked; }
    afx_msg void OnOkDouble() { ++doubleClicked; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CClickParent, CNoteParent)
    ON_BN_CLICKED(kOk, OnOkClicked)
    ON_BN_DOUBLECLICKED(kOk, OnOkDouble)
END_MESSAGE_MAP()

struct ButtonFixture : ::testing::Test {
    CClickParent parent;
    void SetUp() override { ASSERT_TRUE(parent.Make()); }
};

}  // namespace

// clicked is a running total: each way of clicking must raise it by exactly one, from 1 up to 5.
TEST_F(ButtonFixture, ClickReachesTheParentsHandler)
{
    CButton ok;
    ASSERT_TRUE(ok.Create("确定", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, kOk));
    ok.Click();
    EXPECT_EQ(parent.clicked, 1);
    ::SendMessage(ok, BM_CLICK, 0, 0);
    EXPECT_EQ(parent.clicked, 2);
    // Mouse press and release inside: a click; released outside: none.
    EXPECT_TRUE(platform::test::ClickAt(ok, 5, 5));
    EXPECT_EQ(parent.clicked, 3);
    ::SendMessage(ok, WM_LBUTTONDOWN, MK_LBUTTON, Pt(5, 5));
    // The button is 80 wide, so x = 200 lies outside. Dragging there clears the pushed state while
    // the mouse button is still down, and the release adds no click.
    EXPECT_NE(ok.GetState() & BST_PUSHED, 0u);
    ::SendMessage(ok, WM_MOUSEMOVE, MK_LBUTTON, Pt(200, 5));
    EXPECT_EQ(ok.GetState() & BST_PUSHED, 0u);
    ::SendMessage(ok, WM_LBUTTONUP, 0, Pt(200, 5));
    EXPECT_EQ(parent.clicked, 3);
    // Space key press and release.
    ::SendMessage(ok, WM_KEYDOWN, VK_SPACE, 1);
    ::SendMessage(ok, WM_KEYUP, VK_SPACE, 1);
    EXPECT_EQ(parent.clicked, 4);
    // A disabled button does not click.
    ok.EnableWindow(FALSE);
    ok.Click();
    EXPECT_EQ(parent.clicked, 4);
    EXPECT_EQ(parent.Count(BN_CLICKED, kOk), 4);
    ok.EnableWindow(TRUE);
    EXPECT_TRUE(platform::test::ClickControl(parent, kOk));
    EXPECT_EQ(parent.clicked, 5);
}

// The same four messages go to both buttons. Without BS_NOTIFY the double-click message counts as
// a second press, giving 2 clicks; with it, the result is 1 click and 1 double click.
TEST_F(ButtonFixture, DoubleClickNotifiesOnlyWhereWindowsDoes)
{
    CButton push;
    CButton notify;
    ASSERT_TRUE(push.Create("a", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 40), &parent, 300));
    ASSERT_TRUE(
        notify.Create("b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_NOTIFY, CRect(10, 50, 90, 80), &parent, kOk));
    for (CButton *b : {&push, &notify}) {
        ::SendMessage(*b, WM_LBUTTONDOWN, MK_LBUTTON, Pt(3, 3));
        ::SendMessage(*b, WM_LBUTTONUP, 0, Pt(3, 3));
        ::SendMessage(*b, WM_LBUTTONDBLCLK, MK_LBUTTON, Pt(3, 3));
        ::SendMessage(*b, WM_LBUTTONUP, 0, Pt(3, 3));
    }
    // A plain push button takes the second click as a click.
    EXPECT_EQ(parent.Count(BN_CLICKED, 300), 2);
    EXPECT_EQ(parent.Count(BN_DOUBLECLICKED, 300), 0);
    EXPECT_EQ(parent.Count(BN_CLICKED, kOk), 1);
    EXPECT_EQ(parent.doubleClicked, 1);
}

namespace {
// type is the button style; afterClicks holds the expected check state after each click in turn,
// starting from unchecked: 0 is unchecked, 1 checked, 2 indeterminate.
struct CheckCase {
    const char *name;
    DWORD type;
    std::vector<int> afterClicks;
};
// Auto styles change their own state; manual ones leave that to the program, so clicks keep them
// at 0. The auto three-state row runs from 0 through 1, 2, 0 and 1 in four clicks.
const CheckCase kCheckCases[] = {
    {"auto check box toggles", BS_AUTOCHECKBOX, {1, 0, 1}},
    {"auto three-state cycles", BS_AUTO3STATE, {1, 2, 0, 1}},
    {"manual check box stays", BS_CHECKBOX, {0, 0}},
    {"manual three-state stays", BS_3STATE, {0}},
    {"auto radio checks and stays", BS_AUTORADIOBUTTON, {1, 1}},
    {"manual radio stays", BS_RADIOBUTTON, {0}},
};
}  // namespace

class ButtonCheckTest : public ButtonFixture, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(ButtonCheckTest, ClicksChangeTheCheckState)
{
    const CheckCase &c = GetParam();
    CButton b;
    ASSERT_TRUE(b.Create("选项", WS_CHILD | WS_VISIBLE | c.type, CRect(10, 10, 120, 30), &parent, kOk));
    EXPECT_EQ(b.GetCheck(), BST_UNCHECKED);
    int clicks = 0;
    for (int expected : c.afterClicks) {
        b.Click();
        ++clicks;
        EXPECT_EQ(b.GetCheck(), expected) << c.name << " after click " << clicks;
    }
    // The parent hears of every click even where the state stays: the manual check box row gives 2
    // clicks with states {0, 0}.
    EXPECT_EQ(parent.Count(BN_CLICKED, kOk), clicks);
}

INSTANTIATE_TEST_SUITE_P(Button, ButtonCheckTest, ::testing::ValuesIn(kCheckCases));

TEST_F(ButtonFixture, SetCheckAndStateThroughMessages)
{
    CButton check;
    CButton three;
    CButton push;
    ASSERT_TRUE(check.Create("c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(0, 0, 50, 20), &parent, 1));
    ASSERT_TRUE(three.Create("t", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, CRect(0, 30, 50, 50), &parent, 2));
    ASSERT_TRUE(push.Create("p", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 60, 50, 80), &parent, 3));
    check.SetCheck(BST_CHECKED);
    EXPECT_EQ(::SendMessage(check, BM_GETCHECK, 0, 0), BST_CHECKED);
    ::SendMessage(three, BM_SETCHECK, BST_INDETERMINATE, 0);
    EXPECT_EQ(three.GetCheck(), BST_INDETERMINATE);
    // The low two bits of the state word hold the check state; BST_PUSHED is a separate bit above
    // them.
    EXPECT_EQ(three.GetState() & 3u, static_cast<UINT>(BST_INDETERMINATE));
    // A push button has no check state, so setting one is ignored and reads back 0.
    push.SetCheck(BST_CHECKED);
    EXPECT_EQ(push.GetCheck(), 0);
    EXPECT_EQ(parent.Count(BN_CLICKED), 0);  // setting a state is not a click
    push.SetState(TRUE);
    EXPECT_NE(push.GetState() & BST_PUSHED, 0u);
    push.SetState(FALSE);
    EXPECT_EQ(push.GetState() & BST_PUSHED, 0u);
    parent.CheckDlgButton(1, BST_UNCHECKED);
    EXPECT_EQ(parent.IsDlgButtonChecked(1), 0u);
}

TEST_F(ButtonFixture, SetButtonStyleChangesTheKind)
{
    CButton b;
    ASSERT_TRUE(b.Create("b", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_MULTILINE, CRect(0, 0, 60, 20), &parent, kOk));
    // SetButtonStyle changes only the kind: BS_MULTILINE, outside BS_TYPEMASK, must survive it.
    b.SetButtonStyle(BS_DEFPUSHBUTTON);
    EXPECT_EQ(b.GetButtonStyle() & BS_TYPEMASK, static_cast<UINT>(BS_DEFPUSHBUTTON));
    EXPECT_NE(b.GetStyle() & BS_MULTILINE, 0u);
    EXPECT_NE(::SendMessage(b, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON, 0);
    b.SetButtonStyle(BS_AUTOCHECKBOX);
    b.Click();
    EXPECT_EQ(b.GetCheck(), BST_CHECKED);
}

// WS_GROUP on buttons 0 and 3 gives the groups {0, 1, 2} and {3, 4}. Groups follow the order of
// creation, so the loop must create the buttons in sequence.
TEST_F(ButtonFixture, AutoRadioButtonsFormGroupsByWsGroup)
{
    CButton r[5];
    const DWORD base = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
    for (int i = 0; i < 5; ++i) {
        const DWORD group = (i == 0 || i == 3) ? WS_GROUP : 0;
        ASSERT_TRUE(r[i].Create("r", base | group, CRect(10, 10 + 25 * i, 120, 30 + 25 * i), &parent,
                                static_cast<UINT>(500 + i)));
    }
    CButton check;  // a check box inside the group is left alone
    ASSERT_TRUE(check.Create("c", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(200, 10, 260, 30), &parent, 600));
    check.SetCheck(BST_CHECKED);

    auto states = [&]() {
        std::vector<int> v;
        for (CButton &b : r)
            v.push_back(b.GetCheck());
        return v;
    };
    r[1].Click();
    EXPECT_EQ(states(), (std::vector<int>{0, 1, 0, 0, 0}));
    r[4].Click();
    EXPECT_EQ(states(), (std::vector<int>{0, 1, 0, 0, 1}));
    EXPECT_TRUE(platform::test::ClickAt(r[2], 3, 3));
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 1, 0, 1}));
    // r[3] opens the second group: checking it clears r[4] but leaves r[2] of the first group.
    r[3].Click();
    EXPECT_EQ(states(), (std::vector<int>{0, 0, 1, 1, 0}));
    EXPECT_EQ(check.GetCheck(), BST_CHECKED);
    // The range 500 to 502 covers the first group only, so the checked r[3] with id 503 is not
    // considered; r[2] gives 502.
    EXPECT_EQ(parent.GetCheckedRadioButton(500, 502), 502);
}

// ---- Owner draw -----------------------------------------------------------------

namespace {

// Notes each draw request that is handed back to the button, then fills the item with red.
class COwnerButton : public CButton {
public:
    std::vector<DRAWITEMSTRUCT> draws;
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        // The copy outlives the call, but its hDC does not: later checks may only compare the
        // handle, not draw with it.
        draws.push_back(*dis);
        HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
        ::FillRect(dis->hDC, &dis->rcItem, red);
        ::DeleteObject(red);
    }
};

// Takes WM_DRAWITEM itself and does not call the base, so the request is not passed on to the
// button.
class CDrawParent : public CNoteParent {
public:
    std::vector<DRAWITEMSTRUCT> draws;
    std::vector<int> ids;

protected:
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT dis)
    {
        ids.push_back(nIDCtl);
        draws.push_back(*dis);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawParent, CNoteParent)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

bool Drawn(const std::vector<DRAWITEMSTRUCT> &v, size_t n)
{
    // Painting runs through the message queue, so this pumps until at least n draws are in, and
    // gives false after 2 seconds. More than n is accepted because extra repaints may come.
    return platform::test::PumpUntil([&]() { return v.size() >= n; }, 2000);
}

}  // namespace

// CClickParent has no WM_DRAWITEM handler of its own, so the request is reflected to the button's
// DrawItem.
TEST_F(ButtonFixture, OwnerDrawnButtonIsHandedBackToDrawItem)
{
    COwnerButton b;
    ASSERT_TRUE(b.Create("画", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(20, 30, 120, 60), &parent, kOk));
    b.UpdateWindow();
    ASSERT_TRUE(Drawn(b.draws, 1));
    // Copied by value, because later draws can make the vector move its elements.
    const DRAWITEMSTRUCT first = b.draws.back();
    EXPECT_EQ(first.CtlType, static_cast<UINT>(ODT_BUTTON));
    EXPECT_EQ(first.CtlID, kOk);
    EXPECT_EQ(first.itemAction, static_cast<UINT>(ODA_DRAWENTIRE));
    EXPECT_EQ(first.hwndItem, b.GetSafeHwnd());
    EXPECT_NE(first.hDC, nullptr);
    // rcItem is in the button's own client coordinates: {20, 30, 120, 60} in the parent becomes
    // {0, 0, 100, 30}.
    EXPECT_EQ(first.rcItem.left, 0);
    EXPECT_EQ(first.rcItem.top, 0);
    EXPECT_EQ(first.rcItem.right, 100);
    EXPECT_EQ(first.rcItem.bottom, 30);
    EXPECT_EQ(first.itemState & ODS_SELECTED, 0u);

    // Waiting for one draw beyond the present count makes sure the state checked is from a new
    // repaint, not from the first.
    const size_t before = b.draws.size();
    b.SetState(TRUE);
    ASSERT_TRUE(Drawn(b.draws, before + 1));
    EXPECT_NE(b.draws.back().itemState & ODS_SELECTED, 0u);
    b.SetState(FALSE);
    const size_t before2 = b.draws.size();
    b.EnableWindow(FALSE);
    b.Invalidate();
    ASSERT_TRUE(Drawn(b.draws, before2 + 1));
    EXPECT_NE(b.draws.back().itemState & ODS_DISABLED, 0u);

    // Owner-drawn buttons still click.
    b.EnableWindow(TRUE);
    b.Click();
    EXPECT_EQ(parent.clicked, 1);
}

TEST(ButtonOwnerDrawTest, ParentWithOnDrawItemDrawsInstead)
{
    CDrawParent parent;
    ASSERT_TRUE(parent.Make());
    COwnerButton b;
    ASSERT_TRUE(b.Create("x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), &parent, 77));
    b.UpdateWindow();
    ASSERT_TRUE(Drawn(parent.draws, 1));
    EXPECT_EQ(parent.ids.back(), 77);
    EXPECT_EQ(parent.draws.back().hwndItem, b.GetSafeHwnd());
    EXPECT_EQ(parent.draws.back().rcItem.right, 40);
    // A draw the parent has handled must not reach DrawItem as well.
    EXPECT_TRUE(b.draws.empty());
}

namespace {

// DoDataExchange attaches the two members to controls that the template has already created.
class CButtonDialog : public CBindingDialog {
public:
    COwnerButton m_owner;
    CButton m_check;

protected:
    void DoDataExchange(CDataExchange *pDX) override
    {
        DDX_Control(pDX, 11, m_owner);
        DDX_Control(pDX, 12, m_check);
    }
};

}  // namespace

TEST(ButtonTemplateTest, TemplateButtonsWorkAfterSubclassing)
{
    CButtonDialog dlg;
    // Window class names ignore case, so "Button" and "button" both name the button class.
    ASSERT_TRUE(dlg.CreateIndirect(
        DialogOf(9200, RECT{0, 0, 300, 120},
                 {{"Button", 11, RECT{10, 10, 110, 40}, "取消下载", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0},
                  {"button", 12, RECT{10, 50, 110, 70}, "取消下载", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 0}})));
    ASSERT_NE(dlg.m_owner.GetSafeHwnd(), nullptr);
    dlg.m_owner.UpdateWindow();
    ASSERT_TRUE(Drawn(dlg.m_owner.draws, 1));
    EXPECT_EQ(dlg.m_owner.draws.back().CtlID, 11u);
    // The right edge is 110 - 10 = 100, so the template's rectangle is used unscaled.
    EXPECT_EQ(dlg.m_owner.draws.back().rcItem.right, 100);

    EXPECT_TRUE(platform::test::ClickControl(dlg, 12));
    EXPECT_EQ(dlg.m_check.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dlg.IsDlgButtonChecked(12), 1u);
    dlg.DestroyWindow();
}
