// Progress bar: range, position clamping, steps, colours, template creation.
#include <gtest/gtest.h>

#include "ControlsTestSupport.h"
#include "mfc/Dialog.h"
#include "platform/DialogTemplate.h"

using namespace ctltest;

namespace {

// Both ends of the range are valid positions. expected is set moved to the nearer end when it
// falls outside: with 0 to 100, -5 becomes 0 and 250 becomes 100.
struct PosCase {
    const char *name;
    int lo;
    int hi;
    int set;
    int expected;
};
// The limit of 1000000 does not fit in 16 bits, so the test uses SetRange32: PBM_SETRANGE packs
// both limits into the two words of one parameter.
const PosCase kPosCases[] = {
    {"inside", 0, 100, 40, 40},           {"below", 0, 100, -5, 0},
    {"above", 0, 100, 250, 100},          {"at top", 0, 100, 100, 100},
    {"negative range", -50, -10, 0, -10}, {"large range", 0, 1000000, 999999, 999999},
};

// bar is declared after parent and so is destroyed before it. A failed assertion in SetUp keeps
// the test body from running on a missing window.
struct ProgressFixture : ::testing::Test {
    CNoteParent parent;
    CProgressCtrl bar;
    void SetUp() override
    {
        ASSERT_TRUE(parent.Make());
        ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 19017));
    }
};

}  // namespace

class ProgressPosTest : public ProgressFixture, public ::testing::WithParamInterface<PosCase> {};

TEST_P(ProgressPosTest, PositionStaysInsideTheRange)
{
    const PosCase &c = GetParam();
    bar.SetRange32(c.lo, c.hi);
    bar.SetPos(c.set);
    EXPECT_EQ(bar.GetPos(), c.expected) << c.name;
    // The message must report the same position as the member function, since callers use either.
    EXPECT_EQ(::SendMessage(bar, PBM_GETPOS, 0, 0), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Progress, ProgressPosTest, ::testing::ValuesIn(kPosCases));

TEST_F(ProgressFixture, DefaultsAndPreviousValues)
{
    int lo = -1;
    int hi = -1;
    bar.GetRange(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(bar.GetPos(), 0);
    // SetPos and OffsetPos return the position before the change: 30 + 25 gives 55 but returns 30,
    // and 55 + 100 is held at 100.
    EXPECT_EQ(bar.SetPos(30), 0);
    EXPECT_EQ(bar.OffsetPos(25), 30);
    EXPECT_EQ(bar.GetPos(), 55);
    EXPECT_EQ(bar.OffsetPos(100), 55);
    EXPECT_EQ(bar.GetPos(), 100);
    EXPECT_EQ(bar.SetStep(20), 10);
    // Narrowing the range pulls the position in.
    bar.SetRange(0, 50);
    EXPECT_EQ(bar.GetPos(), 50);
    // The old range comes back packed, low limit in the low word and high limit in the high word.
    EXPECT_EQ(::SendMessage(bar, PBM_SETRANGE, 0, MAKELPARAM(10, 20)), MAKELONG(0, 50));
    // With no PBRANGE, wParam picks the limit returned: TRUE the low one, FALSE the high one.
    EXPECT_EQ(::SendMessage(bar, PBM_GETRANGE, TRUE, 0), 10);
    EXPECT_EQ(::SendMessage(bar, PBM_GETRANGE, FALSE, 0), 20);
    PBRANGE r{};
    ::SendMessage(bar, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.iLow, 10);
    EXPECT_EQ(r.iHigh, 20);
    EXPECT_EQ(bar.SetBarColor(RGB(1, 2, 3)), static_cast<COLORREF>(CLR_DEFAULT));
    EXPECT_EQ(bar.SetBarColor(RGB(4, 5, 6)), RGB(1, 2, 3));
    EXPECT_EQ(bar.SetBkColor(RGB(7, 8, 9)), static_cast<COLORREF>(CLR_DEFAULT));
}

TEST_F(ProgressFixture, StepItStartsOverPastTheEnd)
{
    bar.SetRange32(0, 100);
    bar.SetStep(30);
    std::vector<int> seen;
    for (int i = 0; i < 5; ++i) {
        bar.StepIt();
        seen.push_back(bar.GetPos());
    }
    // The overshoot carries over: 90 + 30 is 120, which is 20 past the end, so the bar restarts at
    // 20 and not at 0.
    EXPECT_EQ(seen, (std::vector<int>{30, 60, 90, 20, 50}));
    EXPECT_EQ(::SendMessage(bar, PBM_STEPIT, 0, 0), 50);
    bar.SetPos(70);
    bar.SetStep(30);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 100);  // landing on the end exactly stays there
}

TEST_F(ProgressFixture, EmptyRangeKeepsThePositionAtItsEnd)
{
    // Equal limits leave no length to wrap a step by, so stepping must not move the position.
    bar.SetRange32(5, 5);
    bar.SetPos(9);
    EXPECT_EQ(bar.GetPos(), 5);
    bar.StepIt();
    EXPECT_EQ(bar.GetPos(), 5);
    bar.UpdateWindow();  // paints an empty bar, no division by zero
}

TEST(ProgressTemplateTest, MadeFromTemplateByClassName)
{
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(
        DialogOf(19012, RECT{0, 0, 300, 100},
                 {{"msctls_progress32", 19017, RECT{10, 10, 290, 30}, "", WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 0}})));
    HWND h = ::GetDlgItem(dlg, 19017);
    ASSERT_NE(h, nullptr);
    ::SendMessage(h, PBM_SETPOS, 42, 0);
    CProgressCtrl member;
    ASSERT_TRUE(member.SubclassWindow(h));
    // The position was set before member was attached, so it has to live with the window and not
    // with the C++ object.
    EXPECT_EQ(member.GetPos(), 42);
    member.SetPos(101);
    EXPECT_EQ(::SendMessage(h, PBM_GETPOS, 0, 0), 100);
    // Detach while the window still exists, because the dialog destroys its children.
    member.UnsubclassWindow();
    dlg.DestroyWindow();
}
