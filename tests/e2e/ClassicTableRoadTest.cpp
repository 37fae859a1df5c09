// The classic hall from its tables into a game and back, end to end against
// a real platform-server --demo on ephemeral loopback ports: player1 and
// player2, each in a hall of his own process (this program started again in
// the second one's role), enter 五子棋一区, see each other in the hall's user
// list and talk in its chat; they sit at one table through the grid, both
// game dialogs open, both press the play window's ready button and the game
// starts; their moves pass both ways by clicks on the boards, they talk in
// the game dialogs' right frames; player1 leaves while the game runs,
// confirming it, and player2 is told; the table is free in both grids.
//
// Both halls walk the same road (TableRoad below), each from its own seat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "HallChat.h"
#include "HallGames.h"
#include "HallGrid.h"
#include "HallSession.h"
#include "HallTable.h"
#include "Linkhaven25/GameServerClient.h"
#include "PrivateProgramFolder.h"
#include "RoadFixture.h"
#include "SecondHall.h"
#include "ServerProcess.h"
#include "UserList.h"
#include "WndChat3.h"
#include "WndGomoku.h"
#include "WndRightFrame.h"
#include "WndRightFrame_GameDlg.h"
#include "platform/CommonDialogTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace {

using e2e::HallLoggedIn;
using e2e::HallWithId;
using e2e::kFirstHallId;

// The whole road, for each hall (two logins, a web engine per chat, a game).
constexpr int kBoundMs = 60000;
constexpr char kSecondHallTest[] = "ClassicTableRoad.SecondHallOfTheRoad";
// What the second hall tells once it saw the first player leave.
constexpr char kSecondSawTheLeave[] = "second hall: the first player's leave seen";

constexpr int kTable = 1;
const char kAskLeave[] = "您还在游戏中，确定要离开吗？";

// One player's part of the road.
struct Side {
    const char *account;
    const char *nick;
    int seat;  // 1: black, moves first
    const char *other;
    // What he says in the hall and at the table, in the colour he chose
    // ("#rrggbb" as the page shows it).
    const char *hallLine;
    const char *tableLine;
    COLORREF colour;
    const char *colourText;
    // His moves, each after the other's move before it.
    std::vector<std::pair<int, int>> moves;
};

const Side kFirst{
    "player1", "快乐玩家", 1, "player2", "你好，象棋高手", "开局顺利", RGB(0, 0, 255), "#0000ff", {{7, 7}, {8, 7}},
};
const Side kSecond{
    "player2", "象棋高手", 2, "player1", "你好，快乐玩家", "下得不错", RGB(0, 128, 0), "#008000", {{7, 8}, {8, 8}},
};

// What one hall saw on the road.
struct Seen {
    int otherRowInHall = -1;           // the other's row in the hall's list
    std::string hallPage;              // the hall chat's page, as its view shows it
    bool dialogShown = false;          // the game dialog and its play window visible
    bool readyShown = false;           // the ready button, before it was pressed
    int otherStatusInHall = -1;        // the other's status image in the hall's list, game running
    int otherStatusAtTable = -1;       // ... and in the game dialog's table list
    int tableRows = -1;                // rows of the table list
    int stones = -1;                   // on my board after the last move
    bool leaveAsked = false;           // the leaver's question, answered
    std::vector<std::string> shots;    // screenshots saved
    std::vector<std::string> unsaved;  // screenshots that failed
};

CWndGameHall &Hall(CDlgMain &dlg) { return *HallWithId(dlg, kFirstHallId); }
Wirefold2::GameServerClient &Client(CDlgMain &dlg) { return *Hall(dlg).GetClient(); }
CWndHallView &Grid(CDlgMain &dlg) { return Hall(dlg).GetHallView(); }
CWndChat3 &HallChat(CDlgMain &dlg) { return Hall(dlg).GetRightFrame().GetChat(); }
CWndRightFrame_GameDlg *TableFrame(CDlgMain &dlg)
{
    CDlgGame *game = e2e::GameDialogOf(dlg, kFirstHallId);
    CWndRightFrame_GameDlg *frame = game ? game->GetRightFrame() : nullptr;
    return frame && frame->GetSafeHwnd() ? frame : nullptr;
}

bool PageLoaded(CWndChat3 &chat)
{
    return chat.m_wndChat.GetSafeHwnd() && !chat.m_wndChat.GetBusy() &&
           std::string(chat.m_wndChat.GetLocationName()) == "chat";
}

// A player's line as a page shows it.
std::string Said(const Side &side, const char *text)
{
    return std::string("<font color=\"") + side.colourText + "\">" + side.nick + " 说：<br>&nbsp;&nbsp;" + text;
}

bool Shows(CWndChat3 &chat, const std::string &part)
{
    return e2e::ChatPanel::Lines(chat).find(part) != std::string::npos;
}

// The player's colour, chosen in the colour dialog of the chat's settings menu.
void ChooseColour(CWndChat3 &chat, COLORREF colour)
{
    platform::test::ChooseNextColor(colour);
    platform::test::AnswerNextDialog(platform::test::kColorDialog, IDOK);
    chat.SendMessage(WM_COMMAND, CWndChat3::ID_COLOR, 0);
}

// Types the text into the chat's input once its flood pause is over.
bool Type(CWndChat3 &chat, const char *gbk)
{
    platform::test::PumpUntil([&] { return chat.m_nFlood == 0; }, 5000);
    return platform::test::TypeInto(chat.m_edtChat.m_hWnd, gbk);
}

// The row of the account in the list, or -1.
int RowOf(CUserList &list, const char *account)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        if (const Wirefold2::GS_UserData *user = list.RowUser(row))
            if (std::strncmp(user->szName, account, sizeof user->szName) == 0)
                return row;
    return -1;
}

// The status image of the account's row, or -1.
int StatusOf(CUserList &list, const char *account)
{
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = RowOf(list, account);
    item.iSubItem = 2;
    return item.iItem >= 0 && list.GetItem(&item) ? item.iImage : -1;
}

bool SeatEmpty(Wirefold2::GameServerClient &client, int seat)
{
    return !e2e::SeatedAt(client, kTable, seat, kFirst.account) &&
           !e2e::SeatedAt(client, kTable, seat, kSecond.account);
}

void Shot(Seen &seen, HWND window, const std::string &path)
{
    platform::test::PumpFor(100);
    (platform::test::GrabWindow(window, path.c_str()) ? seen.shots : seen.unsaved).push_back(path);
}

// The road of one hall, from logging in to closing the main window.
void TableRoad(e2e::HallSession &hall, const Side &me, Seen &seen, const e2e::PrivateProgramFolder &folder,
               e2e::SecondHall *second)
{
    const bool first = me.seat == 1;
    const int otherSeat = first ? 2 : 1;
    const std::string suffix = std::string("-") + me.account;
    const Side &other = first ? kSecond : kFirst;
    hall.When("logged in with the game tree", e2e::LoggedInWithGameTree,
              [](CDlgMain &dlg) { e2e::DoubleClickServer(dlg, e2e::kGomokuServer); })
        .When(
            "the hall logged in, the other in its list, its chat's page loaded",
            [&me](CDlgMain &dlg) {
                return HallLoggedIn(dlg, kFirstHallId) &&
                       RowOf(Hall(dlg).GetRightFrame().GetUserList(), me.other) >= 0 && PageLoaded(HallChat(dlg));
            },
            [&me, &seen, first](CDlgMain &dlg) {
                seen.otherRowInHall = RowOf(Hall(dlg).GetRightFrame().GetUserList(), me.other);
                // The hall names its folder as system code writes paths.
                seen.hallPage = HallChat(dlg).m_wndChat.GetLocationURL().Str();
                std::replace(seen.hallPage.begin(), seen.hallPage.end(), '\\', '/');
                ChooseColour(HallChat(dlg), me.colour);
                // The first speaks first.
                if (first) {
                    Type(HallChat(dlg), me.hallLine);
                    HallChat(dlg).SendMessage(WM_CHAT_BTN, CWndChat3::BTN_SEND, 0);
                }
            })
        .When(
            "the other's line in the hall chat",
            [&other](CDlgMain &dlg) { return Shows(HallChat(dlg), Said(other, other.hallLine)); },
            [&me, first](CDlgMain &dlg) {
                if (!first) {
                    Type(HallChat(dlg), me.hallLine);
                    HallChat(dlg).SendMessage(WM_CHAT_BTN, CWndChat3::BTN_SEND, 0);
                }
            });
    if (!first)
        hall.When("my own line in the hall chat",
                  [&me](CDlgMain &dlg) { return Shows(HallChat(dlg), Said(me, me.hallLine)); });
    // The first sits down first; the second once the first sits.
    hall.When(
            "my turn to sit down",
            [first](CDlgMain &dlg) { return first || e2e::SeatedAt(Client(dlg), kTable, 1, kFirst.account); },
            [&me](CDlgMain &dlg) { e2e::ClickSeat(Grid(dlg), kTable, me.seat); })
        .When(
            "both seated, my game dialog shown",
            [&me, otherSeat](CDlgMain &dlg) {
                CWndGomoku *wnd = e2e::PlayWindowOf(dlg, kFirstHallId);
                return e2e::IAmAt(Client(dlg), kTable, me.seat, false) &&
                       e2e::SeatedAt(Client(dlg), kTable, otherSeat, me.other) && wnd && wnd->IsReadyShown() &&
                       TableFrame(dlg);
            },
            [&seen](CDlgMain &dlg) {
                CDlgGame *game = e2e::GameDialogOf(dlg, kFirstHallId);
                CWndGomoku *wnd = e2e::PlayWindowOf(dlg, kFirstHallId);
                seen.dialogShown = game->IsWindowVisible() && wnd->IsWindowVisible();
                seen.readyShown = wnd->IsReadyShown();
                e2e::ClickReady(*wnd);
            })
        .When(
            "the game started, playing in the grid and both lists",
            [&me](CDlgMain &dlg) {
                CWndGomoku *wnd = e2e::PlayWindowOf(dlg, kFirstHallId);
                CWndRightFrame_GameDlg *frame = TableFrame(dlg);
                return wnd && wnd->GetBoard().IsRunning() && e2e::TablePlays(Client(dlg), kTable) && frame &&
                       StatusOf(Hall(dlg).GetRightFrame().GetUserList(), me.other) == CUserList::IMAGE_PLAYING &&
                       StatusOf(frame->GetUserList(), me.other) == CUserList::IMAGE_PLAYING;
            },
            [&seen, &me, suffix, &folder](CDlgMain &dlg) {
                seen.otherStatusInHall = StatusOf(Hall(dlg).GetRightFrame().GetUserList(), me.other);
                // The hall with its tables, one of them playing.
                Grid(dlg).ScrollToTable(kTable);
                Hall(dlg).Draw(nullptr);
                Shot(seen, Hall(dlg).GetSafeHwnd(), folder.ScreenshotPath("classic-table-road-hall" + suffix));
            });
    // Black moves first; each move waits for the other's move before it.
    for (std::size_t i = 0; i < me.moves.size(); ++i) {
        const auto move = me.moves[i];
        const bool afterOther = !first || i > 0;
        const auto before = first ? (i > 0 ? other.moves[i - 1] : move) : other.moves[i];
        hall.When(
                "my move " + std::to_string(i + 1),
                [afterOther, before, otherSeat](CDlgMain &dlg) {
                    return !afterOther || e2e::StoneAt(dlg, kFirstHallId, before.first, before.second) == otherSeat;
                },
                [move](CDlgMain &dlg) {
                    if (CWndGomoku *wnd = e2e::PlayWindowOf(dlg, kFirstHallId))
                        e2e::ClickCell(*wnd, move.first, move.second);
                })
            .When("my move " + std::to_string(i + 1) + " on my board", [move, &me](CDlgMain &dlg) {
                return e2e::StoneAt(dlg, kFirstHallId, move.first, move.second) == me.seat;
            });
    }
    const auto last = first ? other.moves.back() : me.moves.back();
    const int lastSeat = first ? otherSeat : me.seat;
    hall.When(
        "the last move on my board",
        [last, lastSeat](CDlgMain &dlg) {
            return e2e::StoneAt(dlg, kFirstHallId, last.first, last.second) == lastSeat;
        },
        [&seen, &me, first](CDlgMain &dlg) {
            seen.stones = e2e::PlayWindowOf(dlg, kFirstHallId)->GetBoard().Stones();
            CWndRightFrame_GameDlg *frame = TableFrame(dlg);
            seen.otherStatusAtTable = StatusOf(frame->GetUserList(), me.other);
            seen.tableRows = frame->GetUserList().GetItemCount();
            ChooseColour(frame->GetChat(), me.colour);
            // The first speaks first: typed into the frame's input, Enter
            // on the game dialog.
            if (first) {
                Type(frame->GetChat(), me.tableLine);
                platform::test::PressKey(frame->GetChat().m_edtChat.m_hWnd, VK_RETURN);
            }
        });
    hall.When(
        "the other's line in the table chat",
        [&other](CDlgMain &dlg) {
            CWndRightFrame_GameDlg *frame = TableFrame(dlg);
            return frame && Shows(frame->GetChat(), Said(other, other.tableLine));
        },
        [&me, first](CDlgMain &dlg) {
            if (!first) {
                CWndRightFrame_GameDlg *frame = TableFrame(dlg);
                Type(frame->GetChat(), me.tableLine);
                platform::test::PressKey(frame->GetChat().m_edtChat.m_hWnd, VK_RETURN);
            }
        });
    hall.When(
        "my own line in the table chat",
        [&me](CDlgMain &dlg) {
            CWndRightFrame_GameDlg *frame = TableFrame(dlg);
            return frame && Shows(frame->GetChat(), Said(me, me.tableLine));
        },
        [&seen, suffix, &folder, first](CDlgMain &dlg) {
            CDlgGame *game = e2e::GameDialogOf(dlg, kFirstHallId);
            CWndGomoku *wnd = e2e::PlayWindowOf(dlg, kFirstHallId);
            wnd->Draw(nullptr);
            game->Draw(nullptr);
            Shot(seen, game->GetSafeHwnd(), folder.ScreenshotPath("classic-table-road-game" + suffix));
            Shot(seen, TableFrame(dlg)->GetSafeHwnd(),
                 folder.ScreenshotPath("classic-table-road-table-frame" + suffix));
            Hall(dlg).Draw(nullptr);
            Shot(seen, Hall(dlg).GetRightFrame().GetSafeHwnd(),
                 folder.ScreenshotPath("classic-table-road-hall-frame" + suffix));
            // The first leaves the running game from his frame's button,
            // and confirms it.
            if (first) {
                platform::test::AnswerNextMessageBox(IDOK);
                TableFrame(dlg)->SendMessage(WM_GAMEDLG_BTN, CWndRightFrame_GameDlg::BTN_EXIT, 0);
            }
        });
    if (first) {
        hall.When(
                "my game dialog closed, my seat free in my grid",
                [](CDlgMain &dlg) {
                    return !dlg.IsGameDialogOpen() && SeatEmpty(Client(dlg), 1) &&
                           !e2e::TablePlays(Client(dlg), kTable);
                },
                [&seen](CDlgMain &) {
                    for (const auto &box : platform::test::ShownMessageBoxes())
                        seen.leaveAsked = seen.leaveAsked || (box.text == kAskLeave && box.result == IDOK);
                })
            .When("the second hall saw me leave", [second](CDlgMain &) { return second->Told(kSecondSawTheLeave); })
            .When("the table free in my grid",
                  [](CDlgMain &dlg) { return SeatEmpty(Client(dlg), 1) && SeatEmpty(Client(dlg), 2); });
    } else {
        hall.When(
                "told that the first player left, his seat free in my grid",
                [](CDlgMain &dlg) {
                    CWndRightFrame_GameDlg *frame = TableFrame(dlg);
                    return frame && Shows(frame->GetChat(), std::string("【提示】用户 ") + kFirst.nick + " 离开了。") &&
                           SeatEmpty(Client(dlg), 1) && !e2e::TablePlays(Client(dlg), kTable);
                },
                [](CDlgMain &dlg) {
                    e2e::TellFirstHall(kSecondSawTheLeave);
                    e2e::GameDialogOf(dlg, kFirstHallId)->Exit(nullptr);
                })
            .When("my game dialog closed, the table free in my grid", [](CDlgMain &dlg) {
                return !dlg.IsGameDialogOpen() && SeatEmpty(Client(dlg), 1) && SeatEmpty(Client(dlg), 2);
            });
    }
    hall.When(
        "the grid drawn", [](CDlgMain &) { return true; },
        [&seen, suffix, &folder](CDlgMain &dlg) {
            const std::string path = folder.ScreenshotPath("classic-table-road-grid-after" + suffix);
            (e2e::GrabGrid(Grid(dlg), path) ? seen.shots : seen.unsaved).push_back(path);
            e2e::DoubleClickTab(dlg, 0);
        });
    e2e::ThenCloseOnceTheGameIsFreed(hall);
}

class ClassicTableRoad : public e2e::RoadFixture {
protected:
    // What every hall saw, whichever its side.
    void ExpectSeen(const Seen &seen, const Side &me)
    {
        EXPECT_GE(seen.otherRowInHall, 0);
        // The chat's page opened from this run's program folder.
        EXPECT_EQ(seen.hallPage.rfind("file://" + m_folder->Path() + "/Chat/tmp/chat.htm", 0), 0u) << seen.hallPage;
        EXPECT_TRUE(seen.dialogShown);
        EXPECT_TRUE(seen.readyShown);
        EXPECT_EQ(seen.otherStatusInHall, CUserList::IMAGE_PLAYING);
        EXPECT_EQ(seen.otherStatusAtTable, CUserList::IMAGE_PLAYING);
        // Me and the other at the table.
        EXPECT_EQ(seen.tableRows, 2);
        EXPECT_EQ(seen.stones, static_cast<int>(kFirst.moves.size() + kSecond.moves.size()));
        EXPECT_EQ(seen.shots.size(), 5u) << me.account;
        EXPECT_TRUE(seen.unsaved.empty()) << seen.unsaved.front();
    }
};

TEST_F(ClassicTableRoad, TwoHallsSitAtOneTablePlayTalkAndOneLeavesTheRunningGame)
{
    ASSERT_NO_FATAL_FAILURE(StartQuietServer(halltest::kFastHashes));
    platform::test::ClearShown();
    // The child starts before this process's folder replaces the program
    // folder it would inherit.
    e2e::SecondHall second(kSecondHallTest, kSecond.account, *m_server, m_server->dir("second-hall.err"));
    ASSERT_TRUE(second.Started());
    ASSERT_NO_FATAL_FAILURE(MakeFolder(m_server->mainPort, m_server->webPort, m_server->websPort));
    e2e::HallSession hall({kFirst.account, "123456"});
    Seen seen;
    TableRoad(hall, kFirst, seen, *m_folder, &second);
    hall.Run(kBoundMs);
    const int status = second.Wait(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall) << second.Report();
    ExpectSeen(seen, kFirst);
    EXPECT_TRUE(seen.leaveAsked) << Diagnosis(hall);
    EXPECT_EQ(status, 0) << second.Report();
    EXPECT_TRUE(second.Passed()) << second.Report();
}

// The second player's hall, run only as the child of the road above.
TEST_F(ClassicTableRoad, SecondHallOfTheRoad)
{
    e2e::SecondHallRole role;
    if (!e2e::GetSecondHallRole(role))
        GTEST_SKIP() << "started by the table road only";
    ASSERT_EQ(role.account, kSecond.account);
    platform::test::ClearShown();
    ASSERT_NO_FATAL_FAILURE(MakeFolder(role.mainPort, role.webPort, role.websPort));
    e2e::HallSession hall({role.account, "123456"});
    Seen seen;
    TableRoad(hall, kSecond, seen, *m_folder, nullptr);
    hall.Run(kBoundMs);
    EXPECT_EQ(hall.Missed(), "") << Diagnosis(hall);
    ExpectSeen(seen, kSecond);
    // Nobody asked me anything: the game had ended when I left.
    EXPECT_TRUE(platform::test::ShownMessageBoxes().empty()) << Diagnosis(hall);
}

}  // namespace
