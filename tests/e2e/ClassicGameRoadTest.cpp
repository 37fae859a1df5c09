// The classic hall's road into a game end to end, against a real
// platform-server on ephemeral loopback ports (TLS only), the hall logged in
// by the host's argument list: a double click on a game server checks the
// game's version, loads the sample module into a slot and logs the tab's
// hall in to the game server; a double click on the tab frees it again. A
// game connection that is lost, a refused login, the fifth-game limit and a
// game of five in a row against a second player at the same table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HallConfig.h"
#include "HallGames.h"
#include "HallSession.h"
#include "HallTable.h"
#include "Linkhaven25/GameServerClient.h"
#include "Linkhaven25/MainServerClient.h"
#include "PlainPlayer.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "ServerProcess.h"
#include "WndGomoku.h"
#include "platform/ProgramFolder.h"
#include "platform/TestHooks.h"
#include "win32/Module.h"
#include "win32/WinUser.h"

namespace {

using e2e::HallLoggedIn;
using e2e::HallWithId;
using e2e::kFirstHallId;

// Every road must reach its end in this time (a start of the web engine
// and a few password checks, on a loaded machine).
constexpr int kBoundMs = 40000;

// A test tree: 五子棋 with seven servers of two seats, nodes 12 to 18; the
// last one lets in no score below a million. The module's digest is stated
// for every site's key of the game.
std::string SevenServers(const std::string &module)
{
    std::string text = std::string(halltest::kFastHashes) +
                       "[node 1]\nname = 游戏大厅\nparent = 0\ndir = 1\ndirid = 1\n"
                       "[node 2]\nname = 棋牌游戏\nparent = 1\ndir = 1\n"
                       "[node 11]\nname = 五子棋\nparent = 2\ndir = 1\ngame = 12\nfolder = gomoku\n";
    for (int i = 0; i < 7; ++i) {
        const std::string node = std::to_string(12 + i);
        text += "[node " + node + "]\nname = 五子棋" + std::to_string(i + 1) + "区\nparent = 11\ngame = 12\n" +
                "folder = gomoku\naddress = 127.0.0.1\nport = " + std::to_string(7201 + i) +
                "\nmax_users = 100\ntables = 10\nseats = 2\nstart_count = 2\n";
        if (i == 6)
            text += "min_score = 1000000\n";
    }
    for (int site = 1; site <= 4; ++site)
        text += "[version " + std::to_string((site << 16) + 12) + "]\nversion = 1001\nmodule_file = " + module + "\n";
    return text;
}

// The texts of the hall (CWndGameHallNotify.cpp, DlgMainGames.cpp).
const char kAskReconnect[] = "您与游戏服务器断开连接,需要重新连接吗!";
const char kScoreTooLow[] = "您的分数不满足要求！";
const char kTooManyGames[] = "您最多只能启动5个游戏，请先关闭其它游戏，谢谢！";

std::vector<std::string> BoxTexts()
{
    std::vector<std::string> texts;
    for (const auto &box : platform::test::ShownMessageBoxes())
        texts.push_back(box.text);
    return texts;
}

std::string WindowText(HWND hWnd)
{
    char text[256] = {};
    ::GetWindowText(hWnd, text, sizeof text);
    return text;
}

// The sample module as the build made it.
std::string BuiltModule() { return platform::ProgramFolder() + "/gomoku/gomoku.so"; }

// The version-check key of 五子棋 (game 12) on this site.
DWORD GomokuKey() { return ((g_pHallConfig ? g_pHallConfig->DefaultSort : 0) + 1u) * 0x10000u + 12u; }

std::string SoftName() { return g_pHallConfig ? g_pHallConfig->SOFT_NAME : ""; }

// The ids of the halls that exist, from the first one down.
std::vector<UINT> HallIds(CDlgMain &dlg)
{
    std::vector<UINT> ids;
    for (UINT id = kFirstHallId; id >= static_cast<UINT>(CDlgMain::FIRST_HALL_ID); --id)
        if (HallWithId(dlg, id))
            ids.push_back(id);
    return ids;
}

// No slot, no module waiting for its worker, the library unloaded.
bool AllReleased(CDlgMain &dlg)
{
    return dlg.GetRunningCount() == 0 && dlg.GetRetiredModuleCount() == 0 && !e2e::GomokuLoaded();
}

// The road's end: the player closes every game by a double click on its
// tab, the first tab each time, and then the main window. (A main window
// that ends with games running keeps their libraries loaded.)
void ThenEveryGameClosed(e2e::HallSession &hall, int games)
{
    for (int left = games; left > 0; --left)
        hall.When(
            std::to_string(left) + " games left", [left](CDlgMain &dlg) { return dlg.GetRunningCount() == left; },
            [](CDlgMain &dlg) { e2e::DoubleClickTab(dlg, 0); });
    hall.When("every game freed", AllReleased, e2e::HallSession::Close);
}

class ClassicGameRoad : public e2e::RoadFixture {
protected:
    void StartServer(std::string configText)
    {
        ASSERT_NO_FATAL_FAILURE(StartQuietServer(std::move(configText)));
        ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
        platform::test::ClearShown();
    }
    void SetUp() override { ASSERT_FALSE(e2e::GomokuLoaded()); }

    // The path of the module as the slot loaded it, inside the private folder.
    std::string ModulePath() { return platform::ModulePath(::GetModuleHandle("gomoku\\gomoku.dll")); }
};

TEST_F(ClassicGameRoad, ADoubleClickOnTheServerLogsItsTabsHallInAndOneOnTheTabFreesTheModule)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(halltest::kFastHashes));
    e2e::HallSession hall({"player1", "123456"});
    bool entered = false, grabbed = false, tabClicked = false;
    int running = -1, active = -2, runningAfter = -1, activeAfter = -2, freeIdsAfter = -1;
    std::string digest, modulePath, hallName, playerName;
    std::vector<UINT> ids, idsAfter;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [&](CDlgMain &dlg) { entered = e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the tab's hall logged in to the game server",
            [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
            [&](CDlgMain &dlg) {
                running = dlg.GetRunningCount();
                active = dlg.GetActiveSlot();
                digest = dlg.GetMSClient()->GetVerSha256(GomokuKey());
                modulePath = ModulePath();
                ids = HallIds(dlg);
                CWndGameHall *game = HallWithId(dlg, kFirstHallId);
                hallName = WindowText(game->GetSafeHwnd());
                playerName = game->GetClient()->GetMyUserData()->szName;
                // The picture of the main window with the hall in front.
                platform::test::PumpFor(300);
                dlg.Draw(nullptr);
                ::UpdateWindow(dlg.GetSafeHwnd());
                grabbed = platform::test::GrabWindow(dlg.GetSafeHwnd(),
                                                     m_folder->ScreenshotPath("classic-hall-tab").c_str());
                tabClicked = e2e::DoubleClickTab(dlg, 0);
            })
        .When("the slot and its library freed", AllReleased, [&](CDlgMain &dlg) {
            runningAfter = dlg.GetRunningCount();
            activeAfter = dlg.GetActiveSlot();
            freeIdsAfter = dlg.GetFreeHallIdCount();
            idsAfter = HallIds(dlg);
            e2e::HallSession::Close(dlg);
        });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(entered);
    // The version was accepted with the module's digest, and the module
    // loaded from the program folder into the first slot, whose hall got the
    // first child id and the server's name.
    EXPECT_EQ(digest.size(), 64u);
    EXPECT_EQ(running, 1);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(modulePath, m_folder->Path() + "/gomoku/gomoku.so");
    EXPECT_EQ(ids, std::vector<UINT>{kFirstHallId});
    EXPECT_EQ(hallName, "五子棋一区");
    EXPECT_EQ(playerName, "player1");
    EXPECT_TRUE(grabbed);
    EXPECT_TRUE(tabClicked);
    // The tab's double click left the web pane in front, every id free.
    EXPECT_EQ(runningAfter, 0);
    EXPECT_EQ(activeAfter, -1);
    EXPECT_EQ(freeIdsAfter, static_cast<int>(CDlgMain::MAX_SLOTS));
    EXPECT_TRUE(idsAfter.empty());
    EXPECT_TRUE(BoxTexts().empty()) << Diagnosis(hall);
}

// The game connection is cut under a logged-in hall: the hall asks whether
// to connect again.
class ClassicLostGameConnection : public ClassicGameRoad, public ::testing::WithParamInterface<int> {};

TEST_P(ClassicLostGameConnection, AsksToReconnectYesBuildsANewHallUnderTheSameIdNoReleases)
{
    const bool yes = GetParam() == IDYES;
    ASSERT_NO_FATAL_FAILURE(StartServer(halltest::kFastHashes));
    e2e::HallSession hall({"player1", "123456"});
    CWndGameHall *first = nullptr;
    std::string softName;
    int cut = 0;
    bool newHall = false;
    std::vector<UINT> idsAfter;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [&](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
            [&](CDlgMain &dlg) {
                first = HallWithId(dlg, kFirstHallId);
                softName = SoftName();
                platform::test::AnswerNextMessageBox(GetParam());
                cut = e2e::CutConnectionsTo(m_server->GamePort(e2e::kGomokuServer));
            });
    if (yes) {
        // Asked, then a hall of its own client logs in again.
        hall.When(
            "a new hall logged in",
            [&](CDlgMain &dlg) {
                return !platform::test::ShownMessageBoxes().empty() && HallLoggedIn(dlg, kFirstHallId) &&
                       HallWithId(dlg, kFirstHallId)->GetClient()->IsConnected();
            },
            [&](CDlgMain &dlg) {
                newHall = dlg.GetRunningCount() == 1 && e2e::GomokuLoaded();
                idsAfter = HallIds(dlg);
            });
        ThenEveryGameClosed(hall, 1);
    } else {
        hall.When("the slot and its library freed", AllReleased, [&](CDlgMain &dlg) {
            idsAfter = HallIds(dlg);
            e2e::HallSession::Close(dlg);
        });
    }
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(cut, 1);
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u) << Diagnosis(hall);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, kAskReconnect);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].caption, softName);
    if (yes) {
        EXPECT_TRUE(newHall);
        EXPECT_EQ(idsAfter, std::vector<UINT>{kFirstHallId});
    } else {
        EXPECT_TRUE(idsAfter.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, ClassicLostGameConnection, ::testing::Values(IDYES, IDNO),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return info.param == IDYES ? std::string("Yes") : std::string("No");
                         });

TEST_F(ClassicGameRoad, ARefusedLoginIsToldOnceAndReleasesTheModule)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(SevenServers(BuiltModule())));
    e2e::HallSession hall({"player1", "123456"});
    bool entered = false;
    std::vector<UINT> idsAfter;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [&](CDlgMain &dlg) { entered = e2e::DoubleClickServer(dlg, 18); })
        .When(
            "the refusal told and the module released",
            [](CDlgMain &dlg) { return !platform::test::ShownMessageBoxes().empty() && AllReleased(dlg); },
            [&](CDlgMain &dlg) {
                // Whatever else the closed connection brings comes meanwhile.
                platform::test::PumpFor(500);
                idsAfter = HallIds(dlg);
                e2e::HallSession::Close(dlg);
            });
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_TRUE(entered);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kScoreTooLow}) << Diagnosis(hall);
    EXPECT_TRUE(idsAfter.empty());
}

TEST_F(ClassicGameRoad, FiveHallsRunTheSixthIsRefusedUntilOneOfThemIsClosed)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(SevenServers(BuiltModule())));
    e2e::HallSession hall({"player1", "123456"});
    std::vector<UINT> idsOfFive, idsAfter;
    std::vector<std::string> boxesAtSixth;
    int runningAtSixth = -1;
    bool pendingAtSixth = true;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, 12); });
    // Each server once the hall before it logged in.
    for (UINT i = 1; i < 5; ++i)
        hall.When(
            "hall " + std::to_string(i) + " logged in",
            [i](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId + 1 - i); },
            [i](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, static_cast<WORD>(12 + i)); });
    hall.When(
            "hall 5 logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId - 4); },
            [&](CDlgMain &dlg) {
                idsOfFive = HallIds(dlg);
                e2e::DoubleClickServer(dlg, 17);
                boxesAtSixth = BoxTexts();
                runningAtSixth = dlg.GetRunningCount();
                pendingAtSixth = dlg.HasPendingServer();
                // The first game is closed; the sixth server comes in then.
                e2e::DoubleClickTab(dlg, 0);
            })
        .When(
            "the first hall released", [](CDlgMain &dlg) { return dlg.GetRunningCount() == 4; },
            [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, 17); })
        .When(
            "the sixth hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
            [&](CDlgMain &dlg) { idsAfter = HallIds(dlg); });
    ThenEveryGameClosed(hall, 5);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_EQ(idsOfFive, (std::vector<UINT>{kFirstHallId, kFirstHallId - 1, kFirstHallId - 2, kFirstHallId - 3,
                                            kFirstHallId - 4}));
    // The sixth was refused before any check: no slot, nothing pending.
    EXPECT_EQ(boxesAtSixth, std::vector<std::string>{kTooManyGames});
    EXPECT_EQ(runningAtSixth, 5);
    EXPECT_FALSE(pendingAtSixth);
    // The first hall's id was given to the sixth.
    EXPECT_EQ(idsAfter, (std::vector<UINT>{kFirstHallId, kFirstHallId - 1, kFirstHallId - 2, kFirstHallId - 3,
                                           kFirstHallId - 4}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{kTooManyGames}) << Diagnosis(hall);
}

// The second player at the table: a plain player of the test; it reads the
// game data the server relays from its queue.
class SecondPlayer {
public:
    explicit SecondPlayer(const sockaddr_in &server) : m_player(server, "player2") {}
    Wirefold2::GameServerClient &Client() { return m_player.Client(); }
    bool Ready() const { return m_player.Ready(); }
    // The moves that came from seat `seat` so far, as x, y.
    const std::vector<std::pair<int, int>> &MovesOf(int seat)
    {
        Wirefold2::GSC_GameData record{};
        while (Client().GetGameData(&record) == 0)
            if (record.dwSize == GomokuBoard::MOVE_BYTES && record.bData[0] == GomokuBoard::GD_MOVE)
                m_moves[record.bStation == GomokuBoard::WHITE].push_back({record.bData[1], record.bData[2]});
        return m_moves[seat == GomokuBoard::WHITE];
    }
    bool Place(int x, int y)
    {
        BYTE move[GomokuBoard::MOVE_BYTES];
        return Client().SendGameData(move, GomokuBoard::EncodeMove(x, y, move));
    }

private:
    e2e::PlainPlayer m_player;
    std::vector<std::pair<int, int>> m_moves[2];
};

// The play window in the game dialog of the first hall, or null.
CWndGomoku *PlayWindow(CDlgMain &dlg) { return e2e::PlayWindowOf(dlg, kFirstHallId); }

// A click on cell (x, y) of the hall's board, as the player clicks.
bool ClickCell(CDlgMain &dlg, int x, int y)
{
    CWndGomoku *wnd = PlayWindow(dlg);
    return wnd && e2e::ClickCell(*wnd, x, y);
}

int StoneAt(CDlgMain &dlg, int x, int y) { return e2e::StoneAt(dlg, kFirstHallId, x, y); }

TEST_F(ClassicGameRoad, SeatedByTheModulesClientTheGameDialogPlaysFiveInARowAgainstASecondPlayer)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(halltest::kFastHashes));
    e2e::HallSession hall({"player1", "123456"});
    std::unique_ptr<SecondPlayer> white;
    std::string dialogClass;
    bool dialogShown = false, grabbed = false;
    int stones = -1;
    // Black's moves by clicks on the hall's board, white's from the second
    // player; each waits until the other side has the one before it.
    const std::vector<std::pair<int, int>> blackMoves = {{7, 7}, {8, 7}, {9, 7}};
    const std::vector<std::pair<int, int>> whiteMoves = {{7, 8}, {8, 8}, {9, 8}};
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [&](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
            [&](CDlgMain &dlg) {
                HallWithId(dlg, kFirstHallId)->GetClient()->ComeInRoom(1, GomokuBoard::BLACK);
                white = std::make_unique<SecondPlayer>(m_server->GameAddress(e2e::kGomokuServer));
            })
        .When(
            "the game dialog with the gomoku window, the second player logged in",
            [&](CDlgMain &dlg) { return PlayWindow(dlg) && white->Ready(); },
            [&](CDlgMain &dlg) {
                CDlgGame *game = HallWithId(dlg, kFirstHallId)->GetCreator()->m_pDlgGame;
                dialogClass = game->GetRuntimeClass()->m_lpszClassName;
                dialogShown = game->IsWindowVisible() && PlayWindow(dlg)->IsWindowVisible();
                white->Client().ComeInRoom(1, GomokuBoard::WHITE);
            })
        .When(
            "the second player seated", [&](CDlgMain &) { return white->Client().GetMyRoomID() == 1; },
            [&](CDlgMain &dlg) {
                // Black is ready by a click on the board, white by its request.
                ClickCell(dlg, 0, 0);
                white->Client().SendReady(TRUE);
            });
    hall.When("the game started",
              [](CDlgMain &dlg) { return PlayWindow(dlg) && PlayWindow(dlg)->GetBoard().IsRunning(); });
    for (std::size_t i = 0; i < blackMoves.size(); ++i) {
        const auto black = blackMoves[i], reply = whiteMoves[i];
        hall.When(
                "black's move " + std::to_string(i + 1) + " on the board",
                [&, i](CDlgMain &dlg) {
                    return i == 0 ||
                           StoneAt(dlg, whiteMoves[i - 1].first, whiteMoves[i - 1].second) == GomokuBoard::WHITE;
                },
                [black](CDlgMain &dlg) { ClickCell(dlg, black.first, black.second); })
            .When(
                "the second player saw black's move " + std::to_string(i + 1),
                [&, i](CDlgMain &) { return white->MovesOf(GomokuBoard::BLACK).size() > i; },
                [&, reply](CDlgMain &) { white->Place(reply.first, reply.second); });
    }
    hall.When(
            "the hall's board has white's last move",
            [&](CDlgMain &dlg) {
                return StoneAt(dlg, whiteMoves.back().first, whiteMoves.back().second) == GomokuBoard::WHITE;
            },
            [&](CDlgMain &dlg) {
                CWndGomoku *wnd = PlayWindow(dlg);
                stones = wnd->GetBoard().Stones();
                CDlgGame *game = HallWithId(dlg, kFirstHallId)->GetCreator()->m_pDlgGame;
                wnd->Draw(nullptr);
                platform::test::PumpFor(200);
                grabbed = platform::test::GrabWindow(game->GetSafeHwnd(),
                                                     m_folder->ScreenshotPath("classic-gomoku").c_str());
                // The player leaves the table while the game runs, which he
                // confirms; then the hall may close.
                platform::test::AnswerNextMessageBox(IDOK);
                game->Exit(nullptr);
            })
        .When("the game dialog closed", [](CDlgMain &dlg) { return !dlg.IsGameDialogOpen(); });
    ThenEveryGameClosed(hall, 1);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    EXPECT_EQ(dialogClass, "CDlgGomoku");
    EXPECT_TRUE(dialogShown);
    // Both sides' moves on the hall's board, black's as the second player saw them.
    EXPECT_EQ(stones, 6);
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"您还在游戏中，确定要离开吗？"}) << Diagnosis(hall);
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->MovesOf(GomokuBoard::BLACK), blackMoves);
}

}  // namespace
