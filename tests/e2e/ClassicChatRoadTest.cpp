// The classic chat end to end, against a real platform-server --demo on
// ephemeral loopback ports: player1 and player2 in 五子棋一区 through the
// sample module's clients, each with the hall's chat window and user list
// and a table chat window in a test window, fed by the client's
// notifications as the hall feeds its own. They list each other, talk in the
// hall (colours, a face, an action, a typed tag, a masked word), sit down at
// one table and talk there; a game master mutes player2 from his list's
// menu and player2's next line is refused.
//
// The chat's face and action tables are read when the hall's library loads,
// from the current folder: the players run in this program started again
// in the build's program folder. They stay there (a private copy links the
// Chat folder, and the web pane opens no page whose real path lies outside
// the program folder); they write nothing into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ChatFace.h"
#include "HallChat.h"
#include "HallGames.h"
#include "HallGrid.h"
#include "Linkhaven25/GameServerClient.h"
#include "ServerProcess.h"
#include "UserList.h"
#include "WndChat3.h"
#include "platform/CommonDialogTestHooks.h"
#include "platform/MenuTestHooks.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"

namespace {

using e2e::ChatPanel;

// The players' run, and each of its waits.
constexpr int kRoadMs = 180000;
constexpr int kStepMs = 20000;

// The players' role: the variable gives the game server's port; without it
// the players' test has nothing to do.
constexpr char kGamePortVariable[] = "HALL_E2E_CHAT_GAME_PORT";
constexpr char kPlayersTest[] = "ClassicChatRoad.ThePlayersOfTheRoad";

// The demo's nicknames.
const char kPlayer1Nick[] = "快乐玩家";
const char kPlayer2Nick[] = "象棋高手";
constexpr int kTable = 1;

// A test window holding panels side by side.
class RoadWindow : public CWnd {
public:
    BOOL Make(const char *title, int width, int height)
    {
        return CreateEx(0, nullptr, title, WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
    }
    ~RoadWindow() override
    {
        if (m_hWnd)
            DestroyWindow();
    }
};

constexpr int kPanelWidth = 400, kPanelHeight = 600, kPanelGap = 6;

// The player's colour, chosen in the colour dialog of the chat's settings menu.
void ChooseColour(CWndChat3 &chat, COLORREF colour)
{
    platform::test::ChooseNextColor(colour);
    platform::test::AnswerNextDialog(platform::test::kColorDialog, IDOK);
    chat.SendMessage(WM_COMMAND, CWndChat3::ID_COLOR, 0);
}

// "<font color=...>NICK 说：<br>&nbsp;&nbsp;TEXT" as a page shows a line.
std::string Said(const char *color, const std::string &nick, const std::string &text)
{
    return std::string("<font color=\"") + color + "\">" + nick + " 说：<br>&nbsp;&nbsp;" + text;
}

std::size_t Occurrences(const std::string &text, const std::string &part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

long Count(const std::vector<DWORD> &ids, DWORD id) { return std::count(ids.begin(), ids.end(), id); }

bool Muted(ChatPanel &panel)
{
    Wirefold2::GameServerClient &client = panel.Client();
    client.LockUserList();
    const bool muted = client.GetMyUserData()->bMuted != 0;
    client.UnlockUserList();
    return muted;
}

// The face's picture has been drawn in the page.
bool FaceDrawn(CWndChat3 &chat)
{
    bool drawn = false;
    for (int waited = 0; waited < kStepMs && !drawn; waited += 50) {
        platform::test::PumpFor(50);
        CString width;
        drawn = chat.m_wndChat.RunScript("(document.querySelector('#chat img[src=\"1.gif\"]')||{}).naturalWidth|0",
                                         &width) &&
                std::atoi(width) > 0;
    }
    return drawn;
}

// build/screenshots/<name>.png, beside the build's program folder.
std::string ScreenshotPath(const std::string &name)
{
    return std::filesystem::path(platform::ProgramFolder()).parent_path().string() + "/screenshots/" + name + ".png";
}

class ClassicChatRoad : public ::testing::Test {};

TEST_F(ClassicChatRoad, TwoPlayersTalkInTheHallAndAtTheirTableUntilAGameMasterMutesOne)
{
    halltest::ServerProcess server({"--quiet", halltest::kTlsOnly}, halltest::kFastHashes);
    ASSERT_TRUE(server.Ok()) << server.Stderr();
    const std::string childErr = server.dir("chat-players.err");
    setenv(kGamePortVariable, std::to_string(server.GamePort(e2e::kGomokuServer)).c_str(), 1);
    // Started in the program folder, as the host starts the hall.
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    std::filesystem::current_path(platform::ProgramFolder(), ec);
    auto players = std::make_unique<halltest::ChildProcess>(
        std::vector<std::string>{"/proc/self/exe", std::string("--gtest_filter=") + kPlayersTest}, std::string(),
        childErr);
    std::filesystem::current_path(cwd, ec);
    unsetenv(kGamePortVariable);
    ASSERT_TRUE(players->Started());
    const int status = players->Wait(kRoadMs);
    std::ifstream in(childErr);
    const std::string childLog((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(status, 0) << "players:\n" << players->Output() << childLog << "server:\n" << server.Stderr();
    // The players ran their test (not skipped it) and passed.
    EXPECT_NE(players->Output().find("[  PASSED  ] 1 test"), std::string::npos) << players->Output();
}

// The players of the road above, run only as its child.
TEST_F(ClassicChatRoad, ThePlayersOfTheRoad)
{
    const char *gamePort = std::getenv(kGamePortVariable);
    if (!gamePort)
        GTEST_SKIP() << "started by the chat road only";
    ASSERT_GT(ChatFace::Process().GetCount(), 0) << "not started in the program folder";
    e2e::GomokuModule module;
    ASSERT_TRUE(module.Ok());
    const sockaddr_in server = halltest::Loopback(std::atoi(gamePort));
    RoadWindow window, gmWindow;
    ASSERT_TRUE(window.Make("chat road", 2 * kPanelWidth + kPanelGap, kPanelHeight));
    ASSERT_TRUE(gmWindow.Make("game master", kPanelWidth, kPanelHeight));
    ChatPanel p1(module, "player1", server), p2(module, "player2", server), gm(module, "gm1", server);
    ASSERT_TRUE(p1.Make(&window, CRect(0, 0, kPanelWidth, kPanelHeight)));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return p1.Ready(); }, kStepMs)) << p1.State();
    ASSERT_TRUE(p2.Make(&window, CRect(kPanelWidth + kPanelGap, 0, 2 * kPanelWidth + kPanelGap, kPanelHeight)));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return p2.Ready(); }, kStepMs)) << p2.State();
    ASSERT_TRUE(gm.Make(&gmWindow, CRect(0, 0, kPanelWidth, kPanelHeight)));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return gm.Ready(); }, kStepMs)) << gm.State();
    const DWORD id1 = p1.MyId(), id2 = p2.MyId(), idGm = gm.MyId();
    const std::string nick1 = p1.MyNick(), nick2 = p2.MyNick();
    EXPECT_EQ(nick1, kPlayer1Nick);
    EXPECT_EQ(nick2, kPlayer2Nick);

    // Each lists the other once, me first (the game master came last).
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return Count(p1.RowIds(), idGm) == 1 && Count(p2.RowIds(), idGm) == 1; }, kStepMs));
    for (ChatPanel *p : {&p1, &p2}) {
        const std::vector<DWORD> rows = p->RowIds();
        const DWORD me = p == &p1 ? id1 : id2, other = p == &p1 ? id2 : id1;
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), me);
        EXPECT_EQ(Count(rows, me), 1);
        EXPECT_EQ(Count(rows, other), 1);
        EXPECT_EQ(rows.size(), 3u);
    }

    // Hall chat both ways, each in the colour he chose.
    ChooseColour(p1.HallChat(), RGB(0, 0, 255));
    ChooseColour(p2.HallChat(), RGB(0, 128, 0));
    p1.Say(p1.HallChat(), "你好，象棋高手");
    std::string lines = ChatPanel::WaitForLine(p2.HallChat(), Said("#0000ff", nick1, "你好，象棋高手"));
    EXPECT_NE(lines.find(Said("#0000ff", nick1, "你好，象棋高手") + "</font><br>"), std::string::npos) << lines;
    p2.Say(p2.HallChat(), "你好，快乐玩家");
    lines = ChatPanel::WaitForLine(p1.HallChat(), Said("#008000", nick2, "你好，快乐玩家"));
    EXPECT_NE(lines.find(Said("#008000", nick2, "你好，快乐玩家") + "</font><br>"), std::string::npos) << lines;
    // My own line shows once: as I sent it, not again from the server.
    EXPECT_EQ(Occurrences(lines, Said("#0000ff", nick1, "你好，象棋高手")), 1u) << lines;

    // A face code arrives as its picture.
    p1.Say(p1.HallChat(), "看{微笑}");
    const std::string face = Said("#0000ff", nick1, "看<img src=\"1.gif\" alt=\"微笑\">");
    lines = ChatPanel::WaitForLine(p2.HallChat(), face);
    EXPECT_NE(lines.find(face), std::string::npos) << lines;
    EXPECT_TRUE(FaceDrawn(p2.HallChat()));

    // An action names both players.
    p2.Say(p2.HallChat(), "//hug 快乐玩家");
    const std::string hug = Said("#008000", nick2, "象棋高手给了快乐玩家一个大大的拥抱。");
    lines = ChatPanel::WaitForLine(p1.HallChat(), hug);
    EXPECT_NE(lines.find(hug), std::string::npos) << lines;

    // A typed tag arrives escaped, a listed word masked.
    p1.Say(p1.HallChat(), "<b>粗</b>");
    const std::string tag = Said("#0000ff", nick1, "&lt;b&gt;粗&lt;/b&gt;");
    lines = ChatPanel::WaitForLine(p2.HallChat(), tag);
    EXPECT_NE(lines.find(tag), std::string::npos) << lines;
    EXPECT_EQ(lines.find("<b>"), std::string::npos) << lines;
    p2.Say(p2.HallChat(), "你是傻逼吗");
    const std::string masked = Said("#008000", nick2, "你是**吗");
    lines = ChatPanel::WaitForLine(p1.HallChat(), masked);
    EXPECT_NE(lines.find(masked), std::string::npos) << lines;
    EXPECT_EQ(lines.find("傻逼"), std::string::npos) << lines;

    // Seated at one table by the grid's requests, the table chats talk.
    ASSERT_TRUE(p1.Client().ComeInRoom(kTable, 1));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return e2e::IAmAt(p1.Client(), kTable, 1, false); }, kStepMs));
    ASSERT_TRUE(p2.Client().ComeInRoom(kTable, 2));
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return e2e::IAmAt(p2.Client(), kTable, 2, false) && e2e::SeatedAt(p1.Client(), kTable, 2, "player2"); },
        kStepMs));
    ChooseColour(p1.TableChat(), RGB(160, 0, 160));
    ChooseColour(p2.TableChat(), RGB(200, 100, 0));
    p1.Say(p1.TableChat(), "开局吧");
    const std::string start = Said("#a000a0", nick1, "开局吧");
    lines = ChatPanel::WaitForLine(p2.TableChat(), start);
    EXPECT_NE(lines.find(start), std::string::npos) << lines;
    p2.Say(p2.TableChat(), "好，请先走");
    const std::string reply = Said("#c86400", nick2, "好，请先走");
    lines = ChatPanel::WaitForLine(p1.TableChat(), reply);
    EXPECT_NE(lines.find(reply), std::string::npos) << lines;
    EXPECT_EQ(Occurrences(lines, start), 1u) << lines;
    // Table lines stay off the hall's pages.
    EXPECT_EQ(ChatPanel::Lines(p2.HallChat()).find("开局吧"), std::string::npos);
    EXPECT_EQ(ChatPanel::Lines(p1.HallChat()).find("好，请先走"), std::string::npos);

    // The game master mutes player2 from his list's menu.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return gm.List().FindRow(id2) >= 0; }, kStepMs));
    platform::test::ClearShownPopups();
    platform::test::ChooseNextPopupItem(CUserList::ID_GM_MUTE);
    ASSERT_TRUE(gm.RightPressRow(id2));
    const auto popups = platform::test::ShownPopups();
    ASSERT_EQ(popups.size(), 1u) << "menu user " << (gm.List().GetMenuUser() != nullptr) << " selected "
                                 << gm.List().GetNextItem(-1, LVNI_SELECTED) << " row " << gm.List().FindRow(id2);
    EXPECT_EQ(popups[0].chosen, static_cast<UINT>(CUserList::ID_GM_MUTE));
    EXPECT_NE(std::find(popups[0].texts.begin(), popups[0].texts.end(), "禁言"), popups[0].texts.end());
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Muted(p2); }, kStepMs));
    p2.Say(p2.HallChat(), "我还能说话吗");
    const std::string refused = "<font color=\"#ff0000\">【系统】 您已经被管理员禁言！</font><br>";
    lines = ChatPanel::WaitForLine(p2.HallChat(), refused);
    EXPECT_NE(lines.find(refused), std::string::npos) << lines;
    EXPECT_EQ(lines.find("我还能说话吗"), std::string::npos) << lines;
    // player1's page hears a last line of the game master's, and not player2's.
    ChooseColour(gm.HallChat(), RGB(180, 0, 0));
    gm.Say(gm.HallChat(), "请文明聊天");
    lines = ChatPanel::WaitForLine(p1.HallChat(), "请文明聊天");
    EXPECT_NE(lines.find("请文明聊天"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("我还能说话吗"), std::string::npos) << lines;

    // Both players' lists and chat windows.
    platform::test::PumpFor(300);
    EXPECT_TRUE(platform::test::GrabWindow(window.m_hWnd, ScreenshotPath("classic-chat-two-players").c_str()));
}

}  // namespace
