// Engine windows: a button click posts its message; a skinned dialog with
// three buttons, saved as a screenshot.
#include <gtest/gtest.h>

#include "Ostrel/CZDialog.h"
#include "Ostrel/ZFile.h"
#include "Ostrel/ZWndBack.h"
#include "Ostrel/ZWndButton.h"
#include "platform/DialogTemplate.h"
#include "platform/TestHooks.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Builds a dialog from pictures the test paints itself, then clicks its buttons and samples its
// back screen. The fixture writes the button strip and the back description first, because
// OnInitDialog loads both. A click travels from the window to the button, which posts this message
// with its id, and the dialog's message map hands it to a handler that records it. Teardown frees
// the engine objects before the window and deletes the files last.
constexpr UINT WM_BTN_NOTIFY = WM_USER + 100;

// A button strip of 4 frames, w x h each, drawn with the engine itself.
void WriteButtonPicture(const char *path, int w, int h)
{
    ZSprite strip(w * 4, h);
    // The frame position selects the button state: the first is the normal face and the last,
    // grey, the disabled one. The screenshot test relies on both.
    const WORD faces[4] = {rgb(66, 133, 244), rgb(100, 160, 255), rgb(40, 90, 190), rgb(170, 170, 170)};
    for (int f = 0; f < 4; ++f) {
        // The whole frame is keyed first and the face is inset by one pixel, which leaves a
        // see-through rim. Clear takes a size while DrawRect takes corners: for w = 80, frame 1
        // has its face and outline from 81 to 158.
        strip.Clear(f * w, 0, w, h, ZCOLOR_KEY_DEFAULT);
        strip.Clear(f * w + 1, 1, w - 2, h - 2, faces[f]);
        strip.DrawRect(f * w + 1, 1, f * w + w - 2, h - 2, rgb(20, 50, 120));
    }
    ASSERT_TRUE(strip.SavePNG(path));
}

void WriteBack(const char *picture, const char *description)
{
    ZSprite back(60, 60);
    back.Clear(rgb(236, 242, 250));
    // The band is 26 high to match the top border of 26 in the description, so the title bar keeps
    // its height when the back is stretched.
    back.Clear(0, 0, 60, 26, rgb(52, 101, 164));
    back.DrawRect(0, 0, 59, 59, rgb(30, 60, 110));
    back.SetPixel(0, 0, ZCOLOR_KEY_DEFAULT);
    back.SetPixel(59, 0, ZCOLOR_KEY_DEFAULT);
    ASSERT_TRUE(back.SavePNG(picture));
    const std::string text = std::string("picture\t") + picture + "\nleft\t4\ntop\t26\nright\t4\nbottom\t4\n";
    ZFile f;
    ASSERT_EQ(f.Open(description, ZFile::modeWrite), S_OK);
    f.Write(text.data(), static_cast<DWORD>(text.size()));
}

// Each test's own picture names: tests may run at once in one folder.
std::string Named(const char *suffix)
{
    // Works only while a test is running, since gtest has no current test info otherwise. For the
    // first test "_btn.png" becomes engine_ButtonClickPostsItsMessage_btn.png.
    return std::string("engine_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix;
}

class TestDialog : public CZDialog {
public:
    BOOL OnInitDialog() override
    {
        CZDialog::OnInitDialog();
        back = new ZWndBack_Ex(GetGraph(), Named("_back.txt").c_str());
        // The size equals the client area of the template in SetUp: 420 - 100 by 300 - 100.
        back->Create(320, 200, OSTREL_COLOR_565, 17);
        const char *labels[3] = {"确定", "取消", "帮助"};
        for (int i = 0; i < 3; ++i) {
            // The ids are 10, 11 and 12. The left edges are 24, 120 and 216, so buttons 80 wide
            // leave gaps of 16 and end at 296, inside the 320 of the dialog.
            buttons[i].LoadEx(GetGraph(), Named("_btn.png").c_str(), 24 + i * 96, 150, 10 + i, GetzWnd(),
                              WM_BTN_NOTIFY);
            buttons[i].SetText(labels[i]);
            buttons[i].SetTextColor(0xFFFF);
            buttons[i].AddState(OWS_CAPTION);
        }
        buttons[2].Enable(false);
        return TRUE;
    }
    void Draw(RECT *rect) override
    {
        ZGraph *g = GetGraph();
        if (!g)
            return;
        g->Clear(0);
        // The back is painted before the texts and the base Draw comes last, so nothing drawn by
        // the base is covered by the skin.
        if (back)
            back->Draw(g->GetBackScreen(), 0, 0);
        g->GetBackScreen()->Print(12, 10, 6, 0xFFFF, "游戏大厅 - 登录");
        g->GetBackScreen()->Print(12, 24, 60, rgb(0, 0, 0), "用户名");
        g->GetBackScreen()->Print(12, 24, 90, rgb(0, 0, 0), "密  码");
        CZDialog::Draw(rect);
    }
    // Only records the pair: the button's id in wParam and the kind of event in lParam.
    LRESULT OnBtn(WPARAM wParam, LPARAM lParam)
    {
        clicks.emplace_back(wParam, lParam);
        return 0;
    }
    // Must run while the dialog's graph still exists, since the buttons and the back were made
    // with it. Setting back to null makes a later Draw skip it and a second delete do nothing.
    void Free()
    {
        for (auto &b : buttons)
            b.Release();
        delete back;
        back = nullptr;
    }
    // Owned by the dialog through a plain pointer, created in OnInitDialog and deleted in Free.
    ZWndBack_Ex *back = nullptr;
    ZWndButton buttons[3];
    std::vector<std::pair<WPARAM, LPARAM>> clicks;

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestDialog, CZDialog)
    ON_MESSAGE(WM_BTN_NOTIFY, OnBtn)
END_MESSAGE_MAP()

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteButtonPicture(Named("_btn.png").c_str(), 80, 28);
        WriteBack(Named("_back.orq").c_str(), Named("_back.txt").c_str());
        platform::DialogTemplate t;
        t.id = 30001;
        t.rect = RECT{100, 100, 420, 300};
        t.style = WS_POPUP | WS_VISIBLE;
        ASSERT_TRUE(dlg.CreateIndirect(t, nullptr));
        dlg.ShowWindow(SW_SHOW);
        // Lets messages left over from creating and showing the window run before the test body
        // starts.
        platform::test::PumpFor(20);
    }
    void TearDown() override
    {
        dlg.Free();
        dlg.DestroyWindow();
        for (const char *f : {"_btn.png", "_back.orq", "_back.txt"})
            ZFile::DelFile(Named(f).c_str());
    }
    TestDialog dlg;
};

TEST_F(Window, ButtonClickPostsItsMessage)
{
    ASSERT_TRUE(dlg.buttons[0].IsLoaded());
    const RECT r = dlg.buttons[1].GetRect();
    // The strip is 320 wide, yet the button is 80: its size is that of one frame.
    EXPECT_EQ(r.right - r.left, 80);
    EXPECT_EQ(r.bottom - r.top, 28);
    ASSERT_TRUE(platform::test::ClickAt(dlg.m_hWnd, r.left + 5, r.top + 5));
    // The message is posted, not sent, so it reaches the handler only once the queue is pumped.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !dlg.clicks.empty(); }, 3000));
    ASSERT_EQ(dlg.clicks.size(), 1u);
    // Button 1 was loaded with id 10 + 1.
    EXPECT_EQ(dlg.clicks[0].first, 11u);
    EXPECT_EQ(dlg.clicks[0].second, ZBTN_CLICK);
    // A disabled button, a hidden one and a click beside every button post nothing.
    const RECT d = dlg.buttons[2].GetRect();
    platform::test::ClickAt(dlg.m_hWnd, d.left + 5, d.top + 5);
    dlg.buttons[0].Show(false);
    const RECT h = dlg.buttons[0].GetRect();
    platform::test::ClickAt(dlg.m_hWnd, h.left + 5, h.top + 5);
    // This point is left of the first button, which starts at 24, and above the row at 150.
    platform::test::ClickAt(dlg.m_hWnd, 5, 120);
    // Gives a wrongly posted message time to arrive before the count is checked again.
    platform::test::PumpFor(50);
    EXPECT_EQ(dlg.clicks.size(), 1u);
}

TEST_F(Window, SkinnedDialogScreenshot)
{
    // Draws directly instead of waiting for a paint message, so the back screen is filled before
    // it is sampled.
    dlg.Draw(nullptr);
    platform::test::PumpFor(20);
    // The back buffer holds the frame, the title bar and the buttons' faces.
    ZSprite *back = dlg.GetGraph()->GetBackScreen();
    EXPECT_EQ(back->GetPixel(100, 10), rgb(52, 101, 164));
    EXPECT_EQ(back->GetPixel(160, 120), rgb(236, 242, 250));
    // Three pixels in from the button's left edge is past the keyed rim and the outline, and on
    // the plain face.
    EXPECT_EQ(back->GetPixel(24 + 3, 150 + 20), rgb(66, 133, 244));
    EXPECT_EQ(back->GetPixel(24 + 96 * 2 + 3, 150 + 20), rgb(170, 170, 170));  // disabled frame
    // Without the variable the path is taken from the current folder, as
    // ./../screenshots/CZDialog.png.
    const char *dir = std::getenv("HALL_PROGRAM_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/../screenshots/CZDialog.png";
    EXPECT_TRUE(platform::test::GrabWindow(dlg.m_hWnd, path.c_str()));
}

}  // namespace
