// A button's tool tip shows after the mouse rests on it and hides on leave
// and on a press.
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>

#include "Ostrel/CZDialog.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZWndButton.h"
#include "platform/DialogTemplate.h"
#include "platform/TestHooks.h"
#include "platform/ToolTip.h"

#include <string>

namespace {
// Each test runs as its own process in the same folder: the picture is per process.
const char *TipPicture()
{
    static const std::string name = "engine_tip_btn_" + std::to_string(getpid()) + ".png";
    return name.c_str();
}
}  // namespace

namespace {

class TipDialog : public CZDialog {
public:
    BOOL OnInitDialog() override
    {
        CZDialog::OnInitDialog();
        RECT r{20, 20, 0, 0};
        tipped = LoadButton(&withTip, TipPicture(), GetGraph(), 17, true, "关闭", WS_CHILD | WS_VISIBLE, r, this,
                            GetzWnd(), 1, WM_USER + 100);
        r = RECT{120, 20, 0, 0};
        plain = LoadButton(&noTip, TipPicture(), GetGraph(), 17, true, nullptr, WS_CHILD | WS_VISIBLE, r, this,
                           GetzWnd(), 2, WM_USER + 100);
        return TRUE;
    }
    ZWndButton withTip, noTip;
    bool tipped = false, plain = false;
};

// The mouse as the window hands it to its widgets (an offscreen window
// never has the real cursor inside, so it would report a leave at once).
void Move(TipDialog &d, int x, int y) { d.GetzWnd()->MouseMove(x, y); }

class ToolTip : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZSprite strip(4 * 40, 20);
        strip.Clear(rgb(60, 120, 200));
        ASSERT_TRUE(strip.SavePNG(TipPicture()));
        platform::DialogTemplate t;
        t.id = 30011;
        t.rect = RECT{50, 50, 300, 150};
        t.style = WS_POPUP | WS_VISIBLE;
        ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
        dlg.ShowWindow(SW_SHOW);
        ASSERT_TRUE(dlg.tipped && dlg.plain);
    }
    void TearDown() override
    {
        dlg.withTip.Release();
        dlg.noTip.Release();
        dlg.DestroyWindow();
        ZFile::DelFile(TipPicture());
        platform::HideToolTip(nullptr);
    }
    TipDialog dlg;
};

TEST_F(ToolTip, ShowsAfterRestingAndHidesOnLeave)
{
    Move(dlg, 25, 25);
    EXPECT_EQ(platform::ShownToolTip(), "");  // not at once
    ASSERT_TRUE(platform::test::PumpUntil([] { return !platform::ShownToolTip().empty(); }, 3000));
    EXPECT_EQ(platform::ShownToolTip(), "关闭");
    Move(dlg, 5, 80);  // off the button
    EXPECT_EQ(platform::ShownToolTip(), "");
}

TEST_F(ToolTip, PressLeaveAndButtonsWithoutTipShowNothing)
{
    Move(dlg, 25, 25);
    ::SendMessage(dlg.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 25));
    platform::test::PumpFor(700);
    EXPECT_EQ(platform::ShownToolTip(), "");
    ::SendMessage(dlg.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(25, 25));

    // A waiting tip dies with the mouse leaving the window.
    Move(dlg, 5, 80);
    Move(dlg, 25, 25);
    ::SendMessage(dlg.m_hWnd, WM_MOUSELEAVE, 0, 0);
    platform::test::PumpFor(700);
    EXPECT_EQ(platform::ShownToolTip(), "");

    Move(dlg, 125, 25);
    platform::test::PumpFor(700);
    EXPECT_EQ(platform::ShownToolTip(), "");

    // A disabled button keeps its tip to itself.
    Move(dlg, 5, 80);
    dlg.withTip.Enable(false);
    Move(dlg, 25, 25);
    platform::test::PumpFor(700);
    EXPECT_EQ(platform::ShownToolTip(), "");
}

}  // namespace
