// The table grid's seat choice in a logged-in hall on the platform server:
// the hover boxes, the pointer's cursor and user tip, clicks that sit down
// or are refused, the unwelcome question, the right-click menus and their
// commands, the user list's seat message and the search highlight. Tables
// that need players the test cannot seat for real are laid on free tables of
// the client (under its table lock) and taken away again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <arpa/inet.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "DlgGame.h"
#include "DlgMain.h"
#include "FrameFixture.h"
#include "DlgPrivateChatEx.h"
#include "LaidTable.h"
#include "LoggedInHallFixture.h"
#include "PrivateChatMgr.h"
#include "GameCreator.h"
#include "WndGame.h"
#include "Linkhaven25/GameServerClient.h"
#include "NoticeText.h"
#include "NtMessage.h"
#include "Ostrel/ZThreadSystem.h"
#include "ServerProcess.h"
#include "UserList.h"
#include "UserTips.h"
#include "platform/MenuTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/Clipboard.h"
#include "win32/GlobalMemory.h"
#include "win32/Icon.h"
#include "win32/WinUser.h"

using namespace Wirefold2;

namespace {

// The caption shared by the notice windows and the menu's message boxes.
constexpr char kPrompt[] = "提示";

using SeatCreator = PlainClientCreator;

// The scores are chosen for the tip: 5 games less 3 won and 1 lost leave 1 draw, and the win rate
// 3 / (3 + 1) is 75 percent, with the draw left out.
GS_UserData User(DWORD id, const char *nick, BYTE status = 0)
{
    GS_UserData u{};
    u.dwUserID = id;
    std::strncpy(u.szNickName, nick, sizeof u.szNickName - 1);
    u.bStatus = status;
    u.lScore = 1200;
    u.dwWin = 3;
    u.dwLoss = 1;
    u.dwGames = 5;
    return u;
}

// Drives the grid by mouse and messages as a user would, then checks the client's table records
// for what the server made of it. Seats taken for real need a wait; laid ones are there at once.
class HallSeat : public logged_in_hall::Fixture {
protected:
    std::string Layout(const std::string &name, const std::string &rows) { return files.Write(name, rows); }
    static CWndHallView &Grid(SeatCreator &c) { return c.m_pWndHall->GetHallView(); }
    static GameServerClient &Client(SeatCreator &c) { return *c.m_pWndHall->GetClient(); }
    // A point of a table's cell, in the grid's client coordinates.
    static POINT At(CWndHallView &grid, int table, int dx, int dy)
    {
        const int columns = grid.GetColumns(), gap = grid.GetGap();
        const int column = (table - 1) % columns, row = (table - 1) / columns;
        // A gap lies on both sides of each cell. With a gap of 5 and cells 200 wide, column 2
        // starts at 5 + 2 x 210 = 425.
        return POINT{gap + column * (grid.GetCellWidth() + 2 * gap) + dx,
                     row * grid.GetCellHeight() - grid.GetScrollPosition() + dy};
    }
    // The middle of a seat's hover box of the sample game (seat 1 or 2), its
    // row scrolled to the top of the grid.
    static POINT SeatAt(CWndHallView &grid, int table, int seat)
    {
        // Scrolling comes before At, which subtracts the scroll position. For the same reason a
        // point kept from an earlier call is out of date once another row has been scrolled to.
        grid.ScrollToTable(table);
        const RECT &r = grid.GetSeatRect(seat);
        // Offsets of the box's corner plus half its size. Any seat other than 1 gets seat 2's
        // numbers.
        return seat == 1 ? At(grid, table, r.left + 39 + 23, r.top + 29 + 25)
                         : At(grid, table, r.left + 8 + 16, r.top + 30 + 21);
    }
    static bool Click(CWndHallView &grid, POINT p)
    {
        // The move comes first so that the grid has its hover seat under the pointer when the
        // button goes down.
        platform::test::MoveMouse(grid.GetSafeHwnd(), p.x, p.y);
        return platform::test::ClickAt(grid.GetSafeHwnd(), p.x, p.y);
    }
    static bool RightClick(CWndHallView &grid, POINT p)
    {
        platform::test::MoveMouse(grid.GetSafeHwnd(), p.x, p.y);
        ::SendMessage(grid.GetSafeHwnd(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
        platform::test::PumpFor(5);
        // True whatever the grid did; the callers judge by the popups and message boxes that were
        // recorded.
        return true;
    }
    static bool Seated(GameServerClient &client, int table, int seat, DWORD id)
    {
        client.LockRoomData();
        const GSC_RoomData *room = client.GetRoomData(table);
        // The user is compared by id, since another player in the same seat would also make the
        // pointer non-null.
        const bool at = room && room->pUser[seat - 1] && room->pUser[seat - 1]->dwUserID == id;
        client.UnlockRoomData();
        return at;
    }
    static DWORD MyId(GameServerClient &client)
    {
        client.LockRoomData();
        // Copied out under the lock, as the record belongs to the client. The hall must be logged
        // in by now.
        const DWORD id = client.GetMyUserData()->dwUserID;
        client.UnlockRoomData();
        return id;
    }
    // The text of the notice under `caption`, closed; empty when none shows.
    static std::string Notice() { return notice_text::Close(kPrompt); }
};

TEST_F(HallSeat, HoverBoxesOfTheFirstFourSeatsShiftedForNameId14)
{
    // Seats 1 to 4 share one rectangle, seats 5 to 8 another 100 pixels right.
    std::string rows;
    // Seats that share a rectangle can still be told apart, because each seat's hover box has its
    // own offset inside it.
    for (int k = 1; k <= 8; ++k) {
        const std::string r = k <= 4 ? "\t0\t0\t60\t100\n" : "\t100\t0\t160\t100\n";
        for (const char *kind : {"seat_", "name_", "start_"})
            rows += kind + std::to_string(k) + r;
    }
    SeatCreator &c = Hall("player1", Config("c8.txt", Layout("t8.txt", rows), 8));
    CWndHallView &grid = Grid(c);
    ASSERT_EQ(grid.GetMaxUsers(), 8);
    GS_UserData users[8] = {User(9001, "甲"), User(9002, "乙"), User(9003, "丙"), User(9004, "丁"),
                            User(9005, "戊"), User(9006, "己"), User(9007, "庚"), User(9008, "辛")};
    // All eight seats are taken, so a missing box at seats 5 to 8 cannot come from an empty seat.
    LaidTable table(Client(c), 1);
    table.Lay({{1, &users[0]},
               {2, &users[1]},
               {3, &users[2]},
               {4, &users[3]},
               {5, &users[4]},
               {6, &users[5]},
               {7, &users[6]},
               {8, &users[7]}});
    // By the numbers in SeatAt, seat 1's box spans x 39 to 85 here. Name id 14 moves it to 9 to
    // 55, so x 30 hits it and its old place at x 80 does not.
    const struct {
        const char *name;
        WORD nameId;
        int x, y;
        long seat;
    } cases[] = {
        {"seat 1", 12, 60, 50, 1},
        {"seat 2", 12, 20, 40, 2},
        {"seat 3", 12, 10, 100, 3},
        {"seat 4", 12, 60, 100, 4},
        {"seat 5's place has no box", 12, 149, 50, 0},
        {"seat 8's place has no box", 12, 160 - 10, 100, 0},
        {"id 14: seat 1 30 to the left", 14, 30, 50, 1},
        {"id 14: seat 2 37 to the right", 14, 60, 40, 2},
        {"id 14: seat 3", 14, 5, 100, 3},
        {"id 14: seat 4", 14, 30, 100, 4},
        {"id 14: seat 1's old place", 14, 80, 50, 0},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        // Changed under a living grid, which therefore has to look at the id on each move and not
        // only when it is created.
        c.m_param.serverData.wNameID = k.nameId;
        // At is used without SeatAt because this layout has its own rectangles; table 1 needs no
        // scrolling.
        const POINT p = At(grid, 1, k.x, k.y);
        ASSERT_TRUE(platform::test::MoveMouse(grid.GetSafeHwnd(), p.x, p.y));
        EXPECT_EQ(grid.GetHoverSeat(), k.seat);
        EXPECT_EQ(grid.GetHoverTable(), k.seat ? 1 : 0);
        EXPECT_EQ(::GetCursor(), k.seat ? grid.GetHoverCursor() : ::LoadCursor(nullptr, IDC_ARROW));
    }
    // Without this, a cursor that failed to load could match a null current cursor in the loop.
    EXPECT_NE(grid.GetHoverCursor(), nullptr);
}

TEST_F(HallSeat, TimerOneTakesThePointerWhereItIsNow)
{
    SeatCreator &c = Hall("player1");
    CWndHallView &grid = Grid(c);
    const POINT first = SeatAt(grid, 1, 1);
    ASSERT_TRUE(platform::test::MoveMouse(grid.GetSafeHwnd(), first.x, first.y));
    ASSERT_EQ(grid.GetHoverSeat(), 1);
    // The pointer goes to seat 2 without a move message reaching the grid.
    POINT second = SeatAt(grid, 1, 2);
    // SetCursorPos takes screen coordinates, while SeatAt gives the grid's own.
    grid.ClientToScreen(&second);
    ASSERT_TRUE(::SetCursorPos(second.x, second.y));
    // Drawing alone must keep the old seat; the new one is expected only after the timer message.
    grid.Draw(nullptr);
    EXPECT_EQ(grid.GetHoverSeat(), 1);
    grid.SendMessage(WM_TIMER, CWndHallView::TIMER_VIEW, 0);
    grid.Draw(nullptr);
    EXPECT_EQ(grid.GetHoverTable(), 1);
    EXPECT_EQ(grid.GetHoverSeat(), 2);
}

TEST_F(HallSeat, TheTipNamesTheSeatedPlayerOnTheScreenBesideThePointer)
{
    SeatCreator &c = Hall("player1");
    CWndHallView &grid = Grid(c);
    GS_UserData other = User(9001, "对面的人");
    LaidTable table(Client(c), 1);
    // Only seat 2 is taken, so seat 1 of the same table serves as the empty seat further down.
    table.Lay({{2, &other}});
    CUserTips *tip = grid.GetTips();
    ASSERT_NE(tip, nullptr);
    POINT p = SeatAt(grid, 1, 2);
    ASSERT_TRUE(platform::test::MoveMouse(grid.GetSafeHwnd(), p.x, p.y));
    ASSERT_TRUE(tip->IsWindowVisible());
    EXPECT_EQ(std::string(tip->m_strNickName.GetString()), "对面的人");
    EXPECT_EQ(tip->m_wTable, 1);
    // Neither value is stored in the record as such: 5 - 3 - 1 gives the draw and 3 of 4 decided
    // games give 75.
    EXPECT_EQ(tip->m_dwDraw, 1u);
    EXPECT_EQ(tip->m_bWinRate, 75);
    // 30 pixels right of and below the pointer, on the screen.
    POINT corner{p.x + 30, p.y + 30};
    // The tip is placed in screen coordinates, so the expected corner is converted before the two
    // are compared.
    grid.ClientToScreen(&corner);
    CRect placed;
    tip->GetWindowRect(&placed);
    EXPECT_EQ(placed.TopLeft(), CPoint(corner.x, corner.y));
    // An empty seat hides it, and so does the left click's refusal path.
    p = SeatAt(grid, 1, 1);
    ASSERT_TRUE(platform::test::MoveMouse(grid.GetSafeHwnd(), p.x, p.y));
    EXPECT_FALSE(tip->IsWindowVisible());
    // The hover seat is still found: an empty seat loses the tip but not its box.
    EXPECT_EQ(grid.GetHoverSeat(), 1);
}

TEST_F(HallSeat, AClickSitsDownOnceAndAnotherTableIsTakenByLeaving)
{
    SeatCreator &c = Hall("player1");
    CWndHallView &grid = Grid(c);
    GameServerClient &client = Client(c);
    const DWORD me = MyId(client);
    // Two clicks before the answer: only the first asks.
    client.LockRoomData();
    // The test holds the table lock across both clicks, so the answer to the first cannot enter
    // the client's tables in between. The grid's own locking on this thread has to nest inside it.
    ASSERT_TRUE(Click(grid, SeatAt(grid, 3, 1)));
    EXPECT_TRUE(grid.IsEntering());
    ASSERT_TRUE(Click(grid, SeatAt(grid, 4, 2)));
    client.UnlockRoomData();
    // The second click still moves the selection, even though it sends no request.
    EXPECT_EQ(grid.GetSelectedTable(), 4);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return c.m_pWndHall->IsSeatDown(); }, 5000));
    EXPECT_TRUE(Seated(client, 3, 1, me));
    // Gives a wrongly sent second request time to be answered before its absence is checked.
    platform::test::PumpFor(100);
    EXPECT_FALSE(Seated(client, 4, 2, me));
    // Seated at a table that does not play: an empty seat elsewhere is a
    // change of tables, through leaving.
    ASSERT_TRUE(Click(grid, SeatAt(grid, 5, 1)));
    // The hall remembers the wanted table while the leaving is under way and drops it once the new
    // seat is taken.
    EXPECT_EQ(c.m_pWndHall->GetPendingTable(), 5);
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Seated(client, 5, 1, me); }, 5000));
    EXPECT_EQ(c.m_pWndHall->GetPendingTable(), 0);
    EXPECT_TRUE(Notice().empty());
}

TEST_F(HallSeat, MyOwnSeatOnlyBringsMyGameDialogForward)
{
    SeatCreator &c = Hall("player1");
    CWndHallView &grid = Grid(c);
    GameServerClient &client = Client(c);
    ASSERT_TRUE(Click(grid, SeatAt(grid, 13, 2)));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return c.m_pWndHall->IsSeatDown(); }, 5000));
    // The game dialog comes with sitting down, so it can be fetched only after the wait above.
    ASSERT_NE(c.m_pDlgGame, nullptr);
    const HWND dlg = c.m_pDlgGame->GetSafeHwnd();
    ASSERT_NE(dlg, nullptr);
    ::ShowWindow(dlg, SW_HIDE);
    ::SetActiveWindow(main.GetSafeHwnd());
    // Hiding the dialog and activating the main window first makes both effects visible: the click
    // has to show the dialog again but leave the active window as it was.
    const HWND active = ::GetActiveWindow();
    ASSERT_TRUE(Click(grid, SeatAt(grid, 13, 2)));
    EXPECT_TRUE(::IsWindowVisible(dlg));
    EXPECT_EQ(::GetActiveWindow(), active);
    EXPECT_EQ(c.m_pWndHall->GetPendingTable(), 0);
    EXPECT_TRUE(Seated(client, 13, 2, MyId(client)));
    EXPECT_TRUE(Notice().empty());
    // A refusal of a request clears the entering mark.
    ASSERT_TRUE(grid.IsEntering());
    // Plays the server's refusal by hand. It goes to the hall window, which has to pass the result
    // on to the grid.
    c.m_pWndHall->SendMessage(WM_GSCLIENT_NOTIFY, GSC_COMEINROOM_FAIL, GSCF_SEAT_TAKEN);
    EXPECT_FALSE(grid.IsEntering());
    // Closes the notice under this caption that the refusal may have raised, so it does not stay
    // for later tests.
    Notice();
}

TEST_F(HallSeat, AWatcherOfAPlayingTableChangesSeatsByLeavingAndComingIn)
{
    SeatCreator &black = Hall("player2");
    SeatCreator &white = Hall("guest");
    ASSERT_TRUE(Client(black).ComeInRoom(14, 1));
    ASSERT_TRUE(Client(white).ComeInRoom(14, 2));
    // Both players must be seated before either reports ready, since the game needs the two of
    // them at the table.
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return black.m_pWndHall->IsSeatDown() && white.m_pWndHall->IsSeatDown(); }, 5000));
    Client(black).GetGameModule()->SendReady(TRUE);
    Client(white).GetGameModule()->SendReady(TRUE);
    SeatCreator &c = Hall("player1");
    GameServerClient &client = Client(c);
    const auto me = [&](BYTE seat) {
        client.LockRoomData();
        const GS_UserData *mine = client.GetMyUserData();
        // Table and seat alone would also fit a player, so the watcher flag is part of the check.
        const bool there = mine->wTableID == 14 && mine->bStation == seat && mine->IsWatcher();
        client.UnlockRoomData();
        return there;
    };
    // Waits on the watcher's own client. If it did not yet know that the table plays, the click
    // would be refused with a notice.
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] {
            client.LockRoomData();
            const bool playing = client.GetRoomData(14)->bPlaying;
            client.UnlockRoomData();
            return playing;
        },
        5000));
    CWndHallView &grid = Grid(c);
    ASSERT_TRUE(Click(grid, SeatAt(grid, 14, 1)));
    // Both the record and the hall must have settled, because the next click is a change of seats
    // only for someone already seated.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return me(1) && c.m_pWndHall->IsSeatDown(); }, 5000));
    ASSERT_NE(c.m_pDlgGame, nullptr);
    ASSERT_TRUE(Click(grid, SeatAt(grid, 14, 2)));
    // The same table is pending with another seat: the change goes through leaving, just as a
    // change of tables does.
    EXPECT_EQ(c.m_pWndHall->GetPendingTable(), 14);
    EXPECT_EQ(c.m_pWndHall->GetPendingSeat(), 2);
    EXPECT_TRUE(platform::test::PumpUntil([&] { return me(2); }, 5000));
    EXPECT_TRUE(Notice().empty());
}

TEST_F(HallSeat, TheUnwelcomeQuestionCancelledSendsNothing)
{
    SeatCreator &mine = Hall("player1");
    SeatCreator &theirs = Hall("player3");
    GameServerClient &client = Client(mine);
    // The test sets no unwelcome mark itself, so it depends on these two accounts having one when
    // they log in.
    const DWORD them = MyId(Client(theirs));
    ASSERT_TRUE(Client(theirs).ComeInRoom(6, 1));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Seated(client, 6, 1, them); }, 5000));
    CWndHallView &grid = Grid(mine);
    platform::test::ClearShown();
    // The answer is queued before the click, because the box opens and waits inside the click's
    // own handling.
    platform::test::AnswerNextMessageBox(IDCANCEL);
    ASSERT_TRUE(Click(grid, SeatAt(grid, 6, 2)));
    const auto boxes = platform::test::ShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    client.LockRoomData();
    // Copied into a string before the lock is released. The expected text is built from the
    // nickname the client really holds.
    const std::string nick = client.GetRoomData(6)->pUser[0]->szNickName;
    client.UnlockRoomData();
    EXPECT_EQ(boxes[0].text, nick + "已经设置为不受欢迎，您要与他/她坐在一桌吗？");
    EXPECT_EQ(boxes[0].caption, "请确认是否坐下");
    EXPECT_EQ(boxes[0].owner, grid.GetSafeHwnd());
    // Cancelling must leave the grid ready for the next click, which is why the same seat can be
    // asked for again below.
    EXPECT_FALSE(grid.IsEntering());
    // Time for a request that should not have been sent to show up as a seated player.
    platform::test::PumpFor(100);
    EXPECT_FALSE(Seated(client, 6, 2, MyId(client)));
    // The question is put again on the second click; this time OK lets the request go out.
    platform::test::AnswerNextMessageBox(IDOK);
    ASSERT_TRUE(Click(grid, SeatAt(grid, 6, 2)));
    EXPECT_TRUE(grid.IsEntering());
    EXPECT_TRUE(platform::test::PumpUntil([&] { return Seated(client, 6, 2, MyId(client)); }, 5000));
}

TEST_F(HallSeat, RefusalsAreNotices)
{
    SeatCreator &guest = Hall("guest");
    CWndHallView &grid = Grid(guest);
    GS_UserData a = User(9001, "甲", GSUS_PLAYING), b = User(9002, "乙");
    LaidTable playing(Client(guest), 7), idle(Client(guest), 8);
    // Seat 1 is taken at both tables, so a click on it asks to watch. Table 7 plays and fails on
    // the guest's rights, table 8 fails because no game is running.
    playing.Lay({{1, &a}}, true);
    idle.Lay({{1, &b}});
    const struct {
        const char *name;
        int table;
        const char *notice;
    } cases[] = {
        {"watching without the right", 7, "对不起,在本游戏服务器中您被限制了旁观的权限"},
        {"a table that does not play", 8, "游戏还没开始，或者已经结束，不允许旁观！"},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(Click(grid, SeatAt(grid, k.table, 1)));
        // Reading the notice also closes it, so the next case starts without one.
        EXPECT_EQ(Notice(), k.notice);
        EXPECT_FALSE(grid.IsEntering());
    }
    // On an "[AM]" server a click only says where matches start.
    SeatCreator &am = Hall("player2", "", "五子棋[AM]一区");
    ASSERT_TRUE(Click(Grid(am), SeatAt(Grid(am), 9, 1)));
    EXPECT_EQ(Notice(), "本比赛服务器必须通过点击上面的'比赛'按钮才能进入游戏!");
    EXPECT_FALSE(Grid(am).IsEntering());
    // Unlike an ordinary refusal, the click here does not even select the table.
    EXPECT_EQ(Grid(am).GetSelectedTable(), 0);
}

TEST_F(HallSeat, ThePlayerMenuCopiesTheNicknameAndInvitesOnlyFromATable)
{
    SeatCreator &c = Hall("player1");
    CWndHallView &grid = Grid(c);
    GS_UserData other = User(9001, "");
    // A nickname filling its field: cut at the last whole character.
    std::memset(other.szNickName, 'n', 31);
    // Puts two bytes of a character behind the 31 letters. Menu text and clipboard must drop them
    // both and keep the letters.
    std::memcpy(other.szNickName + 31, "甲", 2);
    LaidTable table(Client(c), 10);
    table.Lay({{1, &other}});
    const POINT p = SeatAt(grid, 10, 1);
    // The choice is queued first, because the menu runs inside the right click and would otherwise
    // wait for a user.
    platform::test::ChooseNextPopupItem(CWndHallView::ID_COPY_NAME);
    ASSERT_TRUE(RightClick(grid, p));
    auto shown = platform::test::ShownPopups();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].texts, (std::vector<std::string>{"昵称:" + std::string(31, 'n') + "  单击复制", "旁观玩家",
                                                        "邀请玩家", "发送私聊信息", "添加至游戏好友"}));
    POINT screen = p;
    grid.ClientToScreen(&screen);
    // The menu opens at the pointer itself, in screen coordinates, without the tip's 30-pixel
    // offset.
    EXPECT_EQ(shown[0].x, screen.x);
    EXPECT_EQ(shown[0].y, screen.y);
    EXPECT_EQ(grid.GetSelectedTable(), 10);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    HANDLE block = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(static_cast<const char *>(::GlobalLock(block))), std::string(31, 'n'));
    // 31 letters and the closing zero. The block still belongs to the clipboard, so it is locked
    // and unlocked but not freed.
    EXPECT_EQ(::GlobalSize(block), 32u);
    ::GlobalUnlock(block);
    ::CloseClipboard();

    // Not seated: the invitation says so.
    platform::test::ClearShown();
    // Nobody has sat down in this test, so the command ends in the message box and no invitation
    // goes out.
    platform::test::ChooseNextPopupItem(CWndHallView::ID_INVITE);
    ASSERT_TRUE(RightClick(grid, p));
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, "您还没有坐下呢。");
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].caption, kPrompt);

    // A full friend list is told (after the messenger's request).
    GameServerClient &client = Client(c);
    client.LockRoomData();
    // Fills the list by count only, in the client's own record and under its lock; no friends are
    // added on the server.
    client.GetMyUserData()->bFriendCount = 50;
    client.UnlockRoomData();
    platform::test::ClearShown();
    platform::test::ChooseNextPopupItem(CWndHallView::ID_ADD_FRIEND);
    ASSERT_TRUE(RightClick(grid, p));
    ASSERT_EQ(platform::test::ShownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::test::ShownMessageBoxes()[0].text, "您的好友已经满了，请先删除不常用的好友。");

    // An empty seat has no menu.
    platform::test::ClearShownPopups();
    ASSERT_TRUE(RightClick(grid, SeatAt(grid, 10, 2)));
    EXPECT_TRUE(platform::test::ShownPopups().empty());
}

TEST_F(HallSeat, ThePlayerMenuOpensAPrivateChatWithTheSeatedPlayer)
{
    SeatCreator &c = Hall("player1");
    PrivateChatMgr chats;
    // The chat manager is a local of this test, so the pointer is lent to the hall here and taken
    // back at the end, while the fixture's hall lives on.
    c.m_param.pPrivateChatMgr = &chats;
    CWndHallView &grid = Grid(c);
    GS_UserData other = User(9001, "对面");
    LaidTable table(Client(c), 10);
    table.Lay({{1, &other}});
    platform::test::ChooseNextPopupItem(CWndHallView::ID_PRIVATE_CHAT);
    ASSERT_TRUE(RightClick(grid, SeatAt(grid, 10, 1)));
    ASSERT_EQ(chats.GetCount(), 1);
    EXPECT_EQ(chats.GetAt(0)->GetPeerId(), 9001u);
    EXPECT_EQ(chats.GetAt(0)->GetHall(), static_cast<GameCreator *>(&c));
    // Closes the chat while both its hall and its manager still exist.
    chats.DestroyAll();
    c.m_param.pPrivateChatMgr = nullptr;
}

TEST_F(HallSeat, GameMastersGetTheirMenuAndKick)
{
    SeatCreator &player = Hall("player2");
    SeatCreator &gm = Hall("gm1");
    const DWORD victim = MyId(Client(player));
    ASSERT_TRUE(Client(player).ComeInRoom(11, 1));
    GameServerClient &client = Client(gm);
    // The game master's client must have seen the player sit down, as its menu is made for the
    // player it finds in the seat.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Seated(client, 11, 1, victim); }, 5000));
    CWndHallView &grid = Grid(gm);
    platform::test::ChooseNextPopupItem(CWndHallView::ID_KICK);
    ASSERT_TRUE(RightClick(grid, SeatAt(grid, 11, 1)));
    const auto shown = platform::test::ShownPopups();
    ASSERT_EQ(shown.size(), 1u);
    // The whole list is compared, so none of the ordinary player's items may appear among the game
    // master's.
    EXPECT_EQ(shown[0].texts, (std::vector<std::string>{"踢出房间", "踢出游戏服务器", "禁言", "强制游戏结束"}));
    // The seat empties in the game master's tables only when the server has carried out the kick.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return !Seated(client, 11, 1, victim); }, 5000));
}

TEST_F(HallSeat, TheUserListsSeatMessageActsOnlyOnTablesAndSeatsThatExist)
{
    SeatCreator &c = Hall("player1");
    CWndHallView &grid = Grid(c);
    GameServerClient &client = Client(c);
    const int rooms = client.GetRoomNums();
    // The values just outside the limits on both sides. They run before the valid pair, which
    // leaves a selection and an entering mark behind.
    const struct {
        const char *name;
        WPARAM table;
        LPARAM seat;
    } refused[] = {
        {"no table", 0, 1},    {"no seat", 2, 0},          {"after the last table", static_cast<WPARAM>(rooms + 1), 1},
        {"seat 3 of 2", 2, 3}, {"a negative seat", 2, -1},
    };
    for (const auto &k : refused) {
        SCOPED_TRACE(k.name);
        // Posted, not sent: the grid handles it during the pump below, so the checks have to come
        // after that.
        ASSERT_TRUE(::PostMessage(grid.GetSafeHwnd(), WM_GOTO_SEAT, k.table, k.seat));
        platform::test::PumpFor(5);
        EXPECT_EQ(grid.GetSelectedTable(), 0);
        EXPECT_FALSE(grid.IsEntering());
    }
    ASSERT_TRUE(::PostMessage(grid.GetSafeHwnd(), WM_GOTO_SEAT, 12, 2));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return Seated(client, 12, 2, MyId(client)); }, 5000));
    EXPECT_EQ(grid.GetSelectedSeat(), 2);
}

// The user list's "watch the player" and the grid together: the list names
// the seat where its user plays, the grid takes it as a click there would.
TEST_F(HallSeat, TheUserListsWatchCommandTakesTheGridToThePlayersSeat)
{
    SeatCreator &c = Hall("player1");
    GameServerClient &client = Client(c);
    // The same id is used to create the list and to fill in the notification, so that the hall can
    // match the two.
    constexpr int kList = 4321;
    CUserList list(&c, WM_USERLIST_NOTIFY, "gomoku\\config.txt", false);
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), c.m_pWndHall, kList));
    // Seat 2 of table 11 as the list shows its user: at play.
    GS_UserData other = User(990001, "对手", Wirefold2::GSUS_PLAYING);
    other.wTableID = 11;
    other.bStation = 2;
    list.AddUser(&other);
    ASSERT_EQ(list.GetItemCount(), 1);
    // The row is selected as a real right click would have done before its notification.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = list.m_hWnd;
    click.hdr.idFrom = kList;
    click.hdr.code = NM_RCLICK;
    click.iItem = 0;
    // Tells the hall, the list's parent, of a right click on row 0. The watch command then goes
    // straight to the list, with no menu in between.
    c.m_pWndHall->SendMessage(WM_NOTIFY, kList, reinterpret_cast<LPARAM>(&click));
    list.SendMessage(WM_COMMAND, CUserList::ID_WATCH, 0);
    // The seat is free on the server: the grid's request sits me there.
    EXPECT_TRUE(platform::test::PumpUntil([&] { return Seated(client, 11, 2, MyId(client)); }, 5000));
    EXPECT_EQ(Grid(c).GetSelectedTable(), 11);
    // The window is destroyed while its parent and the list object both exist.
    list.DestroyWindow();
}

TEST_F(HallSeat, AFoundSeatIsHighlightedScrolledToAndTaken)
{
    SeatCreator &c = Hall("player1");
    CWndHallView &grid = Grid(c);
    GameServerClient &client = Client(c);
    // The last table lies below the visible rows, so finding it has to scroll the grid.
    const int last = client.GetRoomNums();
    c.m_pWndHall->ShowFind(last, 1);
    EXPECT_TRUE(grid.IsHighlightOn());
    EXPECT_EQ(grid.GetHighlightTicks(), 8);
    EXPECT_GT(grid.GetScrollPosition(), 0);
    // ShowFind only points at the seat; no request is sent until ShowFindAndSit.
    EXPECT_FALSE(grid.IsEntering());
    grid.ShowFindAndSit(2, 2);
    // Table 2 is in the first row, so the grid has to scroll all the way back.
    EXPECT_EQ(grid.GetScrollPosition(), 0);
    EXPECT_EQ(grid.GetSelectedTable(), 2);
    EXPECT_TRUE(grid.IsEntering());
    EXPECT_TRUE(platform::test::PumpUntil([&] { return Seated(client, 2, 2, MyId(client)); }, 5000));
}

}  // namespace
