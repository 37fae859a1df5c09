// The close question: its frame and its row of four buttons, the choice each
// button leaves in the flags, and Enter and Escape.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DlgClose.h"
#include "ShellDialogFixture.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

using shell_dialogs::Skin1Config;

// The client size asked of every dialog here. The first test expects the same size to centre the
// outer window, so the frame must add no border of its own.
constexpr int kWidth = 310, kHeight = 185;

// Runs the script inside the modal loop and then posts WM_CLOSE if the window still exists, so
// DoModal returns even when the script ended nothing. A test that cares what closed the dialog
// must therefore note it inside its script.
INT_PTR RunClose(CDlgClose &dlg, const std::function<void(HWND)> &script)
{
    platform::test::RunInNextModal([&](HWND h) {
        script(h);
        if (::IsWindow(h))
            ::PostMessage(h, WM_CLOSE, 0, 0);
    });
    return dlg.DoModal();
}

TEST(DlgClose, OpensCentredWithTheGameTitleAndItsButtonsInOneRow)
{
    Skin1Config skin;
    CDlgClose dlg("", "", kWidth, kHeight, nullptr);
    std::string title;
    // Filled inside the script and compared after it, because the window no longer exists once
    // RunClose returns.
    RECT client{}, window{}, resized{};
    RunClose(dlg, [&](HWND h) {
        title = shell_dialogs::TitleOf(h);
        ::GetClientRect(h, &client);
        ::GetWindowRect(h, &window);
        // A failed ASSERT leaves only the script; RunClose still closes the dialog afterwards.
        ASSERT_NE(dlg.GetDlgBack()->GetWndBack(), nullptr);
        // The frame's close button only: the dialog answers no other.
        EXPECT_TRUE(dlg.GetDlgBack()->GetCloseBtn().IsLoaded());
        EXPECT_FALSE(dlg.GetDlgBack()->GetMinBtn().IsLoaded());
        EXPECT_FALSE(dlg.GetDlgBack()->GetMaxBtn().IsLoaded());
        // Close hall, close room, log in again, cancel: left to right, 3 apart.
        const UINT ids[] = {CDlgClose::BTN_CLOSEHALL, CDlgClose::BTN_CLOSEROOM, CDlgClose::BTN_RELOGIN,
                            CDlgClose::BTN_CANCEL};
        // x is where the next button should start: 3 for the first, then the right edge of the one
        // before plus 3.
        int x = 3;
        for (int i = 0; i < 4; ++i) {
            ZWndButton &button = dlg.GetButton(i);
            ASSERT_TRUE(button.IsLoaded()) << i;
            EXPECT_EQ(button.GetID(), ids[i]);
            EXPECT_EQ(button.GetRect().left, x) << i;
            EXPECT_EQ(button.GetRect().top, 65) << i;
            x = button.GetRect().right + 3;
        }
        // x has already moved past the last button by the gap, so x - 3 is that button's right
        // edge, which must fit in the dialog.
        EXPECT_LE(x - 3, kWidth);
        platform::test::PumpFor(150);
        ::UpdateWindow(h);
        platform::test::PumpFor(30);
        EXPECT_TRUE(platform::test::GrabWindow(h, frame_fixture::ScreenshotPath("CDlgClose").c_str()));
        // Sized or moved, it goes back to its size in the middle of the desktop.
        ::MoveWindow(h, 10, 10, kWidth + 90, kHeight + 40, TRUE);
        platform::test::PumpFor(20);
        ::GetWindowRect(h, &resized);
    });
    EXPECT_EQ(title, shell_dialogs::kGameTitle);
    EXPECT_EQ(client.right, kWidth);
    EXPECT_EQ(client.bottom, kHeight);
    EXPECT_EQ(window.left, (::GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2);
    EXPECT_EQ(window.top, (::GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2);
    // All four edges are compared, so both the size and the place must have been restored.
    EXPECT_TRUE(window.left == resized.left && window.top == resized.top && window.right == resized.right &&
                window.bottom == resized.bottom);
}

// The close question counting its draws.
struct CountingClose : CDlgClose {
    using CDlgClose::CDlgClose;
    // Counts the call and copies the rectangle before the real drawing. A null rectangle is stored
    // as -1 on all sides, which can never pass for the client area.
    void Draw(RECT *rect) override
    {
        ++draws;
        drawn = rect ? *rect : RECT{-1, -1, -1, -1};
        CDlgClose::Draw(rect);
    }
    int draws = 0;
    RECT drawn{};
};

TEST(DlgClose, ItsRedrawTimerDrawsTheWholeClientArea)
{
    Skin1Config skin;
    CountingClose dlg("", "", kWidth, kHeight, nullptr);
    // Starting at -1 makes the test fail if the script never runs.
    int onRedraw = -1, onOther = -1;
    RECT drawn{};
    RunClose(dlg, [&](HWND h) {
        // Opening the dialog may draw as well, so only the difference across one message counts.
        // SendMessage returns after the timer message is handled, which makes that difference
        // exact.
        int before = dlg.draws;
        ::SendMessage(h, WM_TIMER, 1, 0);
        onRedraw = dlg.draws - before;
        drawn = dlg.drawn;
        before = dlg.draws;
        ::SendMessage(h, WM_TIMER, 2, 0);
        onOther = dlg.draws - before;
    });
    EXPECT_EQ(onRedraw, 1);
    EXPECT_EQ(onOther, 0);
    EXPECT_TRUE(drawn.left == 0 && drawn.top == 0 && drawn.right == kWidth && drawn.bottom == kHeight);
}

// The three flags as one value, so that a single comparison also catches a flag set besides the
// expected one. An empty Choice has all three false.
struct Choice {
    bool hall, room, relogin;
    bool operator==(const Choice &) const = default;
};

Choice ChoiceOf(const CDlgClose &dlg) { return {dlg.m_bCloseHall, dlg.m_bCloseRoom, dlg.m_bRelogin}; }

TEST(DlgClose, EachButtonEndsTheDialogWithItsChoice)
{
    Skin1Config skin;
    // The result alone does not tell the choice: BTN_FINISH ends with IDOK and no flag set, and a
    // caller has to read the flags too.
    const struct {
        WPARAM id;
        INT_PTR result;
        Choice choice;
    } cases[] = {
        {CDlgClose::BTN_CLOSEHALL, IDOK, {true, false, false}},
        {CDlgClose::BTN_CLOSEROOM, IDOK, {false, true, false}},
        {CDlgClose::BTN_RELOGIN, IDOK, {false, false, true}},
        {CDlgClose::BTN_CANCEL, IDCANCEL, {}},
        {DlgBack::BTN_CLOSE, IDCANCEL, {}},
        {CDlgClose::BTN_QUIT, IDCANCEL, {}},
        {CDlgClose::BTN_FINISH, IDOK, {}},
    };
    for (const auto &c : cases) {
        // A new dialog for each case, so no flag carries over from the last button.
        CDlgClose dlg("", "关闭", kWidth, kHeight, nullptr);
        // RunClose's own WM_CLOSE also ends in IDCANCEL, so the result could not show whether a
        // cancelling button worked. This flag does, because it is set before that message is
        // posted.
        bool endedByButton = false;
        const INT_PTR result = RunClose(dlg, [&](HWND h) {
            ::SendMessage(h, WM_BTN_NOTIFY, c.id, ZBTN_CLICK);
            // The frame's and the cancel button post WM_CLOSE.
            endedByButton = platform::test::PumpUntil([h] { return !::IsWindowVisible(h); }, 2000);
        });
        EXPECT_TRUE(endedByButton) << c.id;
        EXPECT_EQ(result, c.result) << c.id;
        EXPECT_EQ(ChoiceOf(dlg), c.choice) << c.id;
    }
}

TEST(DlgClose, APressOnAButtonChoosesAsItsMessageDoes)
{
    Skin1Config skin;
    CDlgClose dlg("", "", kWidth, kHeight, nullptr);
    const INT_PTR result = RunClose(dlg, [&](HWND h) {
        // Button 1 is the close room button, second in the row, and the press lands 5 pixels
        // inside its corner.
        const RECT r = dlg.GetButton(1).GetRect();
        platform::test::MoveMouse(h, r.left + 5, r.top + 5);
        platform::test::ClickAt(h, r.left + 5, r.top + 5);
        platform::test::PumpUntil([h] { return !::IsWindowVisible(h); }, 2000);
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(ChoiceOf(dlg), (Choice{false, true, false}));
}

TEST(DlgClose, EnterEndsWithOkAndNoChoiceEscapeWithCancel)
{
    Skin1Config skin;
    // Enter gives IDOK just as a chosen button does, but leaves every flag false.
    const struct {
        UINT key;
        INT_PTR result;
    } cases[] = {{VK_RETURN, IDOK}, {VK_ESCAPE, IDCANCEL}};
    for (const auto &c : cases) {
        CDlgClose dlg("", "", kWidth, kHeight, nullptr);
        bool ended = false;
        const INT_PTR result = RunClose(dlg, [&](HWND h) {
            platform::test::PressKey(h, c.key);
            // The window may be hidden or already destroyed when this looks, and either counts as
            // ended.
            ended = platform::test::PumpUntil([h] { return !::IsWindow(h) || !::IsWindowVisible(h); }, 2000);
        });
        EXPECT_TRUE(ended) << c.key;
        EXPECT_EQ(result, c.result) << c.key;
        EXPECT_EQ(ChoiceOf(dlg), (Choice{})) << c.key;
        EXPECT_EQ(dlg.m_hWnd, nullptr);
    }
}

}  // namespace
