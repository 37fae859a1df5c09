// The classic chat window: the sending rules (length, flood guard, mute,
// escaping and the markup right, the chat right's two refusals, the font
// wrapper), the font and colour dialogs, the screenshot's numbering and the
// copy limit, on the installed chat page.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "FrameFixture.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "ServerProcess.h"
#include "EscapeHtml.h"
#include "WndChat3.h"
#include "platform/CommonDialogTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"

using Wirefold2::GameServerClient;

namespace {

using frame_fixture::InProgramFolder;

constexpr int kLoadMs = 20000;
constexpr DWORD kChat = CWndChat3::kRightChat;
constexpr DWORD kMarkup = CWndChat3::kRightMarkup;

class ChatHost : public CWnd {
public:
    BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0); }
};

class WndChat3Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Make());
        std::strcpy(param.config, "gomoku\\config.txt");
        std::strcpy(param.baseData.szNickName, "我<i>");
        creator = std::make_unique<GameCreator>(param);
        client.GetMyUserData()->dwRights = kChat;
        Make();
    }
    void TearDown() override
    {
        if (chat)
            chat->DestroyWindow();
        chat.reset();
        creator->m_pClient = nullptr;
        host.DestroyWindow();
    }
    std::string Lines()
    {
        chat->m_wndChat.GetSelectData();
        CString html;
        if (!chat->m_wndChat.RunScript("document.getElementById('chat').innerHTML", &html))
            return "<no answer>";
        return html.Str();
    }
    void Clear()
    {
        chat->m_wndChat.ClearChatList();
        chat->m_nFlood = 0;
    }
    std::string Input()
    {
        CString text;
        chat->m_edtChat.GetWindowText(text);
        return text.Str();
    }

    // The window over the offline client; a test may give it another.
    void Make()
    {
        creator->m_pClient = &client;
        chat = std::make_unique<CWndChat3>(creator.get(), nullptr, false);
        ASSERT_TRUE(chat->Create(nullptr, "chat3", WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 380), &host, 40));
        ASSERT_TRUE(platform::test::PumpUntil(
            [&] { return !chat->m_wndChat.GetBusy() && std::string(chat->m_wndChat.GetLocationName()) == "chat"; },
            kLoadMs));
    }

    InProgramFolder folder;
    GameCreator::_Param param{};
    std::unique_ptr<GameCreator> creator;
    GameServerClient client{nullptr, 0};
    ChatHost host;
    std::unique_ptr<CWndChat3> chat;
};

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
        client.GetMyUserData()->dwRights = c.rights;
        client.GetMyUserData()->bMuted = c.muted ? 1 : 0;
        chat->m_nFlood = c.flood;
        chat->m_strFontFace = c.font;
        chat->m_nFontSize = 3;
        chat->m_edtChat.SetWindowText(c.text);
        chat->Send();
        // Before the page is asked: its answer lets the 100 ms timer run.
        EXPECT_EQ(chat->m_nFlood, c.floodAfter) << c.name;
        EXPECT_EQ(Input(), c.input) << c.name;
        const std::string lines = Lines();
        EXPECT_NE(lines.find(c.shown), std::string::npos) << c.name << ": " << lines;
    }
}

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
    char text[CWndChat3::kInputBytes + 1];
    chat->GetInputChat(text, sizeof text);
    EXPECT_EQ(std::string(text), std::string(68, 'a'));
}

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
        EXPECT_NE(lines.find(">" + std::string(c.lead) + kept + "</font>"), std::string::npos) << c.lead << lines;
    }
}

TEST_F(WndChat3Test, FontSizesAndColourCancel)
{
    const struct {
        LONG height;
        int size;
    } sizes[] = {{-12, 5}, {-9, 3}, {-7, 5}};
    for (const auto &s : sizes) {
        LOGFONTA font{};
        font.lfHeight = s.height;
        std::strcpy(font.lfFaceName, "宋体");
        platform::test::ChooseNextFont(font, RGB(1, 2, 3));
        platform::test::AnswerNextDialog(platform::test::kFontDialog, IDOK);
        chat->SendMessage(WM_COMMAND, CWndChat3::ID_FONT, 0);
        EXPECT_EQ(chat->m_nFontSize, s.size) << s.height;
        EXPECT_EQ(std::string(chat->m_strFontFace), "宋体");
        EXPECT_EQ(chat->m_crText, RGB(1, 2, 3));
    }
    platform::test::ChooseNextColor(RGB(9, 9, 9));
    platform::test::AnswerNextDialog(platform::test::kColorDialog, IDCANCEL);
    chat->SendMessage(WM_COMMAND, CWndChat3::ID_COLOR, 0);
    EXPECT_EQ(chat->m_crText, RGB(1, 2, 3));
    platform::test::ChooseNextColor(RGB(9, 9, 9));
    platform::test::AnswerNextDialog(platform::test::kColorDialog, IDOK);
    chat->SendMessage(WM_COMMAND, CWndChat3::ID_COLOR, 0);
    EXPECT_EQ(chat->m_crText, RGB(9, 9, 9));
}

TEST_F(WndChat3Test, TheScreenshotTakesTheFirstFreeNumber)
{
    namespace fs = std::filesystem;
    ASSERT_TRUE(fs::is_directory("Snap"));
    for (const char *name : {"Snap/1.jpg", "Snap/2.jpg"})
        std::ofstream(name) << "x";
    chat->SendMessage(WM_CHAT_BTN, CWndChat3::BTN_SNAP, 0);
    const bool saved = fs::exists("Snap/3.jpg") && fs::file_size("Snap/3.jpg") > 0;
    for (const char *name : {"Snap/1.jpg", "Snap/2.jpg", "Snap/3.jpg"})
        fs::remove(name);
    EXPECT_TRUE(saved);
    const std::string lines = Lines();
    EXPECT_NE(lines.find("【系统】截图成功!"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\\Snap\\3.jpg</a>"), std::string::npos) << lines;
}

TEST_F(WndChat3Test, ACopyOfMoreThan1495BytesIsRefused)
{
    for (const int length : {1495, 1496}) {
        ASSERT_TRUE(::OpenClipboard(nullptr));
        ::EmptyClipboard();
        ::CloseClipboard();
        const std::string script = "GetSelectedText=function(){return 'c'.repeat(" + std::to_string(length) + ");};1";
        ASSERT_TRUE(chat->m_wndChat.RunScript(script.c_str()));
        chat->SendMessage(WM_COMMAND, CWndChat3::ID_COPY, 0);
        ASSERT_TRUE(::OpenClipboard(nullptr));
        HANDLE block = ::GetClipboardData(CF_TEXT);
        const std::string copied = block ? static_cast<const char *>(::GlobalLock(block)) : "";
        if (block)
            ::GlobalUnlock(block);
        ::CloseClipboard();
        EXPECT_EQ(copied.size(), length <= 1495 ? 1495u : 0u) << length;
    }
}

// ---- lines received from a game server ---------------------------------------------

class WndChat3OnServer : public WndChat3Test {
protected:
    static void SetUpTestSuite() { s_server = new halltest::ServerProcess(); }
    static void TearDownTestSuite()
    {
        delete s_server;
        s_server = nullptr;
    }
    static std::unique_ptr<GameServerClient> LogIn(const char *name)
    {
        Wirefold2::BaseUserData account{};
        std::strcpy(account.szName, name);
        auto c = std::make_unique<GameServerClient>(nullptr, 0, &account);
        const sockaddr_in a = s_server->GameAddress(kGame);
        if (c->Init(nullptr, &a, 0, nullptr, nullptr, nullptr) != 0)
            return nullptr;
        c->LoginEx("123456");
        if (!platform::test::PumpUntil([&] { return c->IsLoginOK(); }, 15000))
            return nullptr;
        return c;
    }
    static constexpr int kGame = 4;
    static halltest::ServerProcess *s_server;
};
halltest::ServerProcess *WndChat3OnServer::s_server = nullptr;

TEST_F(WndChat3OnServer, ReceivedTextsAreEscapedUnlessWrappedInTheFontAlone)
{
    ASSERT_TRUE(s_server->Ok());
    auto other = LogIn("player2");
    ASSERT_TRUE(other);
    auto mine = LogIn("player1");
    ASSERT_TRUE(mine);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return mine->GetUserNums() >= 2; }, 5000));
    creator->m_pClient = mine.get();
    const std::string nick = EscapeHtml(CString(other->GetMyUserData()->szNickName)).Str();
    const struct {
        const char *sent;
        const char *shown;
    } cases[] = {
        {"<b>hi</b>", "&nbsp;&nbsp;&lt;b&gt;hi&lt;/b&gt;"},
        {"<font size = \"2\" face = \"黑体\"><i>x</i></font>",
         "&nbsp;&nbsp;<font size=\"2\" face=\"黑体\">&lt;i&gt;x&lt;/i&gt;</font>"},
        {"<font size = \"2\" face = \"a'b\">y</font>", "&nbsp;&nbsp;&lt;font size = \"2\" face = \"a'b\"&gt;y"},
    };
    for (const auto &c : cases) {
        chat->m_wndChat.ClearChatList();
        other->SendChatData(c.sent, 1, 2, 3);
        // The page is asked between pumps, not from inside one.
        std::string lines;
        for (int i = 0; i < 200 && lines.find(c.shown) == std::string::npos; ++i) {
            platform::test::PumpFor(50);
            chat->UpdateChatList();
            lines = Lines();
        }
        ASSERT_NE(lines.find(c.shown), std::string::npos) << c.sent << ": " << lines;
        EXPECT_NE(lines.find("<font color=\"#010203\">" + nick + " 说：<br>"), std::string::npos) << lines;
    }
}

}  // namespace
