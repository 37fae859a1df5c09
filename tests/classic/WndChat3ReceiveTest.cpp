// The classic chat window's received lines: by sender (the system, a listed
// user with or without the markup right, a sender nobody lists), the
// escaping of texts from a real server, the table channel of table mode
// against the hall channel, and the line of a user who has gone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EscapeHtml.h"
#include "Linkhaven25/GameServerData.h"
#include "LoggedInClient.h"
#include "ServerProcess.h"
#include "SuiteServer.h"
#include "WalkedClient.h"
#include "WndChat3Fixture.h"

using Wirefold2::_GS_Hall_UserChat;
using Wirefold2::GameServerClient;

namespace {

using logged_in_client::LogIn;
using logged_in_client::LogInTwo;
using logged_in_client::WaitLocked;
using wndchat3::kChat;
using wndchat3::kMarkup;
using wndchat3::kNick;

// The chat's creator over a client that lists one other player beside me.
class WndChat3Receive : public wndchat3::Fixture {
protected:
    static constexpr DWORD kOther = 5;
    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure())
            return;
        listing.GetMyUserData()->dwUserID = 1;
        listing.users.resize(1);
        listing.users[0].dwUserID = kOther;
        std::strcpy(listing.users[0].szNickName, "对手<b>");
        creator->m_pClient = &listing;
    }
    void TearDown() override
    {
        creator->m_pClient = &client;
        Fixture::TearDown();
    }
    walked_client::WalkedClient listing;
};

TEST_F(WndChat3Receive, ARecordIsShownByItsSenderOrDropped)
{
    const struct {
        const char *name;
        DWORD from;
        DWORD myRights;
        const char *text;
        bool shown;
        const char *line;
        const char *speaker;
    } cases[] = {
        {"system", 0, kChat, "<b>开局</b>", true, "<b>开局</b>", kNick},
        {"unknown", 7, kChat, "你好", false, "", ""},
        {"listed", kOther, kChat, "<b>x</b>", true, "对手&lt;b&gt; 说：<br>&nbsp;&nbsp;&lt;b&gt;x&lt;/b&gt;",
         "对手<b>"},
        {"markup right", kOther, kChat | kMarkup, "<b>x</b>", true, "对手&lt;b&gt; 说：<br>&nbsp;&nbsp;<b>x</b>",
         "对手<b>"},
    };
    for (const auto &c : cases) {
        listing.users[0].dwRights = c.myRights;
        _GS_Hall_UserChat record{};
        record.dwUserID = c.from;
        std::strcpy(record.szText, c.text);
        CString line, speaker;
        ASSERT_EQ(chat->FormatReceived(record, line, speaker), c.shown) << c.name;
        EXPECT_EQ(line.Str(), c.line) << c.name;
        EXPECT_EQ(speaker.Str(), c.speaker) << c.name;
    }
}

TEST_F(WndChat3Receive, ALongLineIsCutOnACharacterToItsRoom)
{
    const std::string prefix = "对手&lt;b&gt; 说：<br>&nbsp;&nbsp;";
    std::string wide;
    for (int i = 0; i < 200; ++i)
        wide += "字";
    _GS_Hall_UserChat record{};
    record.dwUserID = kOther;
    std::strcpy(record.szText, wide.c_str());
    CString line, speaker;
    ASSERT_TRUE(chat->FormatReceived(record, line, speaker));
    // 34 bytes of prefix leave 277 of the 311: 138 characters.
    ASSERT_EQ(prefix.size(), 34u);
    EXPECT_EQ(line.Str(), prefix + wide.substr(0, 276));
}

// ---- lines received from a game server ---------------------------------------------

class WndChat3OnServer : public suite_server::WithSuiteServer<wndchat3::Fixture> {
protected:
    // Drains the windows' queues until each shows its line; their lines.
    static std::vector<std::string> DrainUntil(const std::vector<std::pair<CWndChat3 *, std::string>> &wanted)
    {
        std::vector<std::string> lines(wanted.size());
        // The page is asked between pumps, not from inside one.
        for (int i = 0; i < 200; ++i) {
            platform::test::PumpFor(50);
            bool all = true;
            for (std::size_t w = 0; w < wanted.size(); ++w) {
                wanted[w].first->UpdateChatList();
                lines[w] = LinesOf(*wanted[w].first);
                all = all && lines[w].find(wanted[w].second) != std::string::npos;
            }
            if (all)
                break;
        }
        return lines;
    }
    // The texts a client's hall or table queue holds once `last` came in.
    static std::vector<std::string> TextsUntil(GameServerClient &c, bool table, const std::string &last)
    {
        std::vector<std::string> texts;
        platform::test::PumpUntil(
            [&] {
                _GS_Hall_UserChat record{};
                while ((table ? c.GetRoomChatData(&record) : c.GetChatData(&record)) == 0)
                    texts.emplace_back(record.szText);
                return !texts.empty() && texts.back() == last;
            },
            10000);
        return texts;
    }
    static void Drop(GameServerClient &c)
    {
        _GS_Hall_UserChat record{};
        while (c.GetChatData(&record) == 0 || c.GetRoomChatData(&record) == 0)
            ;
    }
};

TEST_F(WndChat3OnServer, ReceivedTextsAreEscapedUnlessWrappedInTheFontAlone)
{
    ASSERT_TRUE(s_server->Ok());
    std::unique_ptr<GameServerClient> other, mine;
    ASSERT_TRUE(LogInTwo(*s_server, other, mine));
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
        const std::string lines = DrainUntil({{chat.get(), c.shown}})[0];
        ASSERT_NE(lines.find(c.shown), std::string::npos) << c.sent << ": " << lines;
        EXPECT_NE(lines.find("<font color=\"#010203\">" + nick + " 说：<br>"), std::string::npos) << lines;
    }
}

TEST_F(WndChat3OnServer, TableModeChatsOnTheTableChannelAndHallModeOnTheHalls)
{
    ASSERT_TRUE(s_server->Ok());
    std::unique_ptr<GameServerClient> other, mine;
    ASSERT_TRUE(LogInTwo(*s_server, other, mine));
    ASSERT_TRUE(mine->ComeInRoom(3, 1));
    ASSERT_TRUE(WaitLocked(*mine, [&] { return mine->GetMyRoomID() == 3; }));
    ASSERT_TRUE(other->ComeInRoom(3, 2));
    ASSERT_TRUE(WaitLocked(*other, [&] { return other->GetMyRoomID() == 3; }));
    creator->m_pClient = mine.get();
    auto table = NewWindow(true, CRect(290, 0, 570, 380));
    ASSERT_TRUE(table);

    // Received: each window drains its own channel only.
    other->SendChatData("大厅里说", 1, 2, 3);
    other->SendRoomChatData("桌上说", 4, 5, 6);
    auto lines = DrainUntil({{chat.get(), "大厅里说"}, {table.get(), "桌上说"}});
    EXPECT_NE(lines[0].find("<font color=\"#010203\">"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("桌上说"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("<font color=\"#040506\">"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[1].find("大厅里说"), std::string::npos) << lines[1];

    // A system line for my table comes from sender 0, red, in the table
    // window alone.
    chat->m_wndChat.ClearChatList();
    table->m_wndChat.ClearChatList();
    mine->SendNotify(10, "<b>系统提示</b>");
    lines = DrainUntil({{table.get(), "<font color=\"#ff0000\"><b>系统提示</b></font>"}});
    EXPECT_NE(lines[0].find("<font color=\"#ff0000\"><b>系统提示</b></font>"), std::string::npos) << lines[0];
    chat->UpdateChatList();
    EXPECT_EQ(Lines(), "");

    // Sent: the table window on the table channel, the hall window on the
    // hall's.
    Drop(*other);
    chat->m_crText = RGB(7, 8, 9);
    table->m_crText = RGB(7, 8, 9);
    table->Send("我们这桌");
    chat->Send("大家好");
    EXPECT_EQ(TextsUntil(*other, true, "我们这桌"), std::vector<std::string>{"我们这桌"});
    EXPECT_EQ(TextsUntil(*other, false, "大家好"), std::vector<std::string>{"大家好"});
    table->DestroyWindow();
}

TEST_F(WndChat3OnServer, ALineOfAUserWhoHasGoneIsDropped)
{
    ASSERT_TRUE(s_server->Ok());
    auto mine = LogIn(*s_server, "player1");
    ASSERT_TRUE(mine);
    auto other = LogIn(*s_server, "player2");
    ASSERT_TRUE(other);
    auto staying = LogIn(*s_server, "player3");
    ASSERT_TRUE(staying);
    const DWORD gone = other->GetMyUserData()->dwUserID;
    ASSERT_TRUE(WaitLocked(*mine, [&] { return mine->FindUser(gone) != nullptr; }));
    creator->m_pClient = mine.get();
    other->SendChatData("说完就走", 1, 2, 3);
    other->Release();
    ASSERT_TRUE(WaitLocked(*mine, [&] { return mine->FindUser(gone) == nullptr; }));
    // Queued after the gone user's line: once it shows, that one was read.
    staying->SendChatData("还在", 1, 2, 3);
    const std::string lines = DrainUntil({{chat.get(), "还在"}})[0];
    EXPECT_NE(lines.find("还在"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("说完就走"), std::string::npos) << lines;
}

}  // namespace
