// The chat view on the installed page: lines in order (also those added
// while the page loads), the word filter by origin, the auto-scroll
// argument, the selection, the context menu and its auto-scroll label, and
// no menu of the page engine.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FrameFixture.h"
#include "WebChat.h"
#include "platform/BrowserTestHooks.h"
#include "platform/MenuTestHooks.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/File.h"

namespace {

using frame_fixture::InProgramFolder;

// Drives a CWebChat control through the installed chat page and checks what the page then holds.
// The fixture creates a popup owner with the view as its child; a test calls Navigate, waits in
// Loaded, adds lines and reads the page back through RunScript. Lines and Scrolls call
// GetSelectData before reading, which lets the queued work reach the page. Addresses are built
// from the current directory, so the folder object has to be in place before Navigate. The last
// test does without the fixture and subclasses a window made by class name.
constexpr UINT kViewId = 4130;
constexpr int kLoadMs = 20000;

class ChatOwner : public CWnd {
public:
    // Command ids in the order they arrive, compared as a whole with the items the menu test
    // picked.
    std::vector<UINT> commands;
    BOOL Make() { return CreateEx(0, nullptr, "chat", WS_POPUP | WS_VISIBLE, CRect(0, 0, 420, 320), nullptr, 0); }
    // Records and then passes the message on, so the owner still behaves as a plain window.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Menu commands only, not the control's notifications.
        if (message == WM_COMMAND && lParam == 0)
            commands.push_back(LOWORD(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class WebChatTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The menu test counts the popups shown, so the list has to start empty.
        platform::test::ClearShownPopups();
        ASSERT_TRUE(owner.Make());
        ASSERT_TRUE(view.Create(nullptr, "Chat", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &owner, kViewId));
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in SetUp, when the view may have no window
        // yet. The child goes before its owner, whose destruction would take the child's window
        // with it.
        if (view.m_hWnd)
            view.DestroyWindow();
        owner.DestroyWindow();
    }
    // The address as the chat window writes it: the current folder's page.
    void Navigate()
    {
        char folder[MAX_PATH] = {};
        ::GetCurrentDirectory(MAX_PATH, folder);
        CString url;
        url.Format("file://%s/Chat/tmp/chat.htm", folder);
        view.Navigate(url, nullptr, nullptr, nullptr, nullptr);
    }
    // An idle view is not enough, since one that has not begun to load can be idle too; the
    // location name must also be the chat page's. Returns false after kLoadMs, so callers assert
    // the result.
    bool Loaded()
    {
        return platform::test::PumpUntil(
            [&] { return !view.GetBusy() && std::string(view.GetLocationName()) == "chat"; }, kLoadMs);
    }
    // The page's lines once everything queued has run.
    std::string Lines()
    {
        // The returned selection is dropped; the call is made for its effect of letting queued
        // lines run before the script looks at them.
        view.GetSelectData();
        CString html;
        // A failed script gives a text of its own, so it cannot pass for an empty chat, which
        // reads as "".
        if (!view.RunScript("document.getElementById('chat').innerHTML", &html))
            return "<no answer>";
        return html.Str();
    }
    // Records the auto-scroll argument of each line the page gets.
    void RecordScrolls()
    {
        // Keeps the page's addChat in f and puts a wrapper in its place that notes the second
        // argument and calls f, so lines still appear. It has to run after the page has loaded,
        // because a navigation discards the page's globals. The closing 1 gives the script a plain
        // value to return.
        ASSERT_TRUE(view.RunScript("window.scrolls=[];var f=addChat;"
                                   "addChat=function(l,s){scrolls.push(s);return f(l,s);};1"));
    }
    std::string Scrolls()
    {
        view.GetSelectData();
        CString seen;
        return view.RunScript("scrolls.join(',')", &seen) ? seen.Str() : "<no answer>";
    }

    // Members are built in this order and destroyed in reverse, so the folder is set before the
    // view exists and outlasts it.
    InProgramFolder cwd;
    ChatOwner owner;
    CWebChat view;
};

TEST_F(WebChatTest, LinesAddedWhileThePageLoadsAreShownInOrder)
{
    Navigate();
    std::string expected;
    for (int i = 0; i < 20; ++i) {
        const std::string line = "第" + std::to_string(i) + "行";
        view.AddChat(line.c_str(), "Ann");
        expected += line + "<br>";
    }
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(Lines(), expected);
    // A line added to the finished page has to land behind those that waited for it.
    view.AddChat("after", "Ann");
    EXPECT_EQ(Lines(), expected + "after<br>");
    view.ClearChatList();
    EXPECT_EQ(Lines(), "");
}

TEST_F(WebChatTest, OnlyTheHallsOwnLinesSkipTheFilter)
{
    Navigate();
    ASSERT_TRUE(Loaded());
    // Method and speaker are crossed to show that the method decides: "系统" given to AddChat is
    // still masked, while "Ann" given to AddSystemChat is not. The two filtered characters turn
    // into two stars. A null text adds no line, not even an empty one.
    const struct {
        bool system;
        const char *speaker;
        const char *text;
        const char *shown;
    } cases[] = {
        {false, "Ann", "你是傻逼吗", "你是**吗"},   {false, "系统", "你是傻逼吗", "你是**吗"},
        {true, "系统", "你是傻逼吗", "你是傻逼吗"}, {true, "Ann", "傻逼", "傻逼"},
        {false, "Ann", nullptr, nullptr},           {true, "Ann", nullptr, nullptr},
    };
    std::string expected;
    // The expected text grows from case to case, so each check also shows that earlier lines were
    // left alone.
    for (const auto &c : cases) {
        if (c.system)
            view.AddSystemChat(c.text, c.speaker);
        else
            view.AddChat(c.text, c.speaker);
        if (c.shown)
            expected += std::string(c.shown) + "<br>";
        EXPECT_EQ(Lines(), expected) << c.speaker << (c.text ? c.text : "(null)");
    }
}

TEST_F(WebChatTest, ThePageIsToldWhetherToScroll)
{
    Navigate();
    ASSERT_TRUE(Loaded());
    RecordScrolls();
    view.AddChat("one", "Ann");
    // Flipped between the calls to show that each line carries the flag's value of its own moment.
    // The result joins as "true,false,true", so the page receives real booleans; numbers would
    // join as 1 and 0.
    view.m_bAutoScroll = 0;
    view.AddChat("two", "Ann");
    view.m_bAutoScroll = 1;
    view.AddSystemChat("three", "系统");
    EXPECT_EQ(Scrolls(), "true,false,true");
}

TEST_F(WebChatTest, ThePageScrollsToItsEndOnlyWhenAsked)
{
    Navigate();
    ASSERT_TRUE(Loaded());
    // A script that fails yields -1, which cannot be taken for a page still at its top.
    const auto top = [&] {
        CString at;
        return view.RunScript("Math.round(window.scrollY)", &at) ? std::atoi(at) : -1;
    };
    // The test for scrollY above 0 rules out a page too short to scroll, which would count as
    // being at its end. One pixel of slack allows for fractional positions.
    const auto atEnd = [&] {
        CString end;
        return view.RunScript("window.scrollY>0&&window.scrollY+window.innerHeight>=document.body.scrollHeight-1",
                              &end) &&
               std::string(end) == "true";
    };
    view.m_bAutoScroll = 0;
    for (int i = 0; i < 60; ++i)
        view.AddChat(("line " + std::to_string(i)).c_str(), "Ann");
    view.GetSelectData();
    // Leaves time for an unwanted scroll to happen before the position is read.
    platform::test::PumpFor(100);
    EXPECT_EQ(top(), 0);
    view.m_bAutoScroll = 1;
    view.AddChat("last", "Ann");
    bool reached = false;
    // The scroll need not be finished when AddChat returns, so the position is asked every 50 ms
    // for up to 5 seconds.
    for (int i = 0; i < 100 && !reached; ++i) {
        platform::test::PumpFor(50);
        reached = atEnd();
    }
    EXPECT_TRUE(reached);
}

TEST_F(WebChatTest, PicturesAreNamedFromTheChatFolder)
{
    Navigate();
    ASSERT_TRUE(Loaded());
    // The picture's address is relative, so it depends on the folder the page resolves it against.
    // naturalWidth stays 0 until a picture has loaded, and a positive width therefore shows that
    // the file was found.
    view.AddSystemChat("<img id=\"face\" src=\"1.gif\">", "系统");
    view.GetSelectData();
    bool drawn = false;
    for (int i = 0; i < 100 && !drawn; ++i) {
        platform::test::PumpFor(50);
        CString width;
        drawn = view.RunScript("document.getElementById('face').naturalWidth", &width) && std::atoi(width) > 0;
    }
    EXPECT_TRUE(drawn);
}

TEST_F(WebChatTest, ReloadShowsAFileInPlaceAndPageEndScrollsDown)
{
    Navigate();
    ASSERT_TRUE(Loaded());
    // The process id keeps test runs side by side from sharing a file.
    const std::string file = platform::ProgramFolder() + "/WebChatTest-" + std::to_string(::getpid()) + ".htm";
    std::string html = "<html><body>";
    for (int i = 0; i < 80; ++i)
        html += "记录 " + std::to_string(i) + "<BR>";
    {
        std::ofstream out(file, std::ios::binary);
        // Ends the file in two zero bytes, as the room pane's log does. They are built by count
        // because a literal would end at the first zero.
        out << html << std::string(2, '\0');
    }
    // A file that does not exist must leave the page as it was and still able to take lines.
    view.Reload((file + ".missing").c_str());
    view.AddChat("kept", "Ann");
    EXPECT_EQ(Lines(), "kept<br>");
    view.Reload(file.c_str());
    CString text;
    view.GetSelectData();
    // Looks for the last of the 80 rows, which shows that the file was taken in to its end.
    ASSERT_TRUE(view.RunScript("document.body.innerText.indexOf('记录 79')>=0", &text));
    EXPECT_EQ(std::string(text), "true");
    EXPECT_NE(std::string(view.GetLocationURL()).find("chat.htm"), std::string::npos);  // no navigation
    view.PageEnd();
    view.GetSelectData();
    CString top;
    ASSERT_TRUE(view.RunScript("Math.round(document.scrollingElement.scrollTop)", &top));
    EXPECT_GT(std::atoi(top), 0);
    std::remove(file.c_str());
}

TEST_F(WebChatTest, TheSelectionOrNullWithoutThePagesFunction)
{
    // "NULL" is a text here, distinct from the empty string that a loaded page gives when nothing
    // is selected.
    EXPECT_EQ(std::string(view.GetSelectData()), "NULL");  // nothing shown yet
    Navigate();
    ASSERT_TRUE(Loaded());
    view.AddChat("你好 world", "Ann");
    EXPECT_EQ(std::string(view.GetSelectData()), "");
    ASSERT_TRUE(view.RunScript("window.getSelection().selectAllChildren(document.getElementById('chat'));1"));
    EXPECT_EQ(std::string(view.GetSelectData()), "你好 world");
    // A blank page has no function to ask for the selection, so the answer goes back to "NULL".
    // The wait looks at the busy state alone, as Loaded would look for the chat page's name.
    view.Navigate("about:blank", nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return !view.GetBusy(); }, kLoadMs));
    EXPECT_EQ(std::string(view.GetSelectData()), "NULL");
}

TEST_F(WebChatTest, RightPressesShowTheChatMenuWithTheAutoScrollLabel)
{
    Navigate();
    ASSERT_TRUE(Loaded());
    CMenu *chatMenu = view.m_menu.GetSubMenu(4);
    ASSERT_NE(chatMenu, nullptr);
    // A choose of 0 picks nothing and so adds no command. With twice set, two menus open, but the
    // choice is meant for the next one only and yields one command.
    const struct {
        BYTE autoScroll;
        bool twice;
        UINT choose;
        const char *label;
    } cases[] = {
        {1, false, 32830, "自动滚屏 √"},
        {0, false, 0, "自动滚屏   "},
        {0, true, 32840, "自动滚屏   "},
        {1, true, 32838, "自动滚屏 √"},
    };
    std::vector<UINT> chosen;
    // Runs one case behind: the popup's recorded texts still hold the label left by the press
    // before. The first popup shows the plain label and leaves the ticked one in the menu; the
    // second shows the tick and leaves blanks.
    std::string shownLabel = "自动滚屏";
    for (const auto &c : cases) {
        platform::test::ClearShownPopups();
        view.m_bAutoScroll = c.autoScroll;
        platform::test::ChooseNextPopupItem(c.choose);
        ASSERT_TRUE(platform::test::PressInPage(view.m_hWnd, 100, 80, true, c.twice));
        platform::test::PumpFor(200);
        const auto shown = platform::test::ShownPopups();
        // A double click is a press, a release and a second press.
        ASSERT_EQ(shown.size(), c.twice ? 2u : 1u) << c.label;
        EXPECT_EQ(shown[0].menu, chatMenu->GetSafeHmenu());
        // The popup belongs to the view's parent, which is why the commands are looked for there.
        EXPECT_EQ(shown[0].owner, owner.m_hWnd);
        const std::vector<std::string> texts = {"清除聊天内容", "常用语", shownLabel, "", "复制"};
        EXPECT_EQ(shown[0].texts, texts);
        CString label;
        chatMenu->GetMenuString(32838, label, MF_BYCOMMAND);
        EXPECT_EQ(std::string(label), c.label);
        shownLabel = c.label;
        if (c.choose)
            chosen.push_back(c.choose);
        EXPECT_FALSE(platform::test::PopupShowing());
    }
    // Lets commands still in the queue arrive before the two lists are compared.
    platform::test::PumpFor(100);
    EXPECT_EQ(owner.commands, chosen);
}

}  // namespace

namespace {

TEST(WebChat, SubclassedOverAControlMadeByClassName)
{
    InProgramFolder cwd;
    platform::test::ClearShownPopups();
    ChatOwner owner;
    ASSERT_TRUE(owner.Make());
    // For a child window the menu argument carries the control id, hence the casts.
    HWND made = ::CreateWindowEx(0, WC_WEBBROWSER, "Chat", WS_CHILD | WS_VISIBLE, 0, 0, 400, 300, owner.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kViewId)), nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    // The object is made through its runtime class, which returns a CObject; the cast checks that
    // it really is a CWebChat.
    std::unique_ptr<CObject> object(RUNTIME_CLASS(CWebChat)->CreateObject());
    auto *view = dynamic_cast<CWebChat *>(object.get());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->SubclassWindow(made));
    // Subclassing alone loads no menu, unlike in the fixture's tests, where m_menu is used before
    // a press.
    EXPECT_EQ(view->m_menu.GetSafeHmenu(), nullptr);
    char folder[MAX_PATH] = {};
    ::GetCurrentDirectory(MAX_PATH, folder);
    CString url;
    url.Format("file://%s/Chat/tmp/chat.htm", folder);
    view->Navigate(url, nullptr, nullptr, nullptr, nullptr);
    view->AddChat("早", "Ann");
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return !view->GetBusy() && std::string(view->GetLocationName()) == "chat"; }, kLoadMs));
    ASSERT_TRUE(view->RunScript("window.getSelection().selectAllChildren(document.getElementById('chat'));1"));
    EXPECT_EQ(std::string(view->GetSelectData()), "早");
    // The menu comes with the first right press.
    ASSERT_TRUE(platform::test::PressInPage(made, 50, 50, true));
    platform::test::PumpFor(200);
    ASSERT_EQ(platform::test::ShownPopups().size(), 1u);
    ASSERT_NE(view->m_menu.GetSubMenu(4), nullptr);
    EXPECT_EQ(platform::test::ShownPopups()[0].menu, view->m_menu.GetSubMenu(4)->GetSafeHmenu());
    // The window goes while the C++ object attached to it still exists; the pointer deletes the
    // object afterwards.
    view->DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
