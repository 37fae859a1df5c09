// The request to the game masters: its controls, the choice that enables the
// free text, and which requests are sent to the main window and which keep
// the dialog open with a message.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "DlgMain.h"
#include "DlgService.h"
#include "ShellDialogFixture.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

using shell_dialogs::Skin1Config;

constexpr int kWidth = 300, kHeight = 220;
const int kRadios[] = {CDlgService::IDC_RADIO_NOPLAY, CDlgService::IDC_RADIO_DISMISS, CDlgService::IDC_RADIO_OTHER};

// The state is read from the button with BM_GETCHECK, so it reflects what the user would see and
// not a value the dialog class may hold.
bool Checked(HWND dlg, int id) { return ::SendMessage(::GetDlgItem(dlg, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool TextEnabled(HWND dlg) { return ::IsWindowEnabled(::GetDlgItem(dlg, CDlgService::IDC_TEXT)) != FALSE; }

RECT PlaceOf(HWND dlg, int id)
{
    // GetWindowRect gives screen coordinates. MapWindowPoints treats the RECT as two points, which
    // is why its count is 2, and turns both corners into client coordinates of the dialog. The
    // expected places therefore hold wherever the dialog was opened.
    RECT r{};
    ::GetWindowRect(::GetDlgItem(dlg, id), &r);
    ::MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT *>(&r), 2);
    return r;
}

// Runs the dialog modally with the script inside it. The hook has to be set before DoModal, which
// does not return until the dialog ends. If the script leaves the window open, a posted WM_CLOSE
// ends it, so the test cannot hang; the cases below expect IDCANCEL from that path.
INT_PTR RunService(CDlgService &dlg, const std::function<void(HWND)> &script)
{
    platform::test::RunInNextModal([&](HWND h) {
        script(h);
        if (::IsWindow(h))
            ::PostMessage(h, WM_CLOSE, 0, 0);
    });
    return dlg.DoModal();
}

// RECT is a plain C structure without a comparison of its own, so the four edges are compared
// here.
bool operator==(const RECT &a, const RECT &b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(DlgService, OpensWithTheFreeTextChosenAndItsControlsInPlace)
{
    Skin1Config skin;
    CDlgService dlg("", "呼叫GM", kWidth, kHeight, nullptr);
    // Capturing by reference is fine because RunService returns after the modal loop, while the
    // locals still exist.
    RunService(dlg, [&](HWND h) {
        EXPECT_EQ(shell_dialogs::TitleOf(h), "呼叫GM");
        RECT client{};
        ::GetClientRect(h, &client);
        EXPECT_EQ(client.right, kWidth);
        EXPECT_EQ(client.bottom, kHeight);
        // The rows are 25 pixels apart and each button is 13 by 12: k = 2 gives {50, 100, 63,
        // 112}. The text box then starts one step further down, at 125.
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(PlaceOf(h, kRadios[k]) == (RECT{50, 50 + 25 * k, 63, 62 + 25 * k})) << k;
        EXPECT_TRUE(PlaceOf(h, CDlgService::IDC_TEXT) == (RECT{50, 125, 250, 175}));
        EXPECT_FALSE(Checked(h, CDlgService::IDC_RADIO_NOPLAY));
        EXPECT_FALSE(Checked(h, CDlgService::IDC_RADIO_DISMISS));
        EXPECT_TRUE(Checked(h, CDlgService::IDC_RADIO_OTHER));
        EXPECT_TRUE(TextEnabled(h));
        // A failed ASSERT leaves just this lambda. RunService still posts the WM_CLOSE afterwards,
        // so DoModal returns.
        ASSERT_TRUE(dlg.GetSendBtn().IsLoaded());
        ASSERT_TRUE(dlg.GetCancelBtn().IsLoaded());
        EXPECT_EQ(dlg.GetSendBtn().GetRect().left, 75);
        EXPECT_EQ(dlg.GetSendBtn().GetRect().top, 180);
        EXPECT_EQ(dlg.GetCancelBtn().GetRect().left, 150);
        EXPECT_EQ(dlg.GetCancelBtn().GetRect().top, 180);
        platform::test::TypeInto(::GetDlgItem(h, CDlgService::IDC_TEXT), "房间里有人一直不出牌");
        // Messages are pumped before and after UpdateWindow so that pending painting is done
        // before the window is grabbed.
        platform::test::PumpFor(150);
        ::UpdateWindow(h);
        platform::test::PumpFor(30);
        EXPECT_TRUE(platform::test::GrabWindow(h, frame_fixture::ScreenshotPath("CDlgService").c_str()));
    });
}

TEST(DlgService, TheFixedChoicesDisableTheFreeTextAndTheLastEnablesIt)
{
    Skin1Config skin;
    CDlgService dlg("", "", kWidth, kHeight, nullptr);
    // The free-text choice stands between the two fixed ones, so each step has to change the box's
    // state: it opens enabled, then goes off, on, off and on. A handler that did nothing would
    // fail at the first step.
    const struct {
        int radio;
        bool enabled;
    } steps[] = {
        {CDlgService::IDC_RADIO_NOPLAY, false},
        {CDlgService::IDC_RADIO_OTHER, true},
        {CDlgService::IDC_RADIO_DISMISS, false},
        {CDlgService::IDC_RADIO_OTHER, true},
    };
    RunService(dlg, [&](HWND h) {
        // An empty title is replaced by the game's own title.
        EXPECT_EQ(shell_dialogs::TitleOf(h), shell_dialogs::kGameTitle);
        for (const auto &s : steps) {
            platform::test::ClickControl(h, s.radio);
            EXPECT_TRUE(Checked(h, s.radio)) << s.radio;
            EXPECT_EQ(TextEnabled(h), s.enabled) << s.radio;
        }
    });
}

TEST(DlgService, SendsAChosenOrAFreeRequestOfTwoTo199Bytes)
{
    Skin1Config skin;
    CDlgMain main;
    // The main window made its own configuration current.
    HallConfig *const mains = g_pHallConfig;
    // The dialogs made in the loop are to read the skin's configuration, so it is made current
    // again after CDlgMain's constructor replaced it. The saved pointer goes back at the end of
    // the test, before main is destroyed.
    g_pHallConfig = &skin.Config();
    std::string chinese;
    // The length limit counts bytes. With two bytes per character, 99 of them make 198; adding "a"
    // gives 199, the longest text that is sent, and adding one more 问 gives 200, which is refused.
    for (int i = 0; i < 99; ++i)
        chinese += "问";
    const struct {
        int radio;  // 0: none checked
        std::string text;
        const char *refusal;  // null: sent
        std::string sent;
    } cases[] = {
        {CDlgService::IDC_RADIO_NOPLAY, "", nullptr, "我不能玩游戏了"},
        {CDlgService::IDC_RADIO_DISMISS, "", nullptr, "请求解散游戏"},
        {CDlgService::IDC_RADIO_OTHER, "ab", nullptr, "ab"},
        {CDlgService::IDC_RADIO_OTHER, std::string(199, 'x'), nullptr, std::string(199, 'x')},
        {CDlgService::IDC_RADIO_OTHER, chinese + "a", nullptr, chinese + "a"},
        {CDlgService::IDC_RADIO_OTHER, std::string(200, 'x'), "问题长度不能超过100字!", ""},
        {CDlgService::IDC_RADIO_OTHER, chinese + "问", "问题长度不能超过100字!", ""},
        {CDlgService::IDC_RADIO_OTHER, "a", "请不要发送无效信息!", ""},
        {CDlgService::IDC_RADIO_OTHER, "", "请不要发送无效信息!", ""},
        {0, "", "请选择你要提交的问题!", ""},
    };
    for (const auto &c : cases) {
        const std::string label = std::to_string(c.radio) + " " + std::to_string(c.text.size());
        // The same main window serves each case, so its stored request and the recorded message
        // boxes are cleared first. Otherwise a refused case could find the text sent by the case
        // before it.
        main.SetSendTaskText("");
        platform::test::ClearShown();
        CDlgService dlg("", "呼叫GM", kWidth, kHeight, &main);
        bool openAfterSend = false;
        const INT_PTR result = RunService(dlg, [&](HWND h) {
            // Clicking a radio button can choose one but cannot leave the group empty, so for
            // radio 0 the check marks are taken away directly with BM_SETCHECK.
            if (c.radio)
                platform::test::ClickControl(h, c.radio);
            else
                for (int id : kRadios)
                    ::SendMessage(::GetDlgItem(h, id), BM_SETCHECK, BST_UNCHECKED, 0);
            platform::test::TypeInto(::GetDlgItem(h, CDlgService::IDC_TEXT), c.text.c_str());
            ::SendMessage(h, WM_BTN_NOTIFY, CDlgService::BTN_SEND, ZBTN_CLICK);
            platform::test::PumpFor(20);
            // A window that still exists but is hidden counts as closed, since the dialog may hide
            // before it is destroyed.
            openAfterSend = ::IsWindow(h) && ::IsWindowVisible(h);
            // After a successful send there is no open dialog left to receive the keys below.
            if (!openAfterSend)
                return;
            // Enter and Escape do not end it while it is not leaving.
            platform::test::PressKey(h, VK_RETURN);
            platform::test::PressKey(h, VK_ESCAPE);
            platform::test::PumpFor(20);
            EXPECT_TRUE(::IsWindowVisible(h)) << label;
        });
        const auto shown = platform::test::ShownMessageBoxes();
        // For a refused request IDCANCEL comes from the WM_CLOSE that RunService posts, not from
        // the send button. The message must appear exactly once with an empty caption, and the
        // main window must have received nothing.
        if (c.refusal) {
            EXPECT_TRUE(openAfterSend) << label;
            EXPECT_EQ(result, IDCANCEL) << label;
            ASSERT_EQ(shown.size(), 1u) << label;
            EXPECT_EQ(shown[0].text, c.refusal) << label;
            EXPECT_EQ(shown[0].caption, "") << label;
            EXPECT_EQ(std::string(main.GetSendTaskText()), "") << label;
        } else {
            // A sent request ends the dialog with IDOK and without a message. For the two fixed
            // choices the text is the dialog's own wording, as nothing was typed.
            EXPECT_FALSE(openAfterSend) << label;
            EXPECT_EQ(result, IDOK) << label;
            EXPECT_TRUE(shown.empty()) << label;
            EXPECT_EQ(std::string(main.GetSendTaskText()), c.sent) << label;
        }
    }
    g_pHallConfig = mains;
}

TEST(DlgService, CancelAndTheFramesCloseButtonEndItWithoutARequest)
{
    Skin1Config skin;
    // The three ways out share one expectation. No main window is passed, so these paths must work
    // without one.
    for (WPARAM id : {WPARAM(CDlgService::BTN_CANCEL), WPARAM(DlgBack::BTN_CLOSE), WPARAM(CDlgService::BTN_QUIT)}) {
        CDlgService dlg("", "", kWidth, kHeight, nullptr);
        bool ended = false;
        const INT_PTR result = RunService(dlg, [&](HWND h) {
            ::SendMessage(h, WM_BTN_NOTIFY, id, ZBTN_CLICK);
            // The wait allows up to two seconds for the dialog to close or hide. Its outcome is
            // kept because the result alone proves little: a button that did nothing would also
            // give IDCANCEL, through the WM_CLOSE that RunService posts.
            ended = platform::test::PumpUntil([h] { return !::IsWindow(h) || !::IsWindowVisible(h); }, 2000);
        });
        EXPECT_TRUE(ended) << id;
        EXPECT_EQ(result, IDCANCEL) << id;
    }
}

}  // namespace
