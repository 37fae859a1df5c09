// The classic hall's table grid end to end, against a real platform-server
// --demo on ephemeral loopback ports: two players in two processes (this
// program started again in the second one's role) sit at one table by
// clicking its seats and see each other in the user tip; a guest without
// the watch right is refused a playing table; a watcher changes seats and a
// game master kicks a player from his menu. Players of the game server that
// need no hall of their own are plain game-server clients of the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HallGames.h"
#include "HallGrid.h"
#include "HallSession.h"
#include "HallTable.h"
#include "Linkhaven25/GameServerClient.h"
#include "PlainPlayer.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "SecondHall.h"
#include "ServerProcess.h"
#include "platform/MenuTestHooks.h"
#include "platform/TestHooks.h"

namespace {

using e2e::HallLoggedIn;
using e2e::HallWithId;
using e2e::kFirstHallId;

// Every road must reach its end in this time.
constexpr int kBoundMs = 40000;

constexpr char kSecondHallTest[] = "ClassicHallGridRoad.SecondHallOfTheTwoPlayerRoad";
// What the second hall tells once it sat down and read the tip over the
// first player.
constexpr char kSecondSawFirst[] = "second hall: seated, the tip over the first player read";

// The demo's nicknames.
const char kPlayer1Nick[] = "快乐玩家";
const char kPlayer2Nick[] = "象棋高手";
const char kNoWatchRight[] = "对不起,在本游戏服务器中您被限制了旁观的权限";

// The table the two halls sit at, and the one the plain clients play at.
constexpr int kTableOfTwo = 1;
constexpr int kPlayingTable = 2;
constexpr int kLoneTable = 3;

CWndHallView &Grid(CDlgMain &dlg) { return *e2e::GridOf(dlg, kFirstHallId); }
Wirefold2::GameServerClient &HallClient(CDlgMain &dlg) { return *HallWithId(dlg, kFirstHallId)->GetClient(); }

// The road's end: my game dialog closed (I leave the table), then the game,
// then the main window.
void ThenLeaveAndClose(e2e::HallSession &hall)
{
    hall.When(
        "the game dialog asked to leave", [](CDlgMain &dlg) { return e2e::GameDialogOf(dlg, kFirstHallId) != nullptr; },
        [](CDlgMain &dlg) { e2e::GameDialogOf(dlg, kFirstHallId)->Exit(nullptr); });
    e2e::ThenCloseTheGameAfterItsDialog(hall);
}

class ClassicHallGridRoad : public e2e::RoadFixture {
protected:
    void StartServer()
    {
        ASSERT_NO_FATAL_FAILURE(StartQuietServer(halltest::kFastHashes));
        platform::test::ClearShown();
    }
    // Two plain players seated at the playing table and ready, so that it plays.
    void PlayingTableSteps(e2e::HallSession &hall, e2e::HallSession::Action then)
    {
        hall.When(
                "the hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
                [this](CDlgMain &) {
                    m_black = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(e2e::kGomokuServer), "player2");
                    m_white = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(e2e::kGomokuServer), "player3");
                })
            .When(
                "the plain players logged in", [this](CDlgMain &) { return m_black->Ready() && m_white->Ready(); },
                [this](CDlgMain &) {
                    m_black->Client().ComeInRoom(kPlayingTable, 1);
                    m_white->Client().ComeInRoom(kPlayingTable, 2);
                })
            .When(
                "the plain players seated",
                [this](CDlgMain &) {
                    return m_black->Client().GetMyRoomID() == kPlayingTable &&
                           m_white->Client().GetMyRoomID() == kPlayingTable;
                },
                [this](CDlgMain &) {
                    m_black->Client().SendReady(TRUE);
                    m_white->Client().SendReady(TRUE);
                })
            .When(
                "the hall sees the table play",
                [](CDlgMain &dlg) { return e2e::TablePlays(HallClient(dlg), kPlayingTable); }, std::move(then));
    }

    std::unique_ptr<e2e::PlainPlayer> m_black, m_white, m_lone;
};

TEST_F(ClassicHallGridRoad, TwoPlayersInTwoProcessesSitAtOneTableByItsSeatsAndTheTipNamesTheOther)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    // The child starts before this process's folder replaces the program
    // folder it would inherit.
    e2e::SecondHall second(kSecondHallTest, "player2", *m_server, m_server->dir("second-hall.err"));
    ASSERT_TRUE(second.Started());
    ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
    e2e::HallSession hall({"player1", "123456"});
    bool clicked = false, grabbed = false;
    std::string tip;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
            [&](CDlgMain &dlg) { clicked = e2e::ClickSeat(Grid(dlg), kTableOfTwo, 1); })
        .When(
            "both players at the table",
            [](CDlgMain &dlg) {
                return e2e::IAmAt(HallClient(dlg), kTableOfTwo, 1, false) &&
                       e2e::SeatedAt(HallClient(dlg), kTableOfTwo, 2, "player2");
            },
            [&](CDlgMain &dlg) {
                tip = e2e::TipOver(Grid(dlg), kTableOfTwo, 2);
                grabbed = e2e::GrabGrid(Grid(dlg), m_folder->ScreenshotPath("classic-hall-grid-player1"));
            })
        .When("the second hall saw me", [&](CDlgMain &) { return second.Told(kSecondSawFirst); });
    ThenLeaveAndClose(hall);
    hall.Run(kBoundMs);
    const int status = second.Wait(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(tip, kPlayer2Nick);
    EXPECT_TRUE(grabbed);
    // The second hall ran its test (not skipped it) and passed.
    EXPECT_EQ(status, 0) << second.Report();
    EXPECT_TRUE(second.Passed()) << second.Report();
}

// The second player's hall, run only as the child of the road above.
TEST_F(ClassicHallGridRoad, SecondHallOfTheTwoPlayerRoad)
{
    e2e::SecondHallRole role;
    if (!e2e::GetSecondHallRole(role))
        GTEST_SKIP() << "started by the two-player road only";
    ASSERT_NO_FATAL_FAILURE(MakeFolder(role.mainPort, role.webPort, role.websPort));
    e2e::HallSession hall({role.account, "123456"});
    bool clicked = false, grabbed = false;
    std::string tip;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the hall logged in, the first player seated",
            [](CDlgMain &dlg) {
                return HallLoggedIn(dlg, kFirstHallId) && e2e::SeatedAt(HallClient(dlg), kTableOfTwo, 1, "player1");
            },
            [&](CDlgMain &dlg) { clicked = e2e::ClickSeat(Grid(dlg), kTableOfTwo, 2); })
        .When(
            "seated beside the first player",
            [](CDlgMain &dlg) { return e2e::IAmAt(HallClient(dlg), kTableOfTwo, 2, false); },
            [&](CDlgMain &dlg) {
                tip = e2e::TipOver(Grid(dlg), kTableOfTwo, 1);
                grabbed = e2e::GrabGrid(Grid(dlg), m_folder->ScreenshotPath("classic-hall-grid-player2"));
                e2e::TellFirstHall(kSecondSawFirst);
            })
        .When("the first player left",
              [](CDlgMain &dlg) { return !e2e::SeatedAt(HallClient(dlg), kTableOfTwo, 1, "player1"); });
    ThenLeaveAndClose(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(clicked);
    EXPECT_EQ(tip, kPlayer1Nick);
    EXPECT_TRUE(grabbed);
}

TEST_F(ClassicHallGridRoad, AGuestWithoutTheWatchRightIsToldSoAtAPlayingTable)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
    e2e::HallSession hall({"guest", "123456"});
    std::string notice;
    bool atTable = true;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); });
    PlayingTableSteps(hall, [&](CDlgMain &dlg) {
        e2e::ClickSeat(Grid(dlg), kPlayingTable, 1);
        notice = e2e::TakeNotice();
        // Nothing went to the server either.
        platform::test::PumpFor(200);
        atTable = HallClient(dlg).GetMyRoomID() != 0;
        e2e::DoubleClickTab(dlg, 0);
    });
    e2e::ThenCloseOnceTheGameIsFreed(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_EQ(notice, kNoWatchRight);
    EXPECT_FALSE(atTable);
}

TEST_F(ClassicHallGridRoad, AWatchingGameMasterChangesSeatsAndKicksAPlayerFromHisMenu)
{
    ASSERT_NO_FATAL_FAILURE(StartServer());
    ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
    e2e::HallSession hall({"gm1", "123456"});
    bool pendingSeat2 = false;
    std::vector<std::string> menu;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); });
    PlayingTableSteps(hall, [](CDlgMain &dlg) { e2e::ClickSeat(Grid(dlg), kPlayingTable, 1); });
    hall.When(
            "watching seat 1 with the game dialog",
            [](CDlgMain &dlg) {
                return e2e::IAmAt(HallClient(dlg), kPlayingTable, 1, true) && dlg.IsGameDialogOpen() &&
                       HallWithId(dlg, kFirstHallId)->IsSeatDown();
            },
            [&](CDlgMain &dlg) {
                e2e::ClickSeat(Grid(dlg), kPlayingTable, 2);
                pendingSeat2 = HallWithId(dlg, kFirstHallId)->GetPendingSeat() == 2;
            })
        .When(
            "watching seat 2", [](CDlgMain &dlg) { return e2e::IAmAt(HallClient(dlg), kPlayingTable, 2, true); },
            [this](CDlgMain &) {
                m_lone = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(e2e::kGomokuServer), "player1");
            })
        .When(
            "the lone player logged in", [this](CDlgMain &) { return m_lone->Ready(); },
            [this](CDlgMain &) { m_lone->Client().ComeInRoom(kLoneTable, 1); })
        .When(
            "the lone player seated",
            [](CDlgMain &dlg) { return e2e::SeatedAt(HallClient(dlg), kLoneTable, 1, "player1"); },
            [&](CDlgMain &dlg) {
                platform::test::ClearShownPopups();
                platform::test::ChooseNextPopupItem(CWndHallView::ID_KICK);
                e2e::RightClickSeat(Grid(dlg), kLoneTable, 1);
                for (const auto &shown : platform::test::ShownPopups())
                    menu.insert(menu.end(), shown.texts.begin(), shown.texts.end());
            })
        .When("the lone player kicked", [this](CDlgMain &dlg) {
            return m_lone->Client().GetMyRoomID() == 0 && !e2e::SeatedAt(HallClient(dlg), kLoneTable, 1, "player1");
        });
    ThenLeaveAndClose(hall);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(pendingSeat2);
    EXPECT_EQ(menu, (std::vector<std::string>{"踢出房间", "踢出游戏服务器", "禁言", "强制游戏结束"}));
    EXPECT_TRUE(e2e::TakeNotice().empty());
}

}  // namespace
