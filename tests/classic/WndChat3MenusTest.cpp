// The classic chat window's menus: the settings menu from its button, at its
// place, each command opening its dialog; the view's context menu clearing
// the view, toggling auto-scroll and copying the selection.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DlgChatAction.h"
#include "DlgSetupChat.h"
#include "WndChat3Fixture.h"
#include "platform/BrowserTestHooks.h"
#include "platform/CommonDialogTestHooks.h"
#include "platform/MenuTestHooks.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"

namespace {

using WndChat3Menus = wndchat3::Fixture;

// An empty clipboard gives "", while one that cannot be opened gives "<closed>", so a failure to
// open never passes for nothing copied.
std::string ClipboardText()
{
    if (!::OpenClipboard(nullptr))
        return "<closed>";
    // The block stays the clipboard's own, so it is locked and copied but not freed. The copy has
    // to be made before the unlock and the close.
    HANDLE block = ::GetClipboardData(CF_TEXT);
    const std::string copied = block ? static_cast<const char *>(::GlobalLock(block)) : "";
    if (block)
        ::GlobalUnlock(block);
    ::CloseClipboard();
    return copied;
}

TEST_F(WndChat3Menus, TheSettingsButtonShowsItsMenuAboveTheButtonsAndEachCommandItsDialog)
{
    // The height of -9 set here is the font dialog's answer and shows up after the loop as font
    // size 3.
    LOGFONTA font{};
    font.lfHeight = -9;
    std::strcpy(font.lfFaceName, "黑体");
    const struct {
        UINT command;
        UINT dialog;
    } cases[] = {
        {CWndChat3::ID_FONT, platform::test::kFontDialog},
        {CWndChat3::ID_COLOR, platform::test::kColorDialog},
        {CWndChat3::ID_PHRASES, CDlgSetupChat::IDD},
        {CWndChat3::ID_ACTION, CDlgChatAction::IDD},
    };
    // One window serves all the cases, so what the font and colour rounds choose is still there to
    // be checked after the loop.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        // The popup record is cleared each round, so exactly one popup is expected; the dialog
        // record is left to grow and is compared with its earlier count instead.
        platform::test::ClearShownPopups();
        // The answers are lined up before the button is pressed: the menu is already on record
        // when SendMessage returns, and the dialog follows while messages are pumped.
        platform::test::ChooseNextPopupItem(c.command);
        if (c.dialog == platform::test::kFontDialog)
            platform::test::ChooseNextFont(font, RGB(1, 2, 3));
        if (c.dialog == platform::test::kColorDialog)
            platform::test::ChooseNextColor(RGB(4, 5, 6));
        platform::test::AnswerNextDialog(c.dialog, IDOK);
        const std::size_t before = platform::test::ShownDialogs().size();
        chat->SendMessage(WM_CHAT_BTN, CWndChat3::BTN_CONFIG, 0);
        const auto popups = platform::test::ShownPopups();
        ASSERT_EQ(popups.size(), 1u);
        CRect client;
        chat->GetClientRect(&client);
        const CRect window = OnScreen();
        // The place is measured from the client area's right and bottom edges: for a client area
        // of 280 by 380 the menu opens 20 right of and 258 below the window's top left corner.
        EXPECT_EQ(popups[0].x, window.left + client.Width() - 260);
        EXPECT_EQ(popups[0].y, window.top + client.Height() - 122);
        EXPECT_EQ(popups[0].owner, chat->m_hWnd);
        EXPECT_EQ(popups[0].texts, (std::vector<std::string>{"更改字体", "更改字体颜色", "更改常用语", "聊天动作"}));
        // The chosen command comes as a posted WM_COMMAND.
        ASSERT_TRUE(platform::test::PumpUntil([&] { return platform::test::ShownDialogs().size() > before; }, 5000));
        const auto dialogs = platform::test::ShownDialogs();
        ASSERT_EQ(dialogs.size(), before + 1);
        EXPECT_EQ(dialogs.back(), c.dialog);
    }
    // The font's and then the colour dialog's choices were taken.
    EXPECT_EQ(std::string(chat->m_strFontFace), "黑体");
    EXPECT_EQ(chat->m_nFontSize, 3);
    EXPECT_EQ(chat->m_crText, RGB(4, 5, 6));
}

// The cases depend on their order, because the window keeps its state between them: auto-scroll
// goes to 0, back to 1, and then has to stay 1 through copying and clearing.
TEST_F(WndChat3Menus, TheViewsMenuClearsTogglesAutoScrollAndCopies)
{
    // The page's own function is replaced with one giving a fixed text, so the test needs no real
    // selection in the page.
    ASSERT_TRUE(chat->m_wndChat.RunScript("GetSelectedText=function(){return '选中的字';};1"));
    const struct {
        UINT command;
        bool cleared;
        BYTE autoScroll;
        const char *copied;
    } cases[] = {
        {CWndChat3::ID_AUTOSCROLL, false, 0, ""},
        {CWndChat3::ID_AUTOSCROLL, false, 1, ""},
        {CWndChat3::ID_COPY, false, 1, "选中的字"},
        {CWndChat3::ID_CLEAR, true, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        // Emptied each round, so that the "" expected of the other commands shows that they copied
        // nothing.
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        ::CloseClipboard();
        // Every round starts with at least one line in the view; otherwise the empty view expected
        // after clearing would prove nothing.
        chat->AddChatData("一行", 1, 2, 3);
        ASSERT_NE(Lines(), "");
        platform::test::ClearShownPopups();
        platform::test::ChooseNextPopupItem(c.command);
        ASSERT_TRUE(platform::test::PressInPage(chat->m_wndChat.m_hWnd, 60, 40, true));
        ASSERT_TRUE(platform::test::PumpUntil([&] { return !platform::test::ShownPopups().empty(); }, 5000));
        // A popup on record does not mean its command has run yet, so messages are pumped a little
        // longer before the results are read.
        platform::test::PumpFor(100);
        EXPECT_EQ(platform::test::ShownPopups()[0].owner, chat->m_hWnd);
        EXPECT_EQ(Lines().empty(), c.cleared) << Lines();
        EXPECT_EQ(chat->m_wndChat.m_bAutoScroll, c.autoScroll);
        EXPECT_EQ(ClipboardText(), c.copied);
    }
}

}  // namespace
