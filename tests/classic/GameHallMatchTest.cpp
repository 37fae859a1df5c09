// The hall's table finding over a client whose tables are the test's data:
// the search dialog's search by kind, the quick match and its retry after a
// refusal, the modules' automatic seat, and the answer to an invitation with
// its question (NtMessage style 18).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CWndGameHall.h"
#include "CWndHallView.h"
#include "DlgMain.h"
#include "DlgMainTestAccess.h"
#include "FrameFixture.h"
#include "GameCreator.h"
#include "GridFiles.h"
#include "NtMessage.h"
#include "Ostrel/ZThreadSystem.h"
#include "QuietHallMain.h"
#include "TabledClient.h"
#include "platform/MenuTestHooks.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

using namespace Wirefold2;
using tabled_client::TabledClient;

namespace {

constexpr WORD kNameId = 12;
constexpr char kServer[] = "五子棋一区";
constexpr char kUnavailable[] = "该桌已经开始游戏或人数已满无法进入，请换其他桌游戏。";
constexpr char kAlreadyPlaying[] = "您已经开始游戏了，无法再次响应邀请";
using Requests = std::vector<std::pair<int, int>>;

// The client is the test's: the creator hands it out and lets it be.
class MatchCreator : public GameCreator {
public:
    using GameCreator::GameCreator;
    // Released here and not left to the base destructor: once this part of the object is gone,
    // virtual calls would no longer reach the override of ReleaseGameServerClient below.
    ~MatchCreator() override { Release(); }
    // The window and message passed in are ignored. The client was built with the sink's window,
    // so its own notifications go there and not to the hall. This is why the tests send the hall
    // its notifications by hand.
    GameServerClient *CreateClient(HWND, UINT, BaseUserData &) override
    {
        m_pClient = client;
        return client;
    }
    // Just forgets the pointer. The client belongs to the fixture's `clients`, and deleting it
    // here would free it twice.
    void ReleaseGameServerClient() override { m_pClient = nullptr; }
    // Must be set before the hall's window is created, because the connect worker asks for the
    // client soon after.
    TabledClient *client = nullptr;
};

// The clients' own notifications (a come-in they refused to send).
class NotifySink : public CWnd {
public:
    std::vector<WPARAM> codes;
    // Keeps the code and still passes the message on, so the window behaves as usual.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_GSCLIENT_NOTIFY)
            codes.push_back(wParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Fixture for the searches and matches. A test builds a client with Client, lays out its tables,
// puts a hall over it with Hall, and then calls the hall or sends it notifications with Notify.
// The outcome is read from the client's record of requests (comeIns, leaves) and from the dialogs
// and boxes shown.
class HallMatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::test::ClearShown();
        platform::test::ClearShownPopups();
        ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        ASSERT_TRUE(main.Create(CDlgMain::IDD, nullptr));
        main.ShowWindow(SW_SHOW);
        // The invitation's question names the game, and this gives the main window the name for
        // the id that the halls use.
        DlgMainTestAccess::SetGameName(main, kNameId, "五子棋");
        ASSERT_EQ(threads.Init(), 0);
        // The sample game's grid with 8 seats: any seat a search picks is one
        // of the grid's.
        files.Write("config.txt", "back\tgomoku\\back.orq\nnormal\tgomoku\\normal.orq\nplaying\tgomoku\\playing.orq\n"
                                  "lock\tgomoku\\lock.orq\nseat\tgomoku\\seat.orq\nlevel\tgomoku\\level.txt\n"
                                  "table_data\tgomoku\\table.txt\nmax_users\t8\n");
    }
    // The creators go first, as their halls are children of the main window and use the thread
    // system, which is released last. The handles are checked because googletest also runs
    // TearDown after a failed ASSERT in SetUp.
    void TearDown() override
    {
        creators.clear();
        if (main.GetSafeHwnd())
            main.DestroyWindow();
        if (sink.GetSafeHwnd())
            sink.DestroyWindow();
        threads.Release();
    }

    // A client of `tables` tables of `seats` seats, me at no table.
    TabledClient &Client(int tables, int seats)
    {
        // Held by pointer, so the reference returned stays valid when a test makes a second or
        // third client and the vector grows.
        clients.push_back(std::make_unique<TabledClient>(sink.GetSafeHwnd(), WM_GSCLIENT_NOTIFY));
        TabledClient &c = *clients.back();
        c.Tables(tables, seats);
        c.GetMyUserData()->dwUserID = 1;
        return c;
    }
    // A hall over `client`, logged in.
    CWndGameHall &Hall(TabledClient &client)
    {
        // Starts zeroed. The strncpy calls below copy at most one byte less than each field holds,
        // so the last byte stays zero and ends the string.
        GameCreator::_Param param{};
        const std::string config = files.Hall("config.txt");
        std::strncpy(param.config, config.c_str(), sizeof param.config - 1);
        std::strncpy(param.password, "123456", sizeof param.password - 1);
        std::strncpy(param.baseData.szName, "player1", sizeof param.baseData.szName - 1);
        param.pThreadSystem = &threads;
        param.pDlgInfo = main.GetDlgInfo();
        param.pDlgMain = &main;
        std::strncpy(param.serverData.szName, kServer, sizeof param.serverData.szName - 1);
        param.serverData.wNameID = kNameId;
        creators.push_back(std::make_unique<MatchCreator>(param));
        MatchCreator &c = *creators.back();
        // Set before Create, whose connect worker fetches the client through CreateClient.
        c.client = &client;
        CWndGameHall *hall = c.CreateWndHall();
        EXPECT_TRUE(hall->Create(kServer, WS_CHILD | WS_VISIBLE, RECT{0, 0, 760, 480}, &main, 87));
        // The connect worker has made the client and sent the login.
        EXPECT_TRUE(platform::test::PumpUntil(
            [&] { return hall->GetClient() && hall->GetLoginCountdown() == CWndGameHall::LOGIN_TICKS; }, 10000));
        // The login has been sent at this point, but the client answers to the sink, so its
        // success is reported to the hall by hand.
        Notify(*hall, GSC_LOGIN_OK);
        EXPECT_TRUE(hall->IsLoginOK());
        return *hall;
    }
    // A hall over `client`, logged in, whose quick match draws `drawn`.
    CWndGameHall &Hall(TabledClient &client, int drawn)
    {
        CWndGameHall &hall = Hall(client);
        // The source ignores the upper bound it is given and returns `drawn` even when that is out
        // of range.
        hall.SetRandomSource([drawn](int) { return drawn; });
        return hall;
    }
    // By handle: the notification's handler may release the hall.
    static void Notify(CWndGameHall &hall, WPARAM code, LPARAM value = 0)
    {
        ::SendMessage(hall.GetSafeHwnd(), WM_GSCLIENT_NOTIFY, code, value);
        // Runs what the handler posted. Nothing here may touch `hall` after the send, as the
        // handler may have released it; the test that closes a hall during the question does just
        // that.
        platform::test::PumpFor(2);
    }
    // The tables of `kind` searches in a row.
    static std::vector<int> Searches(CWndGameHall &hall, int kind, int n)
    {
        // Each search starts from where the one before ended, so the list shows the walk and
        // depends on the searches made earlier on the same hall.
        std::vector<int> found;
        for (int i = 0; i < n; ++i)
            found.push_back(hall.FindTable(kind));
        return found;
    }
    // Counts the questions shown since the last ClearShown, telling them from other dialogs by
    // their template id.
    static int Questions()
    {
        int n = 0;
        for (UINT id : platform::test::ShownDialogs())
            n += id == NTMESSAGE_QUESTION_IDD;
        return n;
    }
    static std::vector<std::string> Boxes()
    {
        std::vector<std::string> texts;
        for (const auto &b : platform::test::ShownMessageBoxes())
            texts.push_back(b.text);
        return texts;
    }
    // An id of 0 reads the dialog's own caption instead of a control's text.
    static std::string Text(HWND dialog, int id)
    {
        char buffer[512] = {};
        ::GetWindowText(id ? ::GetDlgItem(dialog, id) : dialog, buffer, sizeof buffer);
        return buffer;
    }

    frame_fixture::InProgramFolder here;
    hallview::GridFiles files;
    NotifySink sink;
    QuietHallMain main;
    ZThreadSystem threads;
    std::vector<std::unique_ptr<TabledClient>> clients;
    // Declared last and so destroyed first, before the clients, threads and windows that the halls
    // use.
    std::vector<std::unique_ptr<MatchCreator>> creators;
};

// ---- the table search -------------------------------------------------------------------

TEST_F(HallMatch, RepeatedSearchesWalkThroughTheEmptyTables)
{
    TabledClient &client = Client(6, 2);
    for (int t : {1, 3, 4, 6})
        client.Fill(t, 1);
    CWndGameHall &hall = Hall(client);
    // Tables 2 and 5 are the empty ones. Each search begins after the cursor and wraps past table
    // 6, so the walk is 2, 5, and then 2 again.
    EXPECT_EQ(Searches(hall, 0, 5), (std::vector<int>{2, 5, 2, 5, 2}));
    EXPECT_EQ(hall.GetFindCursor(), 2);
    // The found seat is highlighted; nothing is asked of the server.
    EXPECT_EQ(hall.GetHallView().GetHighlightTable(), 2);
    EXPECT_EQ(hall.GetHallView().GetHighlightSeat(), 1);
    EXPECT_TRUE(client.comeIns.empty());
}

TEST_F(HallMatch, OnlyTheTableAtTheCursorMatchesAndIsFoundAgain)
{
    TabledClient &client = Client(5, 4);
    for (int t = 1; t <= 5; ++t)
        client.Fill(t, t == 3 ? 3 : 4);
    CWndGameHall &hall = Hall(client);
    // After table 3 the search looks at 4, 5, 1 and 2 and comes back to 3. The cursor's own table
    // is the last candidate; a round one step shorter would find nothing the second time.
    EXPECT_EQ(Searches(hall, 1, 3), (std::vector<int>{3, 3, 3}));
}

TEST_F(HallMatch, TheOnlyOneSeatLeftTableThatPlaysIsNotFound)
{
    TabledClient &client = Client(4, 4);
    client.Fill(1, 2);
    client.Fill(2, 3, true);
    client.Fill(3, 4);
    CWndGameHall &hall = Hall(client);
    // Table 2 has one seat left but is playing, table 1 has two left, table 3 is full and table 4
    // is empty. A failed search returns 0 and highlights nothing.
    EXPECT_EQ(hall.FindTable(1), 0);
    EXPECT_EQ(hall.GetFindCursor(), 0);
    EXPECT_FALSE(hall.GetHallView().IsHighlightOn());
}

TEST_F(HallMatch, EachKindFindsItsTablesAndTheFirstFreeSeat)
{
    // Four seats: full, one left, two left, empty, one seated, one left but
    // playing, one seated on seat 3 only.
    TabledClient &client = Client(7, 4);
    client.Fill(1, 4);
    client.Fill(2, 3);
    client.Fill(3, 2);
    client.Fill(5, 1);
    client.Fill(6, 3, true);
    // Seats 1, 2 and 4 are taken, so table 7 has one seat left, and it is seat 3. This tells a
    // search for the first free seat from one that just takes the seat after the number seated.
    client.Lay(7, {1, 2, 4});
    CWndGameHall &hall = Hall(client);
    // Kind 0 wants an empty table, 1 one free seat, 2 two free seats, and 3 a table with someone
    // seated and a seat free. Kind 3 therefore passes over the empty table 4, the full table 1 and
    // the playing table 6.
    const struct {
        int kind;
        std::vector<int> tables;
        int firstSeat;
    } cases[] = {
        {0, {4, 4}, 1},
        {1, {2, 7, 2}, 4},
        {2, {3, 3}, 3},
        {3, {2, 3, 5, 7, 2}, 4},
    };
    for (const auto &c : cases) {
        // Every row begins with a kind other than the one searched last, so its walk starts at
        // table 1 whatever the row before left in the cursor.
        EXPECT_EQ(Searches(hall, c.kind, static_cast<int>(c.tables.size())), c.tables) << "kind " << c.kind;
        // A new kind starts from table 1: its first table, then its seat.
        hall.FindTable(c.kind == 0 ? 1 : 0);
        EXPECT_EQ(hall.FindTable(c.kind), c.tables[0]) << "kind " << c.kind;
        EXPECT_EQ(hall.GetHallView().GetHighlightSeat(), c.firstSeat) << "kind " << c.kind;
    }
    // Seat 3 is the free one of table 7.
    hall.FindTable(1);
    // The last row ended with kind 3, so the search above starts at table 1 and finds 2, and this
    // one goes on to 7.
    EXPECT_EQ(hall.FindTable(1), 7);
    EXPECT_EQ(hall.GetHallView().GetHighlightSeat(), 3);
}

TEST_F(HallMatch, AnotherKindStartsFromTheFirstTable)
{
    TabledClient &client = Client(6, 2);
    for (int t : {1, 4})
        client.Fill(t, 1);
    CWndGameHall &hall = Hall(client);
    EXPECT_EQ(Searches(hall, 0, 2), (std::vector<int>{2, 3}));
    // Kind 1 from table 1, not from the cursor at 3.
    EXPECT_EQ(Searches(hall, 1, 2), (std::vector<int>{1, 4}));
    EXPECT_EQ(hall.GetLastFindKind(), 1);
    // Back to kind 0: from table 1 again, not from the cursor at 4.
    EXPECT_EQ(hall.FindTable(0), 2);
}

TEST_F(HallMatch, KindsOutsideTheFourFindNothingAndStillCountAsAKind)
{
    TabledClient &client = Client(4, 2);
    CWndGameHall &hall = Hall(client);
    EXPECT_EQ(Searches(hall, 0, 2), (std::vector<int>{1, 2}));
    // The last value is the smallest int, written as a subtraction because 2147483648 doesn't fit
    // an int. Such kinds must be refused before they can serve as an index or a seat count.
    for (int kind : {-1, 4, 5, 100, -2147483647 - 1}) {
        EXPECT_EQ(hall.FindTable(kind), 0) << kind;
        EXPECT_EQ(hall.GetLastFindKind(), kind);
        EXPECT_EQ(hall.GetFindCursor(), 0) << kind;
    }
    // Kind 0 again after another kind: from table 1.
    EXPECT_EQ(hall.FindTable(0), 1);
}

TEST_F(HallMatch, TwoHallsKeepTheirOwnKindAndCursor)
{
    TabledClient &first = Client(6, 2);
    TabledClient &second = Client(6, 2);
    for (int t : {1, 3, 4, 6})
        first.Fill(t, 1);
    second.Fill(2, 1);
    second.Fill(5, 1);
    // Each hall has its own kind and cursor. If they were shared, b's searches of kind 1 would
    // reset a's walk, and a would find 2 again instead of 5.
    CWndGameHall &a = Hall(first);
    CWndGameHall &b = Hall(second);
    EXPECT_EQ(a.FindTable(0), 2);
    EXPECT_EQ(b.FindTable(1), 2);
    EXPECT_EQ(b.FindTable(1), 5);
    // The other hall's searches of another kind leave this one's walk alone.
    EXPECT_EQ(a.FindTable(0), 5);
    EXPECT_EQ(b.FindTable(1), 2);
    EXPECT_EQ(a.GetLastFindKind(), 0);
    EXPECT_EQ(b.GetLastFindKind(), 1);
}

TEST_F(HallMatch, CountsFromTheClientAreBoundedAndMissingRecordsSkipped)
{
    // More seats reported than a table has: a table of 8 with 7 seated has
    // one left.
    TabledClient &wide = Client(3, 12);
    wide.Fill(1, 7);
    wide.Fill(2, 7);
    wide.missing = {1};
    CWndGameHall &a = Hall(wide);
    EXPECT_EQ(a.FindTable(1), 2);
    EXPECT_EQ(a.GetHallView().GetHighlightSeat(), 8);
    // No seats reported: one seat per table.
    TabledClient &none = Client(3, 0);
    // With a reported count of 0 a table is taken to have one seat, so an empty table matches kind
    // 1. Table 1 has no record, which leaves table 2.
    none.missing = {1};
    CWndGameHall &b = Hall(none);
    EXPECT_EQ(b.FindTable(1), 2);
    EXPECT_EQ(b.GetHallView().GetHighlightSeat(), 1);
    // A seated count that says a seat is free when none is: nothing found.
    TabledClient &lying = Client(2, 2);
    // Both seats are taken but the count says 1, so the table passes the test by count and then no
    // free seat turns up. The cursor was already moved to 1 by then, while the result is still 0.
    lying.Lay(1, {1, 2}, false, 1);
    lying.Fill(2, 2);
    CWndGameHall &c = Hall(lying);
    EXPECT_EQ(c.FindTable(1), 0);
    EXPECT_EQ(c.GetFindCursor(), 1);
}

// ---- the quick match --------------------------------------------------------------------

TEST_F(HallMatch, QuickMatchOverEmptyTablesStartsAtTableOne)
{
    for (int drawn : {0, 1}) {
        TabledClient &client = Client(5, 8);
        CWndGameHall &hall = Hall(client);
        std::vector<int> asked;
        hall.SetRandomSource([&](int n) {
            asked.push_back(n);
            return drawn;
        });
        // With nobody seated the source is still asked for 2 numbers, and a draw of 0 or 1 gives
        // table 1 as the start. The first pass looks after the start, hence table 2.
        EXPECT_EQ(hall.FindMatchTable(0), 2) << drawn;
        EXPECT_EQ(asked, std::vector<int>{2});
        EXPECT_EQ(client.comeIns, (Requests{{2, 1}})) << drawn;
    }
    TabledClient &single = Client(1, 8);
    CWndGameHall &one = Hall(single);
    one.SetRandomSource([](int) { return 1; });
    // With a single table the round after the start leads back to the start, so table 1 is still
    // found.
    EXPECT_EQ(one.FindMatchTable(0), 1);
    EXPECT_EQ(single.comeIns, (Requests{{1, 1}}));
}

TEST_F(HallMatch, QuickMatchPassesPreferTheFullestTables)
{
    // Eight tables of four seats; the start is drawn as 3, below L + 1.
    const struct {
        const char *name;
        std::vector<int> seated;  // per table; -1 a table that plays with one seated
        int table;
        int seat;
    } cases[] = {
        {"one seat left after the start", {3, 0, 2, 1, 3, 0, 3, 0}, 5, 4},
        {"one seat left before the start", {3, 0, 2, 1, 0, 0, 0, 0}, 1, 4},
        {"one seat left only at a table that plays", {-3, 2, 0, 2, 1, 0, 0, 0}, 4, 3},
        {"two seats left", {1, 2, 0, 1, 2, 0, 0, 0}, 5, 3},
        {"three seats left", {4, 0, 4, 1, 0, 4, 0, 1}, 4, 2},
        {"an empty table of four", {4, 4, 4, 4, 0, 4, 4, 4}, 5, 1},
        {"every table full or playing", {4, -1, 4, -2, 4, 4, 4, 4}, 0, 0},
    };
    for (const auto &c : cases) {
        TabledClient &client = Client(8, 4);
        for (int t = 1; t <= 8; ++t) {
            const int n = c.seated[static_cast<std::size_t>(t - 1)];
            // A negative number in the table means that many seated at a table that is playing, so
            // -3 is three seated and playing.
            client.Fill(t, n < 0 ? -n : n, n < 0);
        }
        CWndGameHall &hall = Hall(client, 3);
        EXPECT_EQ(hall.FindMatchTable(0), c.table) << c.name;
        // A result of 0 must come with no request at all, not with a request for table 0.
        const Requests expected = c.table ? Requests{{c.table, c.seat}} : Requests{};
        EXPECT_EQ(client.comeIns, expected) << c.name;
    }
}

TEST_F(HallMatch, QuickMatchStartIsTheDrawnNumberBelowTheLastOccupiedTablePlusOne)
{
    // Tables 2 and 6 have one seat left; L = 6, the source is asked for 7.
    const struct {
        int drawn;
        int table;
    } cases[] = {{0, 2}, {1, 2}, {2, 6}, {5, 6}, {6, 2}, {7, 2}, {12, 6}, {13, 2}, {-1, 2}};
    for (const auto &c : cases) {
        TabledClient &client = Client(9, 2);
        client.Fill(2, 1);
        client.Fill(6, 1);
        CWndGameHall &hall = Hall(client);
        int asked = 0;
        hall.SetRandomSource([&](int n) {
            asked = n;
            return c.drawn;
        });
        EXPECT_EQ(hall.FindMatchTable(0), c.table) << c.drawn;
        EXPECT_EQ(asked, 7);
    }
}

TEST_F(HallMatch, QuickMatchClearsTheEnteringMark)
{
    TabledClient &client = Client(3, 2);
    client.Fill(2, 1);
    CWndGameHall &hall = Hall(client, 0);
    // An earlier request's mark would stop the grid from asking.
    hall.GetHallView().SetEntering(true);
    hall.QuickMatch();
    EXPECT_EQ(client.comeIns, (Requests{{2, 2}}));
    // The old mark is cleared for the new request, and then the new request sets it again.
    EXPECT_TRUE(hall.GetHallView().IsEntering());
}

TEST_F(HallMatch, RetryLooksFromTheStartItself)
{
    // Start 2: the retry looks at 2 first, the quick match's first pass after it.
    TabledClient &client = Client(3, 2);
    client.Fill(1, 1);
    client.Fill(2, 1);
    client.Fill(3, 2);
    CWndGameHall &hall = Hall(client, 2);
    // Both calls draw 2. The retry takes table 2 itself, while the quick match looks at 3 first,
    // which is full, and then wraps to 1.
    EXPECT_EQ(hall.FindMatchTable(1), 2);
    EXPECT_EQ(hall.FindMatchTable(0), 1);
}

TEST_F(HallMatch, RefusalsForTheAddressRetryEveryTableOnceThenGiveUp)
{
    // Reasons 7 and 13 are the refusals that lead to a retry. The start is drawn as 1, so after
    // table 2 is refused the retry asks for 1 and then, with 1 and 2 already tried, for 3. Table 4
    // is playing and isn't asked for.
    for (LPARAM reason : {7, 13}) {
        TabledClient &client = Client(4, 2);
        for (int t = 1; t <= 3; ++t)
            client.Fill(t, 1);
        client.Fill(4, 1, true);
        CWndGameHall &hall = Hall(client, 1);
        EXPECT_EQ(hall.FindMatchTable(0), 2);
        // Five refusals for three candidates: the surplus ones show that the retries stop when all
        // have been tried, and don't go round for ever.
        for (int refusal = 0; refusal < 5; ++refusal)
            Notify(hall, GSC_COMEINROOM_FAIL, reason);
        // Every table that may take me once, then nothing more.
        EXPECT_EQ(client.comeIns, (Requests{{2, 2}, {1, 2}, {3, 2}})) << reason;
        EXPECT_FALSE(hall.GetHallView().IsEntering());
    }
}

TEST_F(HallMatch, TheOnlyTableRefusedIsNotAskedForAgain)
{
    TabledClient &client = Client(3, 2);
    client.Fill(1, 2);
    client.Fill(2, 1);
    client.Fill(3, 2);
    CWndGameHall &hall = Hall(client, 0);
    hall.QuickMatch();
    Notify(hall, GSC_COMEINROOM_FAIL, 7);
    EXPECT_EQ(client.comeIns, (Requests{{2, 2}}));
    // Other refusals show their text and retry nothing; a new quick match
    // may try the table again.
    Notify(hall, GSC_COMEINROOM_FAIL, 1);
    // Reason 1 must add no request. The notice it opens is destroyed below so that it doesn't stay
    // open behind the next steps.
    EXPECT_EQ(client.comeIns.size(), 1u);
    if (HWND notice = ::FindWindow(kNtMessageClass, "提示"))
        ::DestroyWindow(notice);
    hall.QuickMatch();
    // The second request shows that a new quick match forgets which tables were refused before.
    EXPECT_EQ(client.comeIns, (Requests{{2, 2}, {2, 2}}));
}

TEST_F(HallMatch, RefusalOfAClickedTableRetriesTheOthers)
{
    TabledClient &client = Client(3, 2);
    client.Fill(1, 1);
    client.Fill(3, 1);
    CWndGameHall &hall = Hall(client, 0);
    // Table 3 clicked and refused: the retry asks for 1, then 2, then stops.
    ::SendMessage(hall.GetHallView().GetSafeHwnd(), WM_GOTO_SEAT, 3, 2);
    ASSERT_EQ(client.comeIns, (Requests{{3, 2}}));
    // A table clicked by the player counts as tried too, so 3 isn't asked for again. Table 2 is
    // empty, and so its request names seat 1; the last two refusals find no table left.
    for (int refusal = 0; refusal < 4; ++refusal)
        Notify(hall, GSC_COMEINROOM_FAIL, 13);
    EXPECT_EQ(client.comeIns, (Requests{{3, 2}, {1, 2}, {2, 1}}));
}

// ---- the modules' automatic seat --------------------------------------------------------

TEST_F(HallMatch, AutoSeatDownAsksForTheFullestTableOtherThanTheCursor)
{
    TabledClient &client = Client(6, 4);
    client.Fill(1, 4);
    client.Fill(2, 3);
    client.Fill(3, 2);
    client.Fill(4, 3, true);
    client.Fill(5, 1);
    client.Fill(6, 3);
    CWndGameHall &hall = Hall(client);
    // The first of the fullest tables.
    hall.AutoSeatDown();
    // Tables 2 and 6 both have three seated, and the first one wins. Seat 0 is sent, so the
    // request names no particular seat. Table 4 is as full but is playing.
    EXPECT_EQ(client.comeIns, (Requests{{2, 0}}));
    EXPECT_EQ(hall.GetFindCursor(), 2);
    // Table 2 is the cursor now and is passed over; the cursor follows the
    // scan's best (3, then 6).
    hall.AutoSeatDown();
    EXPECT_EQ(client.comeIns, (Requests{{2, 0}, {6, 0}}));
    EXPECT_EQ(hall.GetFindCursor(), 6);
    // A search's table is the cursor as well.
    EXPECT_EQ(hall.FindTable(1), 2);
    hall.AutoSeatDown();
    // The search has set the cursor to 2, so that table is passed over again and 6 is asked for.
    EXPECT_EQ(client.comeIns.back(), (std::pair<int, int>{6, 0}));
}

TEST_F(HallMatch, AutoSeatDownWithoutATableAsksNothing)
{
    const struct {
        const char *name;
        int tables;
        std::vector<int> seated;  // -n: n seated, playing
    } cases[] = {
        {"no tables", 0, {}},
        {"every table full or playing", 3, {2, -1, 2}},
        {"the only free table is the cursor", 2, {2, 1}},
    };
    for (const auto &c : cases) {
        TabledClient &client = Client(c.tables, 2);
        for (int t = 1; t <= c.tables; ++t) {
            const int n = c.seated[static_cast<std::size_t>(t - 1)];
            client.Fill(t, n < 0 ? -n : n, n < 0);
        }
        CWndGameHall &hall = Hall(client);
        if (c.tables == 2) {
            // Puts the cursor on table 2, the one table with a free seat. AutoSeatDown passes over
            // the cursor's table and so has none left.
            EXPECT_EQ(hall.FindTable(1), 2);
        }
        hall.AutoSeatDown();
        // Gives a posted notification time to reach the sink, so that the empty list below means
        // none was sent and not that one was still on its way.
        platform::test::PumpFor(5);
        EXPECT_TRUE(client.comeIns.empty()) << c.name;
        // Not even tried: the client had nothing to refuse.
        EXPECT_TRUE(sink.codes.empty()) << c.name;
    }
}

// ---- invitations -------------------------------------------------------------------------

class HallInvite : public HallMatch {
protected:
    // Six tables of 2 seats; the inviter sits at table 3, seat 1.
    void SetUp() override
    {
        // The base fixture comes first: the client needs the sink's window, and the hall needs the
        // main window and the threads.
        HallMatch::SetUp();
        client = &Client(6, 2);
        client->Fill(3, 1);
        client->Fill(1, 1);
        hall = &Hall(*client);
    }
    // Returns when the question has been answered, since the hall asks it inside this call. An
    // answer must therefore be queued before Invite. The record passed is the client's own, so
    // later changes to it are seen by the hall.
    void Invite() { Notify(*hall, GSC_INVITE, reinterpret_cast<LPARAM>(&Inviter())); }
    GS_UserData &Inviter() { return client->Player(3, 1); }
    void SitMeAt(int table, int seat, bool playing = false)
    {
        GS_UserData *me = client->GetMyUserData();
        me->wTableID = static_cast<WORD>(table);
        me->bStation = static_cast<BYTE>(seat);
        me->bStatus = playing ? GSUS_PLAYING : 0;
        if (table)
            client->Record(table).pUser[seat - 1] = me;
    }

    TabledClient *client = nullptr;
    CWndGameHall *hall = nullptr;
};

TEST_F(HallInvite, TheQuestionNamesTheInviterTheGameTheServerAndTheTable)
{
    std::string text, caption;
    std::vector<UINT> buttons;
    platform::test::RunInNextModal([&](HWND dialog) {
        text = Text(dialog, NTMESSAGE_TEXT_ID);
        caption = Text(dialog, 0);
        // Checked from inside the question, as the mark is set just while it is open; the check
        // after Invite shows it cleared again.
        EXPECT_TRUE(hall->IsInviteOpen());
        EXPECT_EQ(Text(dialog, IDYES), "是");
        EXPECT_EQ(Text(dialog, IDNO), "否");
        platform::test::GrabWindow(dialog, frame_fixture::ScreenshotPath("NtMessageInvitation").c_str());
        platform::test::ClickControl(dialog, IDNO);
    });
    Invite();
    EXPECT_EQ(text, "用户 p3_1[100031] 邀请您去 五子棋 游戏的 五子棋一区 服务器第 3 桌游戏！");
    EXPECT_EQ(caption, "接到用户邀请");
    EXPECT_FALSE(hall->IsInviteOpen());
}

TEST_F(HallInvite, NoQuestionWhileIPlayOrForNoTableOrMine)
{
    const struct {
        const char *name;
        int myTable;
        bool playing;
        int inviterTable;
    } cases[] = {
        {"I play", 1, true, 3},
        {"my table plays", 1, false, 3},
        {"the inviter at no table", 0, false, 0},
        {"the inviter at my table", 3, false, 3},
        {"the inviter at a table the server does not have", 0, false, 7},
    };
    for (const auto &c : cases) {
        SitMeAt(c.myTable, 2, c.playing);
        // Table 1 is set in each pass, so the playing mark from one row is gone in the next.
        client->Record(1).bPlaying = std::string(c.name) == "my table plays";
        // Inviter() still returns the player of table 3, seat 1; just the table number in the
        // record changes. The client has six tables, so 7 lies beyond the last.
        Inviter().wTableID = static_cast<WORD>(c.inviterTable);
        Invite();
        EXPECT_EQ(Questions(), 0) << c.name;
        EXPECT_TRUE(client->comeIns.empty()) << c.name;
        EXPECT_EQ(client->leaves, 0) << c.name;
        // Takes me away from the table again, and the line below empties seat 2 (index 1) of its
        // record, so the next row starts clean.
        SitMeAt(0, 0);
        if (c.myTable)
            client->Record(c.myTable).pUser[1] = nullptr;
    }
}

TEST_F(HallInvite, AcceptedFromNoTableComesIntoTheInvitersTable)
{
    platform::test::AnswerNextDialog(NTMESSAGE_QUESTION_IDD, IDYES);
    Invite();
    EXPECT_EQ(Questions(), 1);
    // Seat 0: the invitation gives a table but no seat, and the inviter's own seat 1 isn't asked
    // for.
    EXPECT_EQ(client->comeIns, (Requests{{3, 0}}));
    EXPECT_FALSE(hall->IsInviteOpen());
}

TEST_F(HallInvite, AcceptedFromAnotherTableChangesTables)
{
    SitMeAt(1, 2);
    platform::test::AnswerNextDialog(NTMESSAGE_QUESTION_IDD, IDYES);
    Invite();
    // One can't sit at two tables, so the old one is left first and the wanted table and seat wait
    // in the hall. Nothing is requested until the server confirms the leave.
    EXPECT_EQ(client->leaves, 1);
    EXPECT_TRUE(client->comeIns.empty());
    EXPECT_EQ(hall->GetPendingTable(), 3);
    EXPECT_EQ(hall->GetPendingSeat(), 0);
    // The come-in follows once the old table is left.
    Notify(*hall, GSC_LEFTROOM_OK);
    EXPECT_EQ(client->comeIns, (Requests{{3, 0}}));
}

TEST_F(HallInvite, DeclinedOrClosedDoesNothing)
{
    for (int answer : {IDNO, IDCANCEL}) {
        platform::test::AnswerNextDialog(NTMESSAGE_QUESTION_IDD, answer);
        Invite();
    }
    // Two questions, so the first refusal also reopened the way for the next invitation.
    EXPECT_EQ(Questions(), 2);
    EXPECT_TRUE(client->comeIns.empty());
    EXPECT_EQ(client->leaves, 0);
    EXPECT_TRUE(Boxes().empty());
    EXPECT_FALSE(hall->IsInviteOpen());
}

TEST_F(HallInvite, AnInvitationWhileTheQuestionIsOpenIsDropped)
{
    // The second invitation arrives inside the first question's modal loop. Without the mark it
    // would open a question on top, and two accepted questions might send two requests.
    platform::test::RunInNextModal([&](HWND dialog) {
        Invite();
        platform::test::ClickControl(dialog, IDYES);
    });
    Invite();
    EXPECT_EQ(Questions(), 1);
    EXPECT_EQ(client->comeIns, (Requests{{3, 0}}));
}

TEST_F(HallInvite, TheTableLookedUpAgainAfterTheQuestion)
{
    // The answer may come long after the question, so the hall checks the table and my own state
    // again before it acts. A table filled up or started gets a box, a missing record ends without
    // one. The row that sets me playing stands last, because the loop doesn't take that status
    // back.
    const struct {
        const char *name;
        // Done while the question is open.
        void (*meanwhile)(TabledClient &);
        std::vector<std::string> boxes;
        bool sitsAtTable1;
    } cases[] = {
        {"the table filled up", [](TabledClient &c) { c.Fill(3, 2); }, {kUnavailable}, false},
        {"the table started", [](TabledClient &c) { c.Fill(3, 1, true); }, {kUnavailable}, false},
        {"the table's record went", [](TabledClient &c) { c.missing = {3}; }, {}, false},
        {"my game started", [](TabledClient &c) { c.GetMyUserData()->bStatus = GSUS_PLAYING; }, {kAlreadyPlaying}, true},
    };
    for (const auto &c : cases) {
        platform::test::ClearShown();
        if (c.sitsAtTable1)
            SitMeAt(1, 2);
        platform::test::RunInNextModal([&](HWND dialog) {
            c.meanwhile(*client);
            platform::test::ClickControl(dialog, IDYES);
        });
        Invite();
        EXPECT_EQ(Boxes(), c.boxes) << c.name;
        for (const auto &b : platform::test::ShownMessageBoxes())
            EXPECT_EQ(b.owner, hall->GetSafeHwnd()) << c.name;
        EXPECT_TRUE(client->comeIns.empty()) << c.name;
        EXPECT_EQ(client->leaves, 0) << c.name;
        EXPECT_FALSE(hall->IsInviteOpen()) << c.name;
        // Undoes what the row did to table 3, so the next one again starts with a table that can
        // be joined.
        client->missing.clear();
        client->Fill(3, 1);
    }
}

TEST_F(HallInvite, AHallClosedWhileTheQuestionIsOpenDoesNothing)
{
    // Held because `hall` is dangling once the question is over; the result is read from the
    // creator's cleared pointer instead.
    MatchCreator &creator = *creators.back();
    platform::test::RunInNextModal([&](HWND dialog) {
        // Releases the hall while its invitation handler is still waiting for the answer further
        // up the stack. When the question returns, the handler must notice this before it touches
        // any member, even though the answer is yes.
        creator.Release();
        platform::test::ClickControl(dialog, IDYES);
    });
    Invite();
    EXPECT_EQ(creator.m_pWndHall, nullptr);
    EXPECT_TRUE(client->comeIns.empty());
    EXPECT_EQ(client->leaves, 0);
    EXPECT_TRUE(Boxes().empty());
}

// ---- the question on its own -------------------------------------------------------------

TEST(NtMessageQuestion, AnswersOneOnlyForYes)
{
    const struct {
        int button;
        BOOL result;
    } cases[] = {{IDYES, 1}, {IDNO, 0}};
    for (const auto &c : cases) {
        // Set up before NtMessage, which doesn't return until the question is closed.
        platform::test::RunInNextModal([&](HWND dialog) { platform::test::ClickControl(dialog, c.button); });
        EXPECT_EQ(NtMessage("要来吗？", "问题", 10, NTMESSAGE_QUESTION, 1), c.result) << c.button;
    }
    // Closed with its close box.
    platform::test::RunInNextModal([](HWND dialog) { ::SendMessage(dialog, WM_CLOSE, 0, 0); });
    // Closing the window counts as no, just like the No button.
    EXPECT_EQ(NtMessage("要来吗？", "问题", 10, NTMESSAGE_QUESTION, 1), 0);
}

TEST(NtMessageQuestion, EndsWithNoWhenItsTimeRunsOut)
{
    // Nothing answers: the question's own second runs out first.
    bool open = false;
    // The hooks report an assertion failure when they have to end a dialog that hangs. An
    // unchanged count at the end proves that the question closed on its own time.
    const std::size_t failures = platform::test::AssertionFailures().size();
    // Just looks at the dialog and presses nothing, so that running out of time is what ends it.
    platform::test::RunInNextModal([&](HWND dialog) { open = ::IsWindowVisible(dialog) != FALSE; });
    EXPECT_EQ(NtMessage("要来吗？", "问题", 1, NTMESSAGE_QUESTION, 1), 0);
    EXPECT_TRUE(open);
    // Not the hooks' safety bound: it ended by itself.
    EXPECT_EQ(platform::test::AssertionFailures().size(), failures);
}

TEST(NtMessageQuestion, ANoticeLeavesAnOpenQuestionAlone)
{
    bool stillOpen = false;
    platform::test::RunInNextModal([&](HWND dialog) {
        EXPECT_TRUE(NtMessage("通知", "提示", 10, NTMESSAGE_NOTICE, 1));
        // Read right after the notice is shown and before any button is pressed, since the
        // question's window is gone later in any case.
        stillOpen = ::IsWindow(dialog) != FALSE;
        // The notice is found by its caption, which differs from the question's, so the question
        // isn't destroyed by mistake.
        if (HWND notice = ::FindWindow(kNtMessageClass, "提示"))
            ::DestroyWindow(notice);
        platform::test::ClickControl(dialog, IDYES);
    });
    EXPECT_EQ(NtMessage("要来吗？", "问题", 10, NTMESSAGE_QUESTION, 1), 1);
    EXPECT_TRUE(stillOpen);
}

}  // namespace
