// The table grid's pixels: the table pictures of every state, numbers,
// nicknames, the ready hand, the 4-seat chair and the search highlight, over
// the tables of a real game server. The seated players of the first test are
// real; the others lay records of their own on free tables of the logged-in
// client (under its table lock) and take them away again.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "HallViewFixture.h"
#include "LaidTable.h"
#include "Linkhaven25/GameServerClient.h"
#include "Ostrel/ZColor.h"
#include "Ostrel/ZThreadSystem.h"
#include "ServerProcess.h"
#include "SuiteServer.h"
#include "ZFace.h"
#include "ZFaceSpr.h"

using namespace Wirefold2;
using hallview::GomokuRows;
using hallview::Rows;

namespace {

constexpr int kGame = 4;  // the demo's first gomoku server
constexpr UINT kClientMsg = WM_USER + 10;
// Nicknames and the highlight's frame are both looked for by this exact 16-bit value, so a blended
// or shaded pixel would not count.
constexpr WORD kWhite = rgb(255, 255, 255);
constexpr WORD kNumberLight = ZColor16(0xB1D7FF);
// Four cells take 800 of the grid's 820 pixels, which leaves 20 for the scroll bar.
constexpr int kCellW = 200, kCellH = 160;

// One account logged in on the suite's server. The constructor blocks until the client knows its
// tables or the wait runs out, so callers check Ok() before they touch `client`.
class Player {
public:
    Player(halltest::ServerProcess &server, ZThreadSystem &threads, HWND window, const char *account)
    {
        std::strncpy(m_me.szName, account, sizeof m_me.szName - 1);
        client = std::make_unique<GameServerClient>(window, kClientMsg, &m_me);
        const sockaddr_in addr = server.GameAddress(kGame);
        // A failed Init leaves m_ok false, yet the object is complete, so the destructor still
        // releases the client.
        if (client->Init(&threads, &addr, 0, nullptr, nullptr, nullptr) != 0)
            return;
        client->LoginEx("123456");
        // The login alone is not enough: the tests index tables straight away, so the wait also
        // covers the room manager and 12 tables, which are three full rows of the 4-column grid.
        m_ok = platform::test::PumpUntil(
            [&] { return client->IsLoginOK() && client->HasSafeRoomManager() && client->GetRoomNums() >= 12; }, 15000);
    }
    ~Player()
    {
        if (client)
            client->Release();
    }
    bool Ok() const { return m_ok; }
    // Reads the table under the client's lock.
    bool Table(int table, const std::function<bool(const GSC_RoomData &)> &test) const
    {
        // `test` runs while the lock is held and gets a record that may change once the lock is
        // gone, so it should return a plain answer and keep no pointer. A table number without a
        // record gives false.
        client->LockRoomData();
        const GSC_RoomData *room = client->GetRoomData(table);
        const bool result = room && test(*room);
        client->UnlockRoomData();
        return result;
    }
    std::unique_ptr<GameServerClient> client;

private:
    BaseUserData m_me{};
    bool m_ok = false;
};


GS_UserData User(DWORD id, const char *nick, BYTE status = 0)
{
    // The zeroed record also ends the nickname, because strncpy below copies at most one byte less
    // than the field.
    GS_UserData u{};
    u.dwUserID = id;
    std::strncpy(u.szNickName, nick, sizeof u.szNickName - 1);
    u.bStatus = status;
    u.bSex = 1;
    return u;
}

// Draws the grid from a real client's tables and reads the result back pixel by pixel from the
// back screen. Baselines are taken with the same helpers as the pictures they are compared with,
// so the tests need few fixed colours.
class HallViewDraw : public suite_server::WithSuiteServer<hallview::HallViewTest> {
protected:
    void SetUp() override
    {
        HallViewTest::SetUp();
        ASSERT_TRUE(s_server->Ok());
        ASSERT_EQ(threads.Init(), 0);
        me = std::make_unique<Player>(*s_server, threads, parent.GetSafeHwnd(), "player1");
        ASSERT_TRUE(me->Ok());
        ASSERT_EQ(pictures.Init(nullptr, 1, 1), 0);
        face = std::make_unique<ZFace>("Face\\NewFace.txt");
        faces = std::make_unique<ZFaceSpr>(face.get(), &pictures);
        // MakeView copies this pointer into the creator's parameters, so it has to be set before
        // the first Grid() call or the grid gets no face sheet.
        sprFace = faces.get();
    }
    void TearDown() override
    {
        // The grid and its creator go first because they use the faces and the client. The thread
        // system goes last, since each Player's client was initialised with it.
        HallViewTest::TearDown();
        faces.reset();
        others.clear();
        me.reset();
        threads.Release();
    }
    // A 4-column grid of the client's tables (its scroll bar shows).
    CWndHallView &Grid(const Rows &rows = GomokuRows(), int height = 500, const char *server = "五子棋一区")
    {
        CWndHallView &v = MakeView(rows, 820, height, server);
        // MakeView builds a new creator on each call, so the client is handed over again here,
        // before the table count makes the grid show its tables.
        creator->m_pClient = me->client.get();
        v.SetTableCount(me->client->GetRoomNums());
        EXPECT_EQ(v.GetColumns(), 4);
        EXPECT_EQ(v.GetGap(), 0);
        return v;
    }
    // The cell's top-left corner on the screen (4 columns, no gap).
    POINT Cell(int table) const
    {
        // Table 6, for example, is column 5 % 4 = 1 and row 5 / 4 = 1, so its corner is at (200,
        // 160) less the scroll position.
        return POINT{((table - 1) % 4) * kCellW, ((table - 1) / 4) * kCellH - view->GetScrollPosition()};
    }
    std::vector<WORD> Region(int table, int dx, int dy, int w, int h)
    {
        // Each call draws a new frame first, so a change to the tables shows without waiting for a
        // timer. The pixels come back row by row: (x, y) of the region is at y * w + x.
        view->Draw(nullptr);
        const POINT c = Cell(table);
        std::vector<WORD> out;
        for (int y = dy; y < dy + h; ++y)
            for (int x = dx; x < dx + w; ++x)
                out.push_back(Screen()->GetPixel(c.x + x, c.y + y));
        return out;
    }
    int Count(int table, int dx, int dy, int w, int h, WORD color)
    {
        int n = 0;
        for (WORD p : Region(table, dx, dy, w, h))
            n += p == color;
        return n;
    }
    WORD Pixel(int table, int dx, int dy) { return Region(table, dx, dy, 1, 1)[0]; }
    WORD PicturePixel(const char *path, int x, int y)
    {
        // The picture is loaded through the fixture's own graph, apart from the grid's. One that
        // does not load reads as 0.
        ZSprite *s = pictures.Load(path);
        return s ? s->GetPixel(x, y) : 0;
    }
    // The white pixels of seat k's nickname band.
    int NameInk(int table, int seat)
    {
        const RECT &n = view->GetNameRect(seat);
        // The band starts 3 pixels above the name rectangle and is 16 high whatever the
        // rectangle's own height.
        return Count(table, n.left, n.top - 3, n.right - n.left, 16, kWhite);
    }

    ZThreadSystem threads;
    ZGraph pictures;
    std::unique_ptr<ZFace> face;
    std::unique_ptr<ZFaceSpr> faces;
    std::unique_ptr<Player> me;
    std::vector<std::unique_ptr<Player>> others;
};

TEST_F(HallViewDraw, RealPlayersSitGetReadyAndPlay)
{
    Grid();
    // The empty seat must have no white in its band, or the counts after sitting down would prove
    // nothing.
    ASSERT_EQ(NameInk(2, 1), 0);
    ASSERT_TRUE(me->client->ComeInRoom(2, 1));
    // Seats count from 1 and pUser from 0, so seat 1 is pUser[0]. The wait is for the server's
    // answer to reach the client the grid draws from.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return me->Table(2, [](auto &r) { return r.pUser[0]; }); }, 5000));
    EXPECT_GT(NameInk(2, 1), 0);
    // Kept as the picture without a hand: it must differ once the player is ready and come back
    // unchanged when the game runs.
    const std::vector<WORD> seated = Region(2, 0, 109, 100, 31);
    me->client->GetGameModule()->SendReady(TRUE);
    ASSERT_TRUE(platform::test::PumpUntil(
        [&] { return me->Table(2, [](auto &r) { return r.pUser[0] && r.pUser[0]->IsReady(); }); }, 5000));
    // The hand left of the nickname (the band under the figure).
    EXPECT_NE(Region(2, 0, 109, 100, 31), seated);
    others.push_back(std::make_unique<Player>(*s_server, threads, parent.GetSafeHwnd(), "player2"));
    Player &other = *others.back();
    ASSERT_TRUE(other.Ok());
    ASSERT_TRUE(other.client->ComeInRoom(2, 2));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return other.Table(2, [](auto &r) { return r.pUser[1]; }); }, 5000));
    other.client->GetGameModule()->SendReady(TRUE);
    // The start is awaited on player1's client, not on player2's, because the grid draws player1's
    // view of the tables.
    ASSERT_TRUE(platform::test::PumpUntil([&] { return me->Table(2, [](auto &r) { return r.bPlaying; }); }, 5000));
    // The cell and the picture are read at the same offset, which holds only while the picture is
    // drawn unscaled from the cell's corner.
    EXPECT_EQ(Pixel(2, 100, 70), PicturePixel("gomoku\\playing.orq", 100, 70));
    EXPECT_GT(NameInk(2, 2), 0);
    // The game runs: no hand any more.
    EXPECT_EQ(Region(2, 0, 109, 100, 31), seated);
    // A watcher of seat 1 draws nothing.
    const std::vector<WORD> unwatched = Region(2, 0, 0, kCellW, kCellH);
    others.push_back(std::make_unique<Player>(*s_server, threads, parent.GetSafeHwnd(), "player3"));
    Player &watcher = *others.back();
    ASSERT_TRUE(watcher.Ok());
    // Seat 1 is taken at a running game, so this request makes player3 a watcher, which the wait
    // below sees in bWatchers.
    ASSERT_TRUE(watcher.client->ComeInRoom(2, 1));
    ASSERT_TRUE(platform::test::PumpUntil([&] { return me->Table(2, [](auto &r) { return r.bWatchers > 0; }); }, 5000));
    EXPECT_EQ(Region(2, 0, 0, kCellW, kCellH), unwatched);
}

TEST_F(HallViewDraw, TablePictureOfEveryState)
{
    Grid();
    GS_UserData a = User(9001, "甲");
    // Table 9 opens the third row, at y 320 to 480, so its cell is whole inside the 500-pixel
    // grid.
    LaidTable table(*me->client, 9);
    const WORD normal = PicturePixel("gomoku\\normal.orq", 100, 70);
    const WORD playing = PicturePixel("gomoku\\playing.orq", 100, 70);
    const WORD lock = PicturePixel("gomoku\\lock.orq", 100, 70);
    // If the pictures shared this pixel, or none of them loaded, the cases below could not tell
    // them apart.
    ASSERT_NE(normal, playing);
    ASSERT_NE(normal, lock);
    const struct {
        const char *name;
        bool playing, locked;
        WORD centre;
    } cases[] = {
        {"empty", false, false, normal},
        {"playing", true, false, playing},
        {"locked", false, true, lock},
        {"locked and playing shows only the playing picture", true, true, playing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Seat 1 is taken in each case, the one named "empty" included, so only the two flags
        // change from pass to pass.
        table.Lay({{1, &a}}, c.playing, c.locked);
        EXPECT_EQ(Pixel(9, 100, 70), c.centre);
    }
}

TEST_F(HallViewDraw, NicknamesHandAndWatchers)
{
    GS_UserData a = User(9001, "甲乙丙");
    GS_UserData b = User(9002, "丁戊");
    LaidTable table(*me->client, 9);
    const struct {
        const char *name;
        const char *server;
        BYTE status;
        bool playing;
        int watchers;
        bool names;
        bool hand;
    } cases[] = {
        {"seated", "五子棋一区", 0, false, 0, true, false},
        {"ready", "五子棋一区", GSUS_READY, false, 0, true, true},
        {"ready at a playing table", "五子棋一区", GSUS_READY, true, 0, true, false},
        {"watched", "五子棋一区", 0, false, 1, true, false},
        {"[AM] server", "五子棋[AM]一区", 0, false, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The server name reaches the grid through its creator, so each case needs a grid of its
        // own.
        Grid(GomokuRows(), 500, c.server);
        table.Lay({{1, &a}, {2, &b}}, c.playing);
        // Taken with status 0 and no watchers but with the case's own playing flag, so that the
        // table picture cannot cause a difference later.
        const std::vector<WORD> plain = Region(9, 0, 100, 200, 40);
        a.bStatus = c.status;
        table.Lay({{1, &a}, {2, &b}}, c.playing, false, c.watchers);
        EXPECT_EQ(NameInk(9, 1) > 0, c.names);
        EXPECT_EQ(NameInk(9, 2) > 0, c.names);
        // Only the hand (or nothing) tells the two pictures apart.
        EXPECT_EQ(Region(9, 0, 100, 200, 40) != plain, c.hand);
        // The record is shared by all passes. A ready status left in it would put the hand into
        // the next pass's plain picture.
        a.bStatus = 0;
        // The next MakeView replaces the creator, so the view built on the old one has to go
        // before that.
        view.reset();
    }
}

TEST_F(HallViewDraw, CutRowsHaveNoNumbers)
{
    CWndHallView &v = Grid(GomokuRows(), 400);
    ::SendMessage(v.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 20), 0);
    // At scroll 20 the rows lie at -20 to 140, 140 to 300 and 300 to 460, while the grid ends at
    // 400.
    ASSERT_EQ(v.GetScrollPosition(), 20);
    // Row 1 is cut at the top, row 2 is whole, row 3 is cut at the bottom.
    const int band = kCellH - 14;
    EXPECT_EQ(Count(1, 0, band, kCellW, 14, kNumberLight), 0);
    EXPECT_GT(Count(5, 0, band, kCellW, 14, kNumberLight), 0);
    // Only the first 100 pixels of row 3 are on the screen, so the whole visible part is searched
    // instead of the bottom band.
    EXPECT_EQ(Count(9, 0, 0, kCellW, 400 - 300, kNumberLight), 0);
    ::SendMessage(v.GetSafeHwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    // Scrolled back, row 1 is whole at 0 to 160 and has its number again, so the cut alone had
    // removed it.
    EXPECT_GT(Count(1, 0, band, kCellW, 14, kNumberLight), 0);
}

TEST_F(HallViewDraw, FourSeatTablesGetTheirChair)
{
    Rows rows = GomokuRows();
    rows["max_users"] = "4";
    // Each line gives left, top, right and bottom. Of the seat and name rectangles only name_3,
    // 116 to 166 by 110 to 126, falls into the region that `chair` reads.
    rows["table_data"] = files.Write("t4.txt",
                                     "seat_1\t0\t20\t30\t50\nname_1\t0\t2\t60\t18\nstart_1\t0\t0\t0\t0\n"
                                     "seat_2\t170\t20\t200\t50\nname_2\t140\t2\t200\t18\nstart_2\t0\t0\t0\t0\n"
                                     "seat_3\t0\t60\t30\t90\nname_3\t116\t110\t166\t126\nstart_3\t0\t0\t0\t0\n"
                                     "seat_4\t170\t60\t200\t90\nname_4\t140\t40\t200\t56\nstart_4\t0\t0\t0\t0\n");
    Grid(rows);
    GS_UserData a = User(9001, "甲");
    GS_UserData b = User(9002, "乙");
    LaidTable table(*me->client, 1);
    const auto chair = [&] { return Region(1, 111, 95, 61, 160 - 95); };
    table.Lay({});
    const std::vector<WORD> none = chair();
    table.Lay({{1, &a}});
    const std::vector<WORD> withChair = chair();
    EXPECT_NE(withChair, none);
    const struct {
        const char *name;
        int seat;
        bool drawn;
    } cases[] = {{"seat 2 seated", 2, true}, {"seat 4 alone", 4, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        table.Lay({{c.seat, &a}});
        // Both comparisons are needed: a half-drawn chair would equal neither picture.
        EXPECT_EQ(chair() == withChair, c.drawn);
        EXPECT_EQ(chair() == none, !c.drawn);
    }
    // Seat 3's nickname lies under the chair: an empty seat 4 next to a
    // seated player covers it again, a seated one leaves it.
    table.Lay({{1, &a}, {3, &b}});
    EXPECT_EQ(chair(), withChair);
    table.Lay({{1, &a}, {3, &b}, {4, &a}});
    EXPECT_NE(chair(), withChair);
}

TEST_F(HallViewDraw, HighlightShrinksAsItsTicksRunDown)
{
    CWndHallView &v = Grid();
    // Table 6 has a column to its left and a row above it, so a frame corner that lies 59 pixels
    // before the seat's corner is still on the screen.
    const RECT &seat = v.GetSeatRect(1);
    const struct {
        long ticks;
        int size, back;
    } cases[] = {{7, 150, 59}, {4, 100, 34}, {1, 50, 9}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticks);
        v.SetHighlight(6, 1, c.ticks);
        // `back` is (size - 32) / 2, for example (150 - 32) / 2 = 59, so each frame is centred on
        // the point 16 pixels right of and below the seat's corner.
        const int left = seat.left - c.back, top = seat.top - c.back;
        EXPECT_EQ(Pixel(6, left, top), kWhite);
        EXPECT_EQ(Pixel(6, left + c.size - 1, top + c.size - 1), kWhite);
        if (c.size < 150) {
            // The smaller frames must leave the place of the largest one's corner unpainted.
            EXPECT_NE(Pixel(6, seat.left - 59, seat.top - 59), kWhite);
        }
    }
    // Timer 1 counts down and ends the highlight.
    v.SetHighlight(6, 1, 1);
    ::SendMessage(v.GetSafeHwnd(), WM_TIMER, CWndHallView::TIMER_VIEW, 0);
    EXPECT_FALSE(v.IsHighlightOn());
}

}  // namespace

namespace {

TEST_F(HallViewDraw, FacesComeFromTheSheetByLevelSeatAndSex)
{
    GS_UserData a = User(9001, "甲"), b = User(9002, "乙");
    a.lScore = 2500;  // 高手, the fifth of the sample game's eight levels
    // Sex 0 and a playing status give the column 3 + 4 x (1 + 2 x 0) = 7 that is read from the
    // sheet below.
    b.bSex = 0;
    b.bStatus = GSUS_PLAYING;
    LaidTable table(*me->client, 9);
    CWndHallView &v = Grid();
    ASSERT_EQ(v.GetLevels().getSize(), 8);
    const RECT seat2 = v.GetSeatRect(2);
    const int w = seat2.right - seat2.left, h = seat2.bottom - seat2.top;
    table.Lay({});
    // The bare table behind seat 2, needed to judge the transparent pixels of the figure.
    const std::vector<WORD> empty = Region(9, seat2.left, seat2.top, w, h);
    table.Lay({{1, &a}, {2, &b}});
    const std::vector<WORD> drawn = Region(9, seat2.left, seat2.top, w, h);
    // The row of the level (5 x 12 div 8) is the grid's own; the client's
    // record keeps its byte.
    EXPECT_EQ(v.GetFaceRow(a.dwUserID), 7);
    EXPECT_EQ(v.GetFaceRow(b.dwUserID), 1);
    EXPECT_EQ(a.bFaceRow, 0);
    // Seat 2 of 2 looks as seat 3 does: column 3 + 4 x (playing + 2 x sex).
    ZSprite *sheet = pictures.Load("Face\\allface.orq");
    ASSERT_NE(sheet, nullptr);
    const int column = 3 + 4 * 1;
    int matched = 0, keyed = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const WORD p = sheet->GetPixel(column * 78 + x, y);
            const std::size_t i = static_cast<std::size_t>(y * w + x);
            // Where the sheet has its colour key the figure is transparent, so the screen must
            // still show the empty table's pixel.
            if (p == sheet->GetColorKey()) {
                keyed += drawn[i] == empty[i];
                continue;
            }
            matched += drawn[i] == p;
        }
    // Each pixel adds to one of the two counts only when it is right, so a single wrong one breaks
    // the sum.
    EXPECT_EQ(matched + keyed, w * h);
    // Keeps a figure made up almost wholly of transparent pixels from passing.
    EXPECT_GT(matched, w * h / 10);
    // Another direction would have drawn another part.
    int differs = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differs += sheet->GetPixel((2 + 4) * 78 + x, y) != sheet->GetPixel(column * 78 + x, y);
    EXPECT_GT(differs, 0);
}

TEST_F(HallViewDraw, ThreeLevelsOrAnOverrideAboveTheSheetDrawNoFaces)
{
    GS_UserData a = User(9001, "甲");
    LaidTable table(*me->client, 9);
    const struct {
        // The cases reach an undrawn face by different ways: a list of three levels ends in row 0,
        // while "myface" sets row 14 directly.
        const char *name;
        const char *key;
        std::string value;
        int row;
    } cases[] = {
        {"three levels", "level", files.Write("l3.txt", "一\t0\n二\t100\n三\t500\n"), 0},
        {"face row 14", "myface", "14", 14},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows = GomokuRows();
        rows[c.key] = c.value;
        CWndHallView &v = Grid(rows);
        const RECT seat = v.GetSeatRect(1);
        table.Lay({});
        // The empty seat is taken from the same grid as the seated one, so the two can differ only
        // by what the player adds.
        const std::vector<WORD> empty = Region(9, seat.left, seat.top, 40, 60);
        table.Lay({{1, &a}});
        EXPECT_EQ(Region(9, seat.left, seat.top, 40, 60), empty);
        EXPECT_EQ(v.GetFaceRow(a.dwUserID), c.row);
        view.reset();
    }
}

TEST_F(HallViewDraw, ScreenshotOfTheStates)
{
    CWndHallView &v = Grid(GomokuRows(), 500);
    GS_UserData a = User(9001, "甲方棋手"), b = User(9002, "乙方"), c = User(9003, "丙丁", GSUS_READY);
    GS_UserData d = User(9004, "戊己", GSUS_READY | GSUS_PLAYING), e = User(9005, "庚辛", GSUS_READY | GSUS_PLAYING);
    // Holds all the laid tables at once, because a LaidTable that went out of scope would take its
    // players away before the picture is grabbed.
    std::vector<std::unique_ptr<LaidTable>> laid;
    const auto lay = [&](int table, std::initializer_list<std::pair<int, GS_UserData *>> seats, bool playing,
                         bool locked, int watchers = 0) {
        laid.push_back(std::make_unique<LaidTable>(*me->client, table));
        laid.back()->Lay(seats, playing, locked, watchers);
    };
    lay(2, {{1, &a}}, false, false);
    lay(3, {{1, &b}, {2, &c}}, false, false);
    lay(4, {{1, &d}, {2, &e}}, true, false);
    lay(5, {{2, &a}}, false, true);
    lay(6, {{1, &d}}, true, true);
    lay(7, {{2, &b}}, false, false, 2);
    v.SetHighlight(8, 1, 7);
    v.Draw(nullptr);
    // Lets the window's pending messages run, so the grab finds the frame just drawn.
    platform::test::PumpFor(20);
    const char *dir = std::getenv("HALL_PROGRAM_DIR");
    const std::string path = std::string(dir ? dir : ".") + "/../screenshots/classic-hall-grid.png";
    EXPECT_TRUE(platform::test::GrabWindow(parent.GetSafeHwnd(), path.c_str()));
    // Clears the tables while the client and the records a to e, given by pointer, still exist.
    laid.clear();
}

}  // namespace
