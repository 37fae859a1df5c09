// The chat window's own lines: shown once when sent, never again when the
// game server hands them back with everybody's, in the hall and at a table.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "FrameFixture.h"
#include "GameCreator.h"
#include "Linkhaven25/GameServerClient.h"
#include "LoggedInClient.h"
#include "ServerProcess.h"
#include "SuiteServer.h"
#include "WndChat3.h"
#include "platform/TestHooks.h"

using Wirefold2::_GS_Hall_UserChat;
using Wirefold2::GameServerClient;

namespace {

using frame_fixture::InProgramFolder;

// These are upper limits in milliseconds for waits that end as soon as their condition holds;
// kPollMs is the step of the loop that waits for the answer.
constexpr int kLoadMs = 20000;
constexpr int kWaitMs = 15000;
constexpr int kPollMs = 50;

class ChatHost : public CWnd {
public:
    BOOL Make() { return CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 400), nullptr, 0); }
};

using logged_in_client::LogIn;

// Counts without overlap, going on behind each match: "aa" is found twice in "aaaa". The part must
// not be empty, as the search would then never move on.
std::size_t Occurrences(const std::string &text, const std::string &part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The parameter chooses the place: false for the hall, true for a table. Two logged-in clients
// take part, the window's own and another player who receives the line and answers it.
class WndChat3OwnLines : public suite_server::WithSuiteServer<::testing::TestWithParam<bool>> {
protected:
    // A test may stop early at a failed assertion, so each pointer is checked. The window goes
    // first, then the creator lets go of the client it only borrows. Both clients are released
    // before either is waited for.
    void TearDown() override
    {
        if (chat)
            chat->DestroyWindow();
        chat.reset();
        if (creator)
            creator->m_pClient = nullptr;
        host.DestroyWindow();
        for (GameServerClient *c : {other.get(), mine.get()})
            if (c)
                c->Release();
        for (GameServerClient *c : {other.get(), mine.get()})
            if (c)
                c->Wait_Release();
    }
    std::string Lines()
    {
        // This call comes first so that the lines still queued for the page are in it when its
        // content is read.
        chat->m_wndChat.GetSelectData();
        CString html;
        if (!chat->m_wndChat.RunScript("document.getElementById('chat').innerHTML", &html))
            return "<no answer>";
        return html.Str();
    }

    // Being declared first, it is constructed before the other members here and destroyed after
    // them.
    InProgramFolder folder;
    GameCreator::_Param param{};
    std::unique_ptr<GameCreator> creator;
    // The fixture owns both clients; the creator holds only a plain pointer to the first.
    std::unique_ptr<GameServerClient> mine, other;
    ChatHost host;
    std::unique_ptr<CWndChat3> chat;
};

TEST_P(WndChat3OwnLines, AreShownOnceThoughTheServerHandsThemBack)
{
    const bool table = GetParam();
    ASSERT_TRUE(s_server->Ok());
    mine = LogIn(*s_server, "player1");
    other = LogIn(*s_server, "player2");
    ASSERT_TRUE(mine && other);
    // Both players must be in room 1 before anything is said there. A successful ComeInRoom is not
    // taken as proof; the room number each client reports is waited for.
    if (table) {
        ASSERT_TRUE(mine->ComeInRoom(1, 1));
        ASSERT_TRUE(platform::test::PumpUntil([&] { return mine->GetMyRoomID() == 1; }, kWaitMs));
        ASSERT_TRUE(other->ComeInRoom(1, 2));
        ASSERT_TRUE(platform::test::PumpUntil([&] { return other->GetMyRoomID() == 1; }, kWaitMs));
    }
    std::strcpy(param.config, "gomoku\\config.txt");
    // The window's player gets the data of the logged-in user, so this has to follow the login.
    std::memcpy(&param.baseData, &mine->GetMyUserData()->Base(), sizeof param.baseData);
    creator = std::make_unique<GameCreator>(param);
    creator->m_pClient = mine.get();
    ASSERT_TRUE(host.Make());
    chat = std::make_unique<CWndChat3>(creator.get(), nullptr, table);
    ASSERT_TRUE(chat->Create(nullptr, "chat3", WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 380), &host, 40));
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return !chat->m_wndChat.GetBusy() && std::string(chat->m_wndChat.GetLocationName()) == "chat"; },
        kLoadMs));

    chat->Send("第一句");
    // The other player answers once my line reached him: by then the
    // server has handed my line back to me too, ahead of his answer.
    const auto take = [&](_GS_Hall_UserChat &c) { return table ? other->GetRoomChatData(&c) : other->GetChatData(&c); };
    bool heard = false;
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] {
            // Each poll empties the queue, as a result of 0 means that a line was taken. Once set,
            // heard stays set, whatever lines follow.
            _GS_Hall_UserChat c{};
            while (take(c) == 0)
                heard = heard || std::strstr(c.szText, "第一句") != nullptr;
            return heard;
        },
        kWaitMs));
    if (table)
        other->SendRoomChatData("回答", 0, 0, 0);
    else
        other->SendChatData("回答", 0, 0, 0);
    std::string lines;
    // The window is told to fetch its lines on every round, for at most 300 rounds of 50 ms, and
    // the loop ends early once the answer is shown.
    for (int waited = 0; waited < kWaitMs && lines.find("回答") == std::string::npos; waited += kPollMs) {
        platform::test::PumpFor(kPollMs);
        chat->UpdateChatList();
        lines = Lines();
    }
    // The answer has to be there before the count means anything: without it, a single line could
    // just mean that the server's copy had not arrived yet. A copy shown again would make the
    // count 2.
    ASSERT_NE(lines.find("回答"), std::string::npos) << lines;
    EXPECT_EQ(Occurrences(lines, "第一句"), 1u) << lines;
}

INSTANTIATE_TEST_SUITE_P(Chats, WndChat3OwnLines, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
    return info.param ? std::string("Table") : std::string("Hall");
});

}  // namespace
