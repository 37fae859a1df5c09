// The classic chat window's input: addressing a user, taking the focus from
// the view, a quick phrase picked
// in the drop-down (sent at once, then the input cleared and focused by the
// 200 ms timer, which stops itself), and the 100 ms timer counting the flood
// guard down until the next text may go.
#include <gtest/gtest.h>

#include <string>

#include "WndChat3Fixture.h"
#include "win32/Controls.h"
#include "win32/WinUser.h"

namespace {

using WndChat3Input = wndchat3::Fixture;

TEST_F(WndChat3Input, SetDstUserAddressesTheUserInPlaceOfTheText)
{
    const struct {
        const char *before, *name, *after;
    } cases[] = {
        {"", "player2", "player2，"},
        {"你好", "小明<b>", "小明<b>，"},
        {"x", "", "，"},
    };
    for (const auto &c : cases) {
        chat->m_edtChat.SetWindowText(c.before);
        chat->SetDstUser(c.name);
        EXPECT_EQ(Input(), c.after) << c.name;
        // Nothing is sent.
        EXPECT_EQ(chat->m_nFlood, 0);
    }
}

TEST_F(WndChat3Input, DisableWebFocusGivesTheInputTheFocus)
{
    chat->m_wndChat.SetFocus();
    chat->DisableWebFocus();
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == chat->m_edtChat.m_hWnd || ::IsChild(chat->m_edtChat.m_hWnd, focus)) << focus;
}

TEST_F(WndChat3Input, APickedPhraseIsSentAndTheInputClearedAndFocusedOnce)
{
    chat->m_edtChat.ResetContent();
    chat->m_edtChat.AddString("快点吧");
    chat->m_edtChat.AddString("好棋");
    chat->m_edtChat.SetWindowText("打了一半");
    // The player's pick, as the drop-down reports it.
    chat->m_edtChat.SetCurSel(1);
    chat->SendMessage(WM_COMMAND, MAKEWPARAM(CWndChat3::IDC_INPUT, CBN_SELENDOK),
                      reinterpret_cast<LPARAM>(chat->m_edtChat.m_hWnd));
    EXPECT_EQ(chat->m_nFlood, CWndChat3::kFloodTicks);
    EXPECT_NE(Lines().find("&nbsp;&nbsp;好棋"), std::string::npos) << Lines();
    // The drop-down leaves the picked phrase in the edit; the timer takes
    // it away and gives the input the focus.
    chat->m_edtChat.SetWindowText("好棋");
    host.SetFocus();
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Input().empty(); }, 5000)) << Input();
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == chat->m_edtChat.m_hWnd || ::IsChild(chat->m_edtChat.m_hWnd, focus)) << focus;
    // Once only: text typed afterwards stays.
    chat->m_edtChat.SetWindowText("再来");
    platform::test::PumpFor(600);
    EXPECT_EQ(Input(), "再来");
}

TEST_F(WndChat3Input, TheTimerLetsTheNextTextGoOneSecondLater)
{
    chat->m_edtChat.SetWindowText("一");
    chat->Send();
    ASSERT_EQ(chat->m_nFlood, CWndChat3::kFloodTicks);
    chat->m_edtChat.SetWindowText("二");
    chat->Send();
    EXPECT_EQ(Input(), "二");
    ASSERT_TRUE(platform::test::PumpUntil([&] { return chat->m_nFlood == 0; }, 5000)) << chat->m_nFlood;
    Clear();
    chat->Send();
    EXPECT_EQ(Input(), "");
    EXPECT_NE(Lines().find("&nbsp;&nbsp;二"), std::string::npos) << Lines();
}

}  // namespace
