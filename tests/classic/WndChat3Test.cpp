// The classic chat window: the sending rules (length, flood guard, mute,
// escaping and the markup right, the chat right's two refusals, the font
// wrapper), the font and colour dialogs, the screenshot's numbering and the
// copy limit, on the installed chat page.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ChatSendState.h"
#include "ChatStyleDialogs.h"
#include "TempFolder.h"
#include "WndChat3Fixture.h"
#include "platform/CommonDialogTestHooks.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"

namespace {

using wndchat3::kChat;
using wndchat3::kMarkup;
using WndChat3Test = wndchat3::Fixture;

// Each row sets up the sender's state, sends one text and checks three results: the counter, the
// input and the page. The refusals differ. A sender without the chat right still loses the typed
// text and starts the counter at 10, and whether a font is set picks the refusal's wording. Mute
// clears the input but leaves the counter at 0. The flood refusal keeps both the text and the
// running count, 3 in its row.
TEST_F(WndChat3Test, SendingRules)
{
    const struct {
        const char *name;
        DWORD rights;
        bool muted;
        int flood;
        const char *font;
        const char *text;
        const char *shown;  // part of the page's lines; empty: none at all
        const char *input;  // the input afterwards
        int floodAfter;
    } cases[] = {
        {"plain", kChat, false, 0, "", "你好", "我&lt;i&gt; 说：<br>&nbsp;&nbsp;你好", "", 10},
        {"tag escaped", kChat, false, 0, "", "<b>x</b>", "&nbsp;&nbsp;&lt;b&gt;x&lt;/b&gt;", "", 10},
        {"markup right", kChat | kMarkup, false, 0, "", "<b>x</b>", "&nbsp;&nbsp;<b>x</b>", "", 10},
        {"font wrapper", kChat, false, 0, "黑体", "字", "&nbsp;&nbsp;<font size=\"3\" face=\"黑体\">字</font>", "", 10},
        {"no right", 0, false, 0, "", "你好", "【系统】 对不起,在本游戏服务器中您被限制了聊天的权限", "", 10},
        {"no right, font", 0, false, 0, "黑体", "你好", "【系统】 对不起,您暂时无法在本服务器聊天", "", 10},
        {"muted", kChat, true, 0, "", "你好", "【系统】 您已经被管理员禁言！", "", 0},
        {"flood", kChat, false, 3, "", "你好", "【系统】 您发言过快，请稍后再发！", "你好", 3},
    };
    for (const auto &c : cases) {
        Clear();
        // The state is set anew for each row, since a line sent by the row before leaves the
        // counter at 10 and the next send would be refused as flooding.
        chat_send::SetSendState(*chat, client, c.rights, c.muted, c.flood, c.font);
        chat->m_edtChat.SetWindowText(c.text);
        chat->Send();
        // Before the page is asked: its answer lets the 100 ms timer run.
        EXPECT_EQ(chat->m_nFlood, c.floodAfter) << c.name;
        EXPECT_EQ(Input(), c.input) << c.name;
        const std::string lines = Lines();
        EXPECT_NE(lines.find(c.shown), std::string::npos) << c.name << ": " << lines;
    }
}

// The message's first parameter is the phrase's index in the input's list. The refused phrase must
// leave the counter at 0, or the 80-byte one sent straight after it would meet the flood guard.
TEST_F(WndChat3Test, APhraseOfEightyOneBytesIsIgnored)
{
    chat->m_edtChat.ResetContent();
    chat->m_edtChat.AddString(std::string(81, 'a').c_str());
    chat->m_edtChat.AddString(std::string(80, 'b').c_str());
    chat->SendMessage(WM_CHAT_PHRASE, 0, 0);
    EXPECT_EQ(Lines(), "");
    EXPECT_EQ(chat->m_nFlood, 0);
    chat->SendMessage(WM_CHAT_PHRASE, 1, 0);
    EXPECT_NE(Lines().find(std::string(80, 'b')), std::string::npos);
}

// The ticks are sent by hand, so the test doesn't wait for the clock: the send sets 10 and each
// timer message takes one off.
TEST_F(WndChat3Test, TheFloodGuardCountsDownTenTicks)
{
    chat->m_edtChat.SetWindowText("一");
    chat->Send();
    ASSERT_EQ(chat->m_nFlood, 10);
    for (int i = 0; i < 10; ++i)
        chat->SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(chat->m_nFlood, 0);
}

TEST_F(WndChat3Test, TheInputIsReadWithoutSplittingACharacter)
{
    // 68 ASCII bytes and one two-byte character: 70 bytes, over the 69 read.
    chat->m_edtChat.SetWindowText((std::string(68, 'a') + "字").c_str());
    // One byte more than the input limit, for the terminating zero. A plain cut at 69 bytes would
    // keep the first half of the last character, so the whole character goes and 68 bytes remain.
    char text[CWndChat3::kInputBytes + 1];
    chat->GetInputChat(text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(68, 'a'));
}

// The text is 200 two-byte characters, 400 bytes before any wrapper. With 370 bytes of room, 370 /
// 2 = 185 characters fit. A leading "a" leaves 369, which holds 184 characters and one byte that
// stays unused.
TEST_F(WndChat3Test, ALineThatWouldNotFitIsCutOnACharacter)
{
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "字";
    // 29 bytes of colour wrapper leave 370 of the 399.
    const struct {
        const char *lead;
        std::size_t kept;
    } cases[] = {{"", 185}, {"a", 184}};
    for (const auto &c : cases) {
        chat->m_wndChat.ClearChatList();
        chat->AddChatData((c.lead + wide).c_str(), 255, 255, 255);
        const std::string lines = Lines();
        std::string kept;
        for (std::size_t i = 0; i < c.kept; ++i)
            kept += "字";
        // The ">" in front and the "</font>" behind pin both ends, so one character too many or
        // too few fails, as does a wrapper cut off with the text.
        EXPECT_NE(lines.find(">" + std::string(c.lead) + kept + "</font>"), std::string::npos) << c.lead << lines;
    }
}

TEST_F(WndChat3Test, FontSizesAndColourCancel)
{
    const struct {
        LONG height;
        int size;
    } sizes[] = {{-12, 5}, {-9, 3}, {-7, 5}};
    // The choices are made one after another on the same window: the last must give 5 although the
    // one before it gave 3, so a size is not carried over.
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.height);
        chat_style::ChooseFont(*chat, s.height);
        chat_style::ExpectChosenFont(*chat, s.size);
    }
    // Cancel comes first, while the colour still differs from the one offered; after an OK the two
    // outcomes would look the same.
    chat_style::ChooseColour(*chat, RGB(9, 9, 9), IDCANCEL);
    EXPECT_EQ(chat->m_crText, RGB(1, 2, 3));
    chat_style::ChooseColour(*chat, RGB(9, 9, 9), IDOK);
    EXPECT_EQ(chat->m_crText, RGB(9, 9, 9));
}

TEST_F(WndChat3Test, TheScreenshotTakesTheFirstFreeNumber)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::is_directory("Snap"));
    // Each stream is a temporary closed at the end of its statement, so both files exist on disk
    // before the screenshot looks for a number.
    for (const char *name : {"Snap/1.jpg", "Snap/2.jpg"})
        std::ofstream(name) << "x";
    chat->SendMessage(WM_CHAT_BTN, CWndChat3::BTN_SNAP, 0);
    // The result is kept before the files are deleted, and the existence check comes first because
    // file_size throws for a missing file.
    const bool saved = fs::exists("Snap/3.jpg") && fs::file_size("Snap/3.jpg") > 0;
    for (const char *name : {"Snap/1.jpg", "Snap/2.jpg", "Snap/3.jpg"})
        fs::remove(name);
    EXPECT_TRUE(saved);
    const std::string lines = Lines();
    EXPECT_NE(lines.find("【系统】截图成功!"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\\Snap\\3.jpg</a>"), std::string::npos) << lines;
}

// The last two rows meet at the limit: with all numbers up to kMaxSnaps taken the screenshot
// fails, with one fewer taken it gets the last number, 10000.
TEST_F(WndChat3Test, TheScreenshotFailsWithoutItsFolderOrAFreeNumber)
{
    namespace fs = std::filesystem;
    const struct {
        const char *name;
        bool folder;
        int taken;  // Snap\1.jpg ... taken.jpg exist
        const char *shown;
    } cases[] = {
        {"no folder", false, 0, "【系统】截图失败"},
        {"every number taken", true, CWndChat3::kMaxSnaps, "【系统】截图失败"},
        {"one free", true, CWndChat3::kMaxSnaps - 1, "\\Snap\\10000.jpg</a>"},
    };
    for (const auto &c : cases) {
        Clear();
        halltest::TempFolder place("chat3snap");
        if (c.folder)
            fs::create_directory(place("Snap"));
        // Empty files are enough here, as a number counts as taken once its file exists.
        for (int n = 1; n <= c.taken; ++n)
            std::ofstream(place("Snap/" + std::to_string(n) + ".jpg"));
        const fs::path program = fs::current_path();
        // The window finds its Snap folder through the current folder, so that is switched for
        // this one message and put back before `place` goes out of scope.
        fs::current_path(place.path);
        chat->SendMessage(WM_CHAT_BTN, CWndChat3::BTN_SNAP, 0);
        fs::current_path(program);
        const std::string lines = Lines();
        EXPECT_NE(lines.find(c.shown), std::string::npos) << c.name << ": " << lines;
        // Both sides are booleans: the success text must be missing exactly in the rows that
        // expect the failure text, so the "one free" row also requires it to be present.
        EXPECT_EQ(lines.find("截图成功") == std::string::npos, std::string(c.shown) == "【系统】截图失败") << c.name;
    }
}

TEST_F(WndChat3Test, ACopyOfMoreThan1495BytesIsRefused)
{
    for (const int length : {1495, 1496}) {
        // The clipboard is emptied in each round; otherwise the 1495 bytes copied in the first
        // would still be there in the second and hide the refusal.
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        ::CloseClipboard();
        // The page's own selection function is replaced by one returning exactly `length`
        // characters, so no text has to be selected on the page.
        const std::string script = "GetSelectedText=function(){return 'c'.repeat(" + std::to_string(length) + ");};1";
        ASSERT_TRUE(chat->m_wndChat.RunScript(script.c_str()));
        chat->SendMessage(WM_COMMAND, CWndChat3::ID_COPY, 0);
        ASSERT_TRUE(::OpenClipboard(nullptr));
        HANDLE block = ::GetClipboardData(CF_TEXT);
        // No text on the clipboard gives a null handle and counts as an empty copy. The bytes are
        // copied out before the unlock and close, because the block belongs to the clipboard.
        const std::string copied = block ? static_cast<const char *>(::GlobalLock(block)) : "";
        if (block)
            ::GlobalUnlock(block);
        ::CloseClipboard();
        EXPECT_EQ(copied.size(), length <= 1495 ? 1495u : 0u) << length;
    }
}

}  // namespace
