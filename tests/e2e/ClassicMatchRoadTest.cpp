// The classic hall's quick match and invitations end to end, against a real
// platform-server --demo on ephemeral loopback ports whose 五子棋 server has
// tables of three seats: the hall logs in as player1, player2 and player3
// are plain game-server clients of the test. The quick match (hall button
// 17) seats player1 beside the lone player2; player2's invitation, answered
// 是, brings player1 to his table, from no table and from another table;
// answered 否, it leaves player1 where he is. Private lines pass both ways
// in the hall's private-chat window, in its line formats and with its two
// sounds; a line over 256 bytes stays with the hall, refused in the
// history; nothing comes from player3 (player1 blacklists him in the demo)
// and nothing while player1 sits at a table. A minimum score set in the
// conditions dialog (hall button 15) makes the server refuse player3 at
// player1's table. The search dialog (hall button 14) asked for a table
// with two seats left seats player1 beside the lone player2. With the one
// table of a server playing, the automatic seat asks for nothing.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgConfig.h"
#include "DlgFindTable.h"
#include "DlgMain.h"
#include "DlgPrivateChatEx.h"
#include "GameCreator.h"
#include "HallGames.h"
#include "HallGrid.h"
#include "HallSession.h"
#include "HallTable.h"
#include "Linkhaven25/GameServerClient.h"
#include "NtMessage.h"
#include "Ostrel/Debug.h"
#include "PlainPlayer.h"
#include "PrivateChatMgr.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "ServerProcess.h"
#include "platform/SoundTestHooks.h"
#include "platform/TestHooks.h"

namespace {

using e2e::HallLoggedIn;
using e2e::HallWithId;
using e2e::kFirstHallId;

constexpr int kBoundMs = 40000;
constexpr int kQuickMatchButton = 17;

// The tree the hall needs to reach the sample game, as the demo's: the
// root, the games' folder, the game's folder and its one server (node 12, game 12).
// The version answer for the sample game states its module's digest (the
// hall loads no module without one), for the first sites.
std::string ThreeSeatConfig(int tables, int startCount)
{
    const std::string module =
        (std::filesystem::path(halltest::ServerPath()).parent_path() / "gomoku" / "gomoku.so").string();
    std::string versions;
    for (int site = 1; site <= 4; ++site)
        versions += "[version 0x" + std::to_string(site) + "000c]\nversion = 1001\nmodule_file = " + module + "\n";
    return "[server]\nhash_memlimit_kib = 8192\nhash_opslimit = 1\nreport_key = match-road-key\n" + versions +
           "[node 1]\nserverid = 1\nname = 游戏大厅\nparent = 0\ndir = 1\ndirid = 1\n"
           "[node 2]\nserverid = 2\nname = 棋牌游戏\nparent = 1\ndir = 1\n"
           "[node 11]\nserverid = 11\nname = 五子棋\nparent = 2\ndir = 1\ngame = 12\nfolder = gomoku\ngame_name = 五子棋\n"
           "game_type = 22\n"
           "[node 12]\nserverid = 12\nname = 五子棋一区\nparent = 11\ngame = 12\naddress = 127.0.0.1\nport = 7104\n"
           "max_users = 120\nfolder = gomoku\ngame_name = 五子棋\nserver_name = 五子棋一区\nkind = 1\n"
           "game_type = 22\nseats = 3\ntables = " +
           std::to_string(tables) + "\nstart_count = " + std::to_string(startCount) + "\n";
}

// The sample game's configuration in the private program folder with three
// seats and a layout of three seats; the build's files are hard links, so
// they are replaced, never written through.
bool WriteThreeSeatGame(const std::string &folder)
{
    namespace fs = std::filesystem;
    const fs::path game = fs::path(folder) / "gomoku";
    std::ifstream in(game / "config.txt", std::ios::binary);
    if (!in)
        return false;
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("max_users\t", 0) == 0)
            line = "max_users\t3";
        else if (line.rfind("table_data\t", 0) == 0)
            line = "table_data\tgomoku\\table3.txt";
        out << line << "\n";
    }
    in.close();
    std::error_code ec;
    fs::remove(game / "config.txt", ec);
    std::ofstream config(game / "config.txt", std::ios::binary);
    config << out.str();
    std::ofstream layout(game / "table3.txt", std::ios::binary);
    // Seats 1 and 2 on the stools, seat 3 under the board.
    layout << "seat_1\t0\t8\t62\t108\nname_1\t0\t114\t76\t130\nstart_1\t0\t8\t62\t108\n"
              "seat_2\t124\t8\t186\t108\nname_2\t124\t114\t200\t130\nstart_2\t124\t8\t186\t108\n"
              "seat_3\t70\t60\t130\t110\nname_3\t62\t140\t138\t156\nstart_3\t70\t60\t130\t110\n";
    return static_cast<bool>(config.flush()) && static_cast<bool>(layout.flush());
}

CWndGameHall &Hall(CDlgMain &dlg) { return *HallWithId(dlg, kFirstHallId); }
Wirefold2::GameServerClient &HallClient(CDlgMain &dlg) { return *Hall(dlg).GetClient(); }
DWORD MyId(CDlgMain &dlg) { return HallClient(dlg).GetMyUserData()->dwUserID; }
bool AtTable(CDlgMain &dlg, int table)
{
    return HallLoggedIn(dlg, kFirstHallId) && HallClient(dlg).GetMyRoomID() == table;
}
// The hall's private-chat window with this peer while one is in use; null
// before any window opened.
CDlgPrivateChatEx *ChatWith(CDlgMain &dlg, DWORD peer)
{
    PrivateChatMgr &chats = *dlg.GetPrivateChatMgr();
    if (chats.GetCount() == 0)
        return nullptr;
    Wirefold2::GameServerClient &client = HallClient(dlg);
    Wirefold2::GS_UserData user{};
    client.LockUserList();
    const Wirefold2::GS_UserData *found = client.FindUser(peer);
    if (found)
        user = *found;
    client.UnlockUserList();
    return found ? chats.FindOrCreate(Hall(dlg).GetCreator(), user) : nullptr;
}
std::string HistoryOf(CDlgPrivateChatEx &window)
{
    CString text;
    window.GetHistory().GetWindowText(text);
    return text.Str();
}
// The history has a line "hh:mm:ss <who>：<text>".
bool HasLine(const std::string &history, const std::string &who, const std::string &text)
{
    std::istringstream lines(history);
    std::string line;
    const std::string rest = " " + who + "：" + text;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const bool stamp = line.size() == 8 + rest.size() && line[2] == ':' && line[5] == ':' &&
                           std::isdigit(static_cast<unsigned char>(line[0])) &&
                           std::isdigit(static_cast<unsigned char>(line[7]));
        if (stamp && line.compare(8, std::string::npos, rest) == 0)
            return true;
    }
    return false;
}
bool Contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
// The next private line that reached the plain player (empty when none).
std::string NextPrivateLine(e2e::PlainPlayer &player)
{
    Wirefold2::_GS_Private_Chat record{};
    if (player.Client().GetPrivateChatData(&record) != 0)
        return {};
    return std::string(record.szText, strnlen(record.szText, sizeof record.szText));
}
// The come-in refusals of a plain player, as its client tells them.
class RefusalSink : public CWnd {
public:
    std::vector<LPARAM> reasons;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GSCLIENT_NOTIFY && wParam == Wirefold2::GSC_COMEINROOM_FAIL)
            reasons.push_back(lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
void SetCheck(HWND dialog, int id, bool on)
{
    if ((::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED) != on)
        platform::test::ClickControl(dialog, id);
}
int QuestionsShown()
{
    int n = 0;
    for (UINT id : platform::test::ShownDialogs())
        n += id == NTMESSAGE_QUESTION_IDD;
    return n;
}

class ClassicMatchRoad : public e2e::RoadFixture {
protected:
    // The server (`tables` tables whose games start with `startCount`
    // players) and the program folder of the three-seat game.
    void Start(int tables = 6, int startCount = 3)
    {
        ASSERT_NO_FATAL_FAILURE(StartQuietServer(ThreeSeatConfig(tables, startCount)));
        platform::test::ClearShown();
        ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
        ASSERT_TRUE(WriteThreeSeatGame(m_folder->Path()));
    }
    void TearDown() override
    {
        m_player2.reset();
        m_player3.reset();
        RoadFixture::TearDown();
    }
    // Into 五子棋一区 and, once there, player2 logged in and seated alone at `table`.
    void EnterWithPlayer2At(e2e::HallSession &hall, int table)
    {
        hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
                  [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
            .When(
                "the hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
                [this](CDlgMain &) {
                    m_player2 = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(e2e::kGomokuServer),
                                                                   "player2");
                })
            .When(
                "player2 logged in", [this](CDlgMain &) { return m_player2->Ready(); },
                [this, table](CDlgMain &) { m_player2->Client().ComeInRoom(table, 1); })
            .When("the hall sees player2 seated",
                  [table](CDlgMain &dlg) { return e2e::SeatedAt(HallClient(dlg), table, 1, "player2"); });
    }
    // player2 invites player1 and the question is answered `answer`.
    void Invite(e2e::HallSession &hall, const std::string &what, int answer)
    {
        hall.When(
            "ready to invite: " + what, [](CDlgMain &) { return true; },
            [this, answer](CDlgMain &dlg) {
                m_questions = QuestionsShown();
                platform::test::AnswerNextDialog(NTMESSAGE_QUESTION_IDD, answer);
                m_player2->Client().SendMsg_Invite(MyId(dlg));
            });
        hall.When("the question asked: " + what, [this](CDlgMain &) { return QuestionsShown() == m_questions + 1; });
    }
    // The road's end: the game dialog (when one opened) closed, the game
    // freed, the main window closed.
    static void ThenClose(e2e::HallSession &hall)
    {
        hall.When(
            "nothing pending", [](CDlgMain &) { return true; },
            [](CDlgMain &dlg) {
                if (CDlgGame *game = e2e::GameDialogOf(dlg, kFirstHallId))
                    game->Exit(nullptr);
            });
        e2e::ThenCloseTheGameAfterItsDialog(hall);
    }

    std::unique_ptr<e2e::PlainPlayer> m_player2, m_player3;
    int m_questions = 0;
};

TEST_F(ClassicMatchRoad, TheQuickMatchSeatsMeBesideTheLonePlayer)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    e2e::HallSession hall({"player1", "123456"});
    int seats = 0;
    EnterWithPlayer2At(hall, 4);
    hall.When(
            "asked for the quick match", [](CDlgMain &) { return true; },
            [&](CDlgMain &dlg) {
                seats = HallClient(dlg).GetRoomMaxUserNums();
                Hall(dlg).SendMessage(WM_HALL_BTN, kQuickMatchButton, 0);
            })
        .When("seated at player2's table", [](CDlgMain &dlg) { return AtTable(dlg, 4); });
    ThenClose(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_EQ(seats, 3);
}

TEST_F(ClassicMatchRoad, AnInvitationAnsweredYesBringsMeToTheInvitersTableAndNoLeavesMe)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    e2e::HallSession hall({"player1", "123456"});
    int afterNoFromNoTable = -1, afterNoAtTable = -1;
    EnterWithPlayer2At(hall, 2);
    Invite(hall, "declined at no table", IDNO);
    hall.When(
        "the declined question closed", [](CDlgMain &) { return true; },
        [&](CDlgMain &dlg) {
            // A seat request would come back at once; none may come.
            platform::test::PumpFor(300);
            afterNoFromNoTable = HallClient(dlg).GetMyRoomID();
        });
    Invite(hall, "accepted at no table", IDYES);
    hall.When(
            "at player2's table", [](CDlgMain &dlg) { return AtTable(dlg, 2); },
            [this](CDlgMain &) { m_player2->Client().ComeInRoom(5, 1); })
        .When("the hall sees player2 move to table 5",
              [](CDlgMain &dlg) { return e2e::SeatedAt(HallClient(dlg), 5, 1, "player2"); });
    Invite(hall, "declined at another table", IDNO);
    hall.When(
        "the second declined question closed", [](CDlgMain &) { return true; },
        [&](CDlgMain &dlg) {
            platform::test::PumpFor(300);
            afterNoAtTable = HallClient(dlg).GetMyRoomID();
        });
    Invite(hall, "accepted at another table", IDYES);
    hall.When("at player2's new table", [](CDlgMain &dlg) { return AtTable(dlg, 5); });
    ThenClose(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_EQ(afterNoFromNoTable, 0);
    EXPECT_EQ(afterNoAtTable, 2);
}

TEST_F(ClassicMatchRoad, PrivateLinesPassBothWaysButNotFromTheBlacklistedNorWhileSeated)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    e2e::HallSession hall({"player1", "123456"});
    DWORD id2 = 0, id3 = 0;
    std::string toPlayer2, toPlayer2FromPlayer3, historyAfterMarker, historyAfterSeated;
    int windowsAfterMarker = -1;
    std::vector<platform::test::SoundRequest> sounds;
    const std::string tooLong(257, 'a');
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
            [this](CDlgMain &) {
                m_player2 = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(e2e::kGomokuServer), "player2");
                m_player3 = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(e2e::kGomokuServer), "player3");
            })
        .When(
            "player2 and player3 in the hall's list",
            [&](CDlgMain &dlg) {
                if (!m_player2->Ready() || !m_player3->Ready())
                    return false;
                id2 = m_player2->Client().GetMyUserData()->dwUserID;
                id3 = m_player3->Client().GetMyUserData()->dwUserID;
                Wirefold2::GameServerClient &client = HallClient(dlg);
                client.LockUserList();
                const bool both = client.FindUser(id2) && client.FindUser(id3);
                client.UnlockUserList();
                return both;
            },
            [&](CDlgMain &dlg) {
                platform::test::ClearSoundRequests();
                m_player2->Client().SendPrivateChatData("你好，快乐玩家", MyId(dlg), 0, 0, 0);
            })
        .When(
            "player2's line shown",
            [&](CDlgMain &dlg) {
                CDlgPrivateChatEx *w = ChatWith(dlg, id2);
                return w && HasLine(HistoryOf(*w), "象棋高手 说", "你好，快乐玩家");
            },
            [&](CDlgMain &dlg) {
                CDlgPrivateChatEx *w = ChatWith(dlg, id2);
                w->GetDlgItem(CDlgPrivateChatEx::IDC_INPUT)->SetWindowText("你好，象棋高手");
                w->SendMessage(CDlgPrivateChatEx::WM_PRIVATECHAT_BTN, CDlgPrivateChatEx::BTN_SEND, 0);
                w->GetDlgItem(CDlgPrivateChatEx::IDC_INPUT)->SetWindowText(tooLong.c_str());
                w->SendMessage(CDlgPrivateChatEx::WM_PRIVATECHAT_BTN, CDlgPrivateChatEx::BTN_SEND, 0);
                sounds = platform::test::SoundRequests();
            })
        .When(
            "my line reached player2", [&](CDlgMain &) { return !(toPlayer2 = NextPrivateLine(*m_player2)).empty(); },
            [&](CDlgMain &dlg) {
                // player3's line to me goes before his line to player2 on his
                // connection; once player2 has his, mine was handled too.
                m_player3->Client().SendPrivateChatData("我是玩家三", MyId(dlg), 0, 0, 0);
                m_player3->Client().SendPrivateChatData("我也在", id2, 0, 0, 0);
            })
        .When(
            "player3's line reached player2",
            [&](CDlgMain &) { return !(toPlayer2FromPlayer3 = NextPrivateLine(*m_player2)).empty(); },
            [&](CDlgMain &dlg) { m_player2->Client().SendPrivateChatData("第二句", MyId(dlg), 0, 0, 0); })
        .When(
            "player2's second line shown",
            [&](CDlgMain &dlg) { return Contains(HistoryOf(*ChatWith(dlg, id2)), "第二句"); },
            [&](CDlgMain &dlg) {
                historyAfterMarker = HistoryOf(*ChatWith(dlg, id2));
                windowsAfterMarker = dlg.GetPrivateChatMgr()->GetCount();
                HallClient(dlg).ComeInRoom(3, 1);
            })
        .When(
            "seated", [](CDlgMain &dlg) { return AtTable(dlg, 3); },
            [&](CDlgMain &dlg) {
                m_player2->Client().SendPrivateChatData("坐下了吗", MyId(dlg), 0, 0, 0);
                // The line comes back at once; it must not show.
                platform::test::PumpFor(500);
                historyAfterSeated = HistoryOf(*ChatWith(dlg, id2));
            });
    ThenClose(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_EQ(toPlayer2, "你好，象棋高手");
    EXPECT_EQ(toPlayer2FromPlayer3, "我也在");
    EXPECT_TRUE(HasLine(historyAfterMarker, "我说", "你好，象棋高手")) << historyAfterMarker;
    EXPECT_TRUE(Contains(historyAfterMarker, "系统：所发送内容超过允许最大发送量（256字节），请删除部分内容！"))
        << historyAfterMarker;
    EXPECT_TRUE(HasLine(historyAfterMarker, "象棋高手 说", "第二句")) << historyAfterMarker;
    // Nothing of player3: no line, no window of his.
    EXPECT_FALSE(Contains(historyAfterMarker, "我是玩家三"));
    EXPECT_EQ(windowsAfterMarker, 1);
    EXPECT_FALSE(Contains(historyAfterSeated, "坐下了吗"));
    // The window's opening sound, then the sound of my line.
    std::vector<std::string> played;
    for (const auto &request : sounds)
        if (request.call == "PlaySound")
            played.push_back(request.name);
    EXPECT_EQ(played, (std::vector<std::string>{"hall1\\Message.wav", "hall1\\MsgType.wav"}));
}

TEST_F(ClassicMatchRoad, MyMinimumScoreFromTheConditionsDialogKeepsALowerPlayerFromMyTable)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    RefusalSink sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    e2e::HallSession hall({"player1", "123456"});
    bool dialogShown = false;
    int player3Table = -1;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
            [&](CDlgMain &dlg) {
                m_player3 = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(e2e::kGomokuServer), "player3",
                                                               sink.GetSafeHwnd(), WM_GSCLIENT_NOTIFY);
                // player3's score is 3000.
                platform::test::RunInNextModal([](HWND d) {
                    SetCheck(d, CDlgConfig::IDC_SCORE_ON, true);
                    platform::test::TypeInto(::GetDlgItem(d, CDlgConfig::IDC_SCORE), "5000");
                    platform::test::ClickControl(d, CDlgConfig::IDC_OK);
                });
                Hall(dlg).SendMessage(WM_HALL_BTN, CWndGameHall::HALL_BTN_CONDITIONS, 0);
                for (UINT id : platform::test::ShownDialogs())
                    dialogShown = dialogShown || id == static_cast<UINT>(CDlgConfig::IDD);
                HallClient(dlg).ComeInRoom(2, 1);
            })
        .When(
            "seated, player3 logged in", [this](CDlgMain &dlg) { return AtTable(dlg, 2) && m_player3->Ready(); },
            [this](CDlgMain &) { m_player3->Client().ComeInRoom(2, 2); })
        .When(
            "player3 refused", [&](CDlgMain &) { return !sink.reasons.empty(); },
            [&](CDlgMain &) { player3Table = m_player3->Client().GetMyRoomID(); });
    ThenClose(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(sink.reasons, (std::vector<LPARAM>{Wirefold2::GSCF_THEY_SCORE_LOW}));
    EXPECT_EQ(player3Table, 0);
    m_player3.reset();
    sink.DestroyWindow();
}

TEST_F(ClassicMatchRoad, TheSearchForATableWithTwoSeatsLeftSeatsMeBesideTheLonePlayer)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    e2e::HallSession hall({"player1", "123456"});
    EnterWithPlayer2At(hall, 5);
    hall.When(
            "asked for the search", [](CDlgMain &) { return true; },
            [](CDlgMain &dlg) { Hall(dlg).SendMessage(WM_HALL_BTN, CWndGameHall::HALL_BTN_SEARCH, 0); })
        .When(
            "the search dialog open",
            [](CDlgMain &dlg) { return Hall(dlg).GetDlgFindTable().GetSafeHwnd() != nullptr; },
            [](CDlgMain &dlg) {
                HWND d = Hall(dlg).GetDlgFindTable().GetSafeHwnd();
                SetCheck(d, CDlgFindTable::IDC_NOT_EMPTY, false);
                SetCheck(d, CDlgFindTable::IDC_TWO_LEFT, true);
                platform::test::ClickControl(d, CDlgFindTable::IDC_FIND);
            })
        .When(
            "seated at player2's table", [](CDlgMain &dlg) { return AtTable(dlg, 5); },
            [](CDlgMain &dlg) {
                platform::test::ClickControl(Hall(dlg).GetDlgFindTable().GetSafeHwnd(), CDlgFindTable::IDC_CANCEL);
            });
    ThenClose(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
}

TEST_F(ClassicMatchRoad, TheAutomaticSeatAsksForNothingWhenEveryTablePlays)
{
    // One table, whose game starts with two ready players.
    ASSERT_NO_FATAL_FAILURE(Start(1, 2));
    e2e::HallSession hall({"player1", "123456"});
    int myTable = -1;
    // The hall's log lines (from any thread).
    std::mutex logLock;
    std::string log;
    Ostrel3::SetDebugSink([&](const char *line) {
        std::lock_guard<std::mutex> hold(logLock);
        log += line;
        log += "\n";
    });
    EnterWithPlayer2At(hall, 1);
    hall.When(
            "the hall sees player2 seated at the only table", [](CDlgMain &) { return true; },
            [this](CDlgMain &) {
                m_player3 = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(e2e::kGomokuServer), "player3");
            })
        .When(
            "player3 logged in", [this](CDlgMain &) { return m_player3->Ready(); },
            [this](CDlgMain &) { m_player3->Client().ComeInRoom(1, 2); })
        .When(
            "player3 seated", [this](CDlgMain &) { return m_player3->Client().GetMyRoomID() == 1; },
            [this](CDlgMain &) {
                m_player2->Client().SendReady(TRUE);
                m_player3->Client().SendReady(TRUE);
            })
        .When(
            "the hall sees the table play", [](CDlgMain &dlg) { return e2e::TablePlays(HallClient(dlg), 1); },
            [&](CDlgMain &dlg) {
                Hall(dlg).AutoSeatDown();
                // A come-in or its refusal would be back at once; none may come.
                platform::test::PumpFor(500);
                myTable = HallClient(dlg).GetMyRoomID();
            });
    ThenClose(hall);
    hall.Run(kBoundMs);
    Ostrel3::SetDebugSink({});
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_EQ(myTable, 0);
    EXPECT_FALSE(Contains(log, "用户进入房间错误！"));
}

}  // namespace
