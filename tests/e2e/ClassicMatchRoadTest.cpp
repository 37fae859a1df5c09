// The classic hall's quick match and invitations end to end, against a real
// platform-server --demo on ephemeral loopback ports whose 五子棋 server has
// tables of three seats: the hall logs in as player1, player2 and player3
// are plain game-server clients of the test. The quick match (hall button
// 17) seats player1 beside the lone player2; player2's invitation, answered
// 是, brings player1 to his table, from no table and from another table;
// answered 否, it leaves player1 where he is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CWndGameHall.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "GameCreator.h"
#include "HallGames.h"
#include "HallGrid.h"
#include "HallSession.h"
#include "Linkhaven25/GameServerClient.h"
#include "NtMessage.h"
#include "PlainPlayer.h"
#include "PrivateProgramFolder.h"
#include "ServerProcess.h"
#include "platform/TestHooks.h"

namespace {

using e2e::HallLoggedIn;
using e2e::HallWithId;
using e2e::kFirstHallId;

constexpr int kBoundMs = 40000;
// 五子棋一区, here with tables of three seats.
constexpr WORD kGomokuServer = 12;
constexpr int kQuickMatchButton = 17;

// The tree the hall needs to reach the sample game, as the demo's: the
// root, the games' folder, the game's folder and its one server (node 12, game 12).
// The version answer for the sample game states its module's digest (the
// hall loads no module without one), for the first sites.
std::string ThreeSeatConfig()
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
           "game_type = 22\ntables = 6\nseats = 3\nstart_count = 3\n";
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
int QuestionsShown()
{
    int n = 0;
    for (UINT id : platform::test::ShownDialogs())
        n += id == NTMESSAGE_QUESTION_IDD;
    return n;
}

class ClassicMatchRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = std::make_unique<halltest::ServerProcess>(std::vector<std::string>{"--quiet", halltest::kTlsOnly},
                                                             ThreeSeatConfig());
        ASSERT_TRUE(m_server->Ok()) << m_server->Stderr();
        platform::test::ClearShown();
        m_folder = std::make_unique<e2e::PrivateProgramFolder>(m_server->mainPort, m_server->webPort);
        ASSERT_TRUE(m_folder->Ok()) << m_folder->Error();
        ASSERT_TRUE(WriteThreeSeatGame(m_folder->Path()));
    }
    void TearDown() override
    {
        m_player2.reset();
        m_player3.reset();
        m_folder.reset();
        m_server.reset();
    }
    std::string Diagnosis(const e2e::HallSession &hall)
    {
        return hall.State() + "hall log:\n" + (m_folder ? m_folder->HallLog() : "") + "server:\n" +
               (m_server ? m_server->Stderr() : "");
    }
    // Into 五子棋一区 and, once there, player2 logged in and seated alone at `table`.
    void EnterWithPlayer2At(e2e::HallSession &hall, int table)
    {
        hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
                  [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, kGomokuServer); })
            .When(
                "the hall logged in", [](CDlgMain &dlg) { return HallLoggedIn(dlg, kFirstHallId); },
                [this](CDlgMain &) {
                    m_player2 = std::make_unique<e2e::PlainPlayer>(m_server->GameAddress(kGomokuServer), "player2");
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
                    CWndGameHall *h = HallWithId(dlg, kFirstHallId);
                    if (h && h->GetCreator() && h->GetCreator()->m_pDlgGame &&
                        h->GetCreator()->m_pDlgGame->GetSafeHwnd())
                        h->GetCreator()->m_pDlgGame->Exit(nullptr);
                })
            .When(
                "the game dialog closed", [](CDlgMain &dlg) { return !dlg.IsGameDialogOpen(); },
                [](CDlgMain &dlg) { e2e::DoubleClickTab(dlg, 0); })
            .When(
                "the game freed", [](CDlgMain &dlg) { return dlg.GetRunningCount() == 0 && !e2e::GomokuLoaded(); },
                e2e::HallSession::Close);
    }

    std::unique_ptr<halltest::ServerProcess> m_server;
    std::unique_ptr<e2e::PrivateProgramFolder> m_folder;
    std::unique_ptr<e2e::PlainPlayer> m_player2, m_player3;
    int m_questions = 0;
};

TEST_F(ClassicMatchRoad, TheQuickMatchSeatsMeBesideTheLonePlayer)
{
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

}  // namespace
