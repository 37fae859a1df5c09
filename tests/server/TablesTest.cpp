// The table rules of a game server without its sockets: seats, watching,
// locks, ready and start, ends of games, quick seats, the queue, drops held
// for the grace window, and moderation. What the rules announce is recorded
// as one line per announcement, in order.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "Store.h"
#include "Tables.h"

namespace {

using namespace platform_server;
using namespace Wirefold2;
using Lines = std::vector<std::string>;

// Default rights for Arrive. Cases that need fewer rights overwrite rec.dwRights after the user
// has arrived.
constexpr DWORD kPlayer = GSR_PLAY | GSR_WATCH;

// Turns each callback into one line of text, so a test can compare a whole sequence at once. The
// order of the lines is part of what the tests check, and so is a line that should not be there.
class Recorder : public TableNews {
public:
    void UserChanged(const GS_UserData &rec, std::uint8_t change, bool came) override
    {
        // Indexed by the change code. Code 0 and codes of 8 or more print as "?", so an unexpected
        // code shows up as a failed comparison and not as a read past the array.
        static const char *names[] = {"?", "seat", "state", "data", "cut", "back", "show", "placed"};
        std::string s = "u" + std::to_string(rec.dwUserID) + " " + names[change < 8 ? change : 0];
        // The place is left out while the table is 0. Sitting down therefore reads "u1 seat @1:1"
        // and leaving reads "u1 seat", with the same change code.
        if (rec.wTableID)
            s += " @" + std::to_string(rec.wTableID) + ":" + std::to_string(rec.bStation);
        // The marks from here on are independent and are added in a fixed order. The expected
        // strings must use the same order.
        if (rec.IsWatcher())
            s += " watching";
        if (rec.IsReady())
            s += " ready";
        if (rec.IsPlaying())
            s += " playing";
        if (rec.IsDropped())
            s += " dropped";
        if (came)
            s += " came";
        lines.push_back(s);
    }
    void TableChanged(int table) override
    {
        // The flags are read during the callback, so the line shows the table as it stood when the
        // change was announced, not as it is when the test looks.
        const auto f = tables->Flags(table);
        lines.push_back("t" + std::to_string(table) + (f.playing ? " playing" : "") + (f.locked ? " locked" : "") +
                        " games " + std::to_string(f.games));
    }
    void UserGone(std::uint32_t user) override { lines.push_back("u" + std::to_string(user) + " gone"); }
    void SeatRefused(std::uint32_t user, std::uint8_t reason) override
    {
        lines.push_back("u" + std::to_string(user) + " refused " + std::to_string(reason));
    }
    void NoRight(std::uint32_t user) override { lines.push_back("u" + std::to_string(user) + " no right"); }
    void QueueState(std::uint32_t user, std::uint32_t state, std::uint32_t value) override
    {
        lines.push_back("u" + std::to_string(user) + " queue " + std::to_string(state) + " " + std::to_string(value));
    }
    void Kicked(std::uint32_t user, int table, unsigned seconds) override
    {
        lines.push_back("u" + std::to_string(user) + " kicked t" + std::to_string(table) + " " +
                        std::to_string(seconds));
    }
    void ClaimIgnored(std::uint32_t user, int table, int winner) override
    {
        lines.push_back("u" + std::to_string(user) + " claim t" + std::to_string(table) + " " + std::to_string(winner) +
                        " ignored");
    }

    // Set by Make once the tables exist, because the recorder has to be handed to their
    // constructor first. TableChanged reads through it without a null check.
    Tables *tables = nullptr;
    // Grows until Said takes the lines away.
    Lines lines;
};

// Public: the scenes of the case tables reach it through a reference.
class TablesTest : public ::testing::Test {
public:
    // Sets the values most tests count on. MakeCase replaces all of m_game, so cases built through
    // it do not see these numbers.
    TablesTest()
    {
        std::string error;
        // EXPECT and not ASSERT, since ASSERT returns from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(m_store.Open(m_dir.path + "/store.db", error)) << error;
        m_game.tables = 3;
        m_game.seats = 2;
        // The source of the +10 and -10 in the score checks.
        m_game.winScore = 10;
        // In seconds: a dropped player is still held at 59 and gone at 60.
        m_game.seatGrace = 60;
        // In seconds: a kicked user is refused at 299 and let in again at 300.
        m_game.kickBlock = 300;
        // In seconds: a queued user still waits at 29 and is given up at 30.
        m_game.pairTimeout = 30;
    }

    // The tables of m_game; accounts 1..n are in the store.
    Tables &Make(int accounts = 4)
    {
        // The store outlives the tables, so a test that needs accounts in a loop calls Make() once
        // and then Make(0) for each case. The tests look accounts up by the numbers 1 to n, in the
        // order they are created here.
        for (int i = 1; i <= accounts; ++i)
            m_store.CreateAccount("u" + std::to_string(i), "h", "n", 0, 0, 0, 0);
        // The clock is a function that reads m_now, so time stands still until a test moves it.
        // Replacing the tables also ends the life of every user reference taken from the old ones.
        m_tables = std::make_unique<Tables>(m_game, m_store, m_news, [this] { return m_now; });
        // Has to follow each replacement, or the recorder would go on asking the tables that were
        // just destroyed.
        m_news.tables = m_tables.get();
        return *m_tables;
    }
    // The tables of a case: three tables of two seats, changed by `settings`
    // (when given) from the defaults of GameSettings; no accounts.
    Tables &MakeCase(const std::function<void(GameSettings &)> &settings)
    {
        // Starting from fresh defaults keeps the settings of one case from leaking into the next.
        m_game = GameSettings{};
        m_game.tables = 3;
        m_game.seats = 2;
        // Runs last, so a case can also change the number of tables or seats, as the one with
        // three seats does.
        if (settings)
            settings(m_game);
        return Make(0);
    }
    // Brings a user in with a blank record apart from id and score. The two results about an
    // earlier presence are dropped here; a test that needs them calls m_tables->Arrive itself.
    Tables::User &Arrive(std::uint32_t id, DWORD rights = kPlayer, long score = 0)
    {
        BaseUserData rec{};
        rec.dwUserID = id;
        rec.lScore = static_cast<LONG>(score);
        bool had = false, back = false;
        // Each id gets its own address, and small ids differ in the last byte only: user 1 has
        // 0x7f000002 and user 3 has 0x7f000004. The case about a refused address depends on this.
        return m_tables->Arrive(rec, rights, 0x7f000001 + id, had, back);
    }
    // The user must be present, as the result of Find is dereferenced. Checks for absence call
    // Find directly.
    Tables::User &U(std::uint32_t id) { return *m_tables->Find(id); }
    // What was announced since the last call.
    Lines Said()
    {
        Lines out;
        // The swap leaves the recorder empty. Tests also call Said and ignore the result, to throw
        // away the lines of the setup.
        out.swap(m_news.lines);
        return out;
    }
    // Users 1 and 2 at table 1, seats 1 and 2 (user 2 with `password`).
    void SeatOneAndTwo(const char *password = "")
    {
        // User 1 gives no password here: a lock comes from szTablePass in his own record when he
        // sits down first. User 2 then has to give the matching one.
        m_tables->ComeIn(U(1), 1, 1, "");
        m_tables->ComeIn(U(2), 1, 2, password);
    }
    // Users 1 and 2 at table 1, ready: the game runs (at a table locked
    // with `password`, when given).
    void StartGame(const char *password = "")
    {
        auto &t = *m_tables;
        // Must come before he sits, because sitting down at the empty table is what locks it. The
        // default empty password leaves the table open.
        std::strcpy(U(1).rec.szTablePass, password);
        SeatOneAndTwo(password);
        t.SetReady(U(1), true);
        t.SetReady(U(2), true);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(t.Playing(1));
        // Drops the seat, ready and start lines, so a test sees only what follows the start.
        Said();
    }

    // A scene of the case tables: `prepare` (when given), then user 1 sits
    // at table 1, seat 1.
    static std::function<void(TablesTest &)> UserOneSeated(std::function<void(TablesTest &)> prepare = {})
    {
        // Captures `prepare` by value, since the returned function is called long after the
        // parameter is gone. It runs before user 1 sits, so a password or minimum score is already
        // in the record at that moment.
        return [prepare](TablesTest &f) {
            if (prepare)
                prepare(f);
            f.m_tables->ComeIn(f.U(1), 1, 1, "");
        };
    }

    // Members are destroyed from the bottom up: the tables go first, while the store, settings and
    // recorder they were given still exist, and the store goes before its folder.
    halltest::TempFolder m_dir{"server"};
    Store m_store;
    GameSettings m_game;
    Recorder m_news;
    // Not reset by Make. Tests only add to it, so time also runs on from one case of a loop to the
    // next.
    Tables::Clock::time_point m_now{};
    std::unique_ptr<Tables> m_tables;
};

// User 3 makes the request in each case; users 1 and 2, and once user 4, only build the scene. The
// numbers after "refused" are the reason codes passed to SeatRefused.
TEST_F(TablesTest, ComingInSitsWatchesOrIsRefused)
{
    const struct Case {
        const char *name;
        std::function<void(GameSettings &)> settings;
        // Users 1..3 are here; this sets the scene before user 3 asks for table 1, seat `seat`.
        std::function<void(TablesTest &)> scene;
        // Seat 0 asks for any seat: a free one at a table that is not playing, or a player to
        // watch at a running one.
        int table, seat;
        const char *password;
        std::string said;
    } cases[] = {
        {"an empty seat", {}, {}, 1, 1, "", "u3 seat @1:1"},
        {"any free seat", {}, UserOneSeated(), 1, 0, "", "u3 seat @1:2"},
        {"no such table", {}, {}, 4, 1, "", "u3 refused 255"},
        {"no such seat", {}, {}, 1, 3, "", "u3 refused 255"},
        {"a taken seat of a table that does not play", {}, UserOneSeated(), 1, 1, "", "u3 refused 16"},
        {"a full table",
         {},
         [](TablesTest &f) {
             // Both seats are taken and no seat is named, which gives reason 1. Naming one taken
             // seat gives 16, as the case before shows.
             f.m_tables->ComeIn(f.U(1), 1, 1, "");
             f.m_tables->ComeIn(f.U(2), 1, 2, "");
         },
         1,
         0,
         "",
         "u3 refused 1"},
        {"watching a running game", {}, [](TablesTest &f) { f.StartGame(); }, 1, 2, "", "u3 seat @1:2 watching"},
        {"watching a running game, any seat",
         {},
         [](TablesTest &f) { f.StartGame(); },
         1,
         0,
         "",
         "u3 seat @1:1 watching"},
        {"sitting at a running game",
         [](GameSettings &g) {
             // Two of three seats are enough to start, so seat 3 stays empty while the game runs.
             // Asking for that empty seat is refused with 18; only a taken seat, or seat 0, makes
             // the user a watcher.
             g.seats = 3;
             g.startCount = 2;
         },
         [](TablesTest &f) { f.StartGame(); }, 1, 3, "", "u3 refused 18"},
        {"watchers full", [](GameSettings &g) { g.maxWatchers = 1; },
         [](TablesTest &f) {
             // User 4 fills the single watcher place. He has to come in after the start, because a
             // taken seat can be watched only while the game runs.
             f.Arrive(4);
             f.StartGame();
             f.m_tables->ComeIn(f.U(4), 1, 1, "");
         },
         1, 1, "", "u3 refused 20"},
        {"locked with another password",
         {},
         UserOneSeated([](TablesTest &f) { std::strcpy(f.U(1).rec.szTablePass, "key"); }),
         1,
         2,
         "wrong",
         "u3 refused 14"},
        {"locked with this password",
         {},
         UserOneSeated([](TablesTest &f) { std::strcpy(f.U(1).rec.szTablePass, "key"); }),
         1,
         2,
         "key",
         "u3 seat @1:2"},
        {"maintenance", [](GameSettings &g) { g.maintenance = true; }, {}, 1, 1, "", "u3 refused 21"},
        {"no right to play", {}, [](TablesTest &f) { f.U(3).rec.dwRights = GSR_WATCH; }, 1, 1, "", "u3 no right"},
        {"no right to watch",
         {},
         [](TablesTest &f) {
             // The rights are cut after the start, so the refusal can only come from the request
             // to watch.
             f.StartGame();
             f.U(3).rec.dwRights = GSR_PLAY;
         },
         1,
         1,
         "",
         "u3 no right"},
        {"watching a locked game without its password",
         {},
         [](TablesTest &f) { f.StartGame("key"); },
         1,
         1,
         "wrong",
         "u3 refused 14"},
        {"watching a locked game with its password",
         {},
         [](TablesTest &f) { f.StartGame("key"); },
         1,
         1,
         "key",
         "u3 seat @1:1 watching"},
        {"too few points", [](GameSettings &g) { g.minCoins = 5; }, {}, 1, 1, "", "u3 refused 17"},
        {"a negative score where no minimum is set",
         {},
         [](TablesTest &f) { f.U(3).rec.lScore = -50; },
         1,
         1,
         "",
         "u3 seat @1:1"},
        {"a negative score below a minimum of 0", [](GameSettings &g) { g.minCoins = 0; },
         [](TablesTest &f) { f.U(3).rec.lScore = -50; }, 1, 1, "", "u3 refused 17"},
        {"no coins where no minimum is set", [](GameSettings &g) { g.currency = 2; },
         [](TablesTest &f) { f.U(3).rec.lMoney = 0; }, 1, 1, "", "u3 seat @1:1"},
        {"too few coins",
         [](GameSettings &g) {
             // With this currency the minimum is measured in lMoney, and falling short gives
             // reason 15. The same minimum on the score gives 17.
             g.minCoins = 5;
             g.currency = 2;
         },
         {},
         1,
         1,
         "",
         "u3 refused 15"},
        {"the seated player's minimum score",
         {},
         UserOneSeated([](TablesTest &f) { f.U(1).rec.lMinScore = 100; }),
         1,
         2,
         "",
         "u3 refused 2"},
        {"my minimum score",
         {},
         UserOneSeated([](TablesTest &f) { f.U(3).rec.lMinScore = 100; }),
         1,
         2,
         "",
         "u3 refused 8"},
        {"the seated player refuses my address",
         {},
         [](TablesTest &f) {
             // The flag is set on the seated player's record, before he sits, so it is his wish
             // and not user 3's that causes the refusal.
             f.U(1).rec.bFlag = 0x04;  // same /24
             f.m_tables->ComeIn(f.U(1), 1, 1, "");
         },
         1,
         2,
         "",
         "u3 refused 7"},
        {"already there", {}, [](TablesTest &f) { f.m_tables->ComeIn(f.U(3), 1, 1, ""); }, 1, 1, "", "u3 refused 1"},
        {"moving while playing",
         {},
         [](TablesTest &f) {
             // User 3 is himself in the game at table 1. Table 2 is empty, so the refusal comes
             // from his own running game and not from the table he asks for.
             f.m_tables->ComeIn(f.U(3), 1, 1, "");
             f.m_tables->ComeIn(f.U(2), 1, 2, "");
             f.m_tables->SetReady(f.U(3), true);
             f.m_tables->SetReady(f.U(2), true);
         },
         2,
         1,
         "",
         "u3 refused 18"},
        {"a room that seats its players", [](GameSettings &g) { g.roomMode = 1; }, {}, 1, 1, "", "u3 refused 255"},
        {"a room that seats its players, with the rights to pick", [](GameSettings &g) { g.roomMode = 1; },
         [](TablesTest &f) { f.U(3).rec.dwRights |= GSR_ANY_SEAT_A | GSR_ANY_SEAT_B; }, 1, 1, "", "u3 seat @1:1"},
    };
    for (const auto &c : cases) {
        MakeCase(c.settings);
        for (std::uint32_t id = 1; id <= 3; ++id)
            Arrive(id);
        if (c.scene)
            c.scene(*this);
        // Clears the lines of the scene, so the last line below belongs to the request.
        Said();
        m_tables->ComeIn(U(3), c.table, c.seat, c.password);
        const Lines said = Said();
        // Stops here when nothing was said, because back() on an empty vector is undefined.
        ASSERT_FALSE(said.empty()) << c.name;
        EXPECT_EQ(said.back(), c.said) << c.name;
    }
}

TEST_F(TablesTest, ReadyPlayersStartAndTheEndCountsForEach)
{
    Make();
    Arrive(1);
    Arrive(2);
    SeatOneAndTwo();
    m_tables->SetReady(U(1), true);
    // The first ready changes only that player; nothing starts while the other is not ready.
    EXPECT_EQ(Said(), (Lines{"u1 seat @1:1", "u2 seat @1:2", "u1 state @1:1 ready"}));
    m_tables->SetReady(U(2), true);
    EXPECT_EQ(Said(),
              (Lines{"u2 state @1:2 ready", "u1 state @1:1 playing", "u2 state @1:2 playing", "t1 playing games 1"}));
    m_tables->SetReady(U(1), false);  // too late: the game runs
    EXPECT_EQ(Said(), Lines{});
    // One report does not end the game. The second agrees on seat 2, so user 2 gains 10 and user 1
    // loses 10.
    m_tables->ReportEnd(U(1), 2);
    m_tables->ReportEnd(U(2), 2);
    EXPECT_EQ(Said(), (Lines{"u1 data @1:1", "u1 state @1:1", "u2 data @1:2", "u2 state @1:2", "t1 games 1"}));
    EXPECT_EQ(U(1).rec.lScore, -10);
    EXPECT_EQ(U(2).rec.lScore, 10);
    EXPECT_EQ(U(2).rec.dwWin, 1u);
    EXPECT_EQ(U(1).rec.dwLoss, 1u);
    // The result is in the store as soon as the game ends, while both players are still seated.
    EXPECT_EQ(m_store.Load(2)->record.lScore, 10);
    EXPECT_EQ(m_store.Load(1)->record.dwLoss, 1u);
}

TEST_F(TablesTest, TheReportedWinnerIsASeatedPlayerOrNobody)
{
    // The table has seats 1 and 2, so 0, 3 and -1 name nobody. The game ends all the same and the
    // scores stay at 0.
    const struct Case {
        int winner;
        long score1, score2;
    } cases[] = {{1, 10, -10}, {2, -10, 10}, {0, 0, 0}, {3, 0, 0}, {-1, 0, 0}};
    for (const auto &c : cases) {
        Make(0);
        Arrive(1);
        Arrive(2);
        StartGame();
        m_tables->ReportEnd(U(1), c.winner);
        m_tables->ReportEnd(U(2), c.winner);
        EXPECT_FALSE(m_tables->Playing(1)) << c.winner;
        EXPECT_EQ(U(1).rec.lScore, c.score1) << c.winner;
        EXPECT_EQ(U(2).rec.lScore, c.score2) << c.winner;
    }
}

// One player's module cannot decide the others' scores: the result counts
// when every seated player's module reported the same one.
TEST_F(TablesTest, AResultCountsOnlyWhenEverySeatReportsIt)
{
    const struct Case {
        const char *name;
        // Played in order. A later report by the same user replaces his earlier one: 1 then 2 from
        // user 1, and 2 from user 2, agree on seat 2.
        std::vector<std::pair<std::uint32_t, int>> reports;  // user, winner seat
        bool moderatorEnds;                                  // a game master ends the game afterwards
        bool playing;
        long score1, score2;
        // Tells a draw from no result. When the game master ends the game it counts as played, so
        // this is 1; when the reports differ no record changes and it stays 0, without any "data"
        // line.
        DWORD games;  // of user 1
        Lines said;
    } cases[] = {
        {"both tell the same winner",
         {{1, 2}, {2, 2}},
         false,
         false,
         -10,
         10,
         1,
         {"u1 data @1:1", "u1 state @1:1", "u2 data @1:2", "u2 state @1:2", "t1 games 1"}},
        {"a lone claim", {{1, 1}}, false, true, 0, 0, 0, {}},
        {"a lone claim, repeated", {{1, 1}, {1, 1}}, false, true, 0, 0, 0, {}},
        {"a lone claim, then the game master ends the game",
         {{1, 1}},
         true,
         false,
         0,
         0,
         1,
         {"u1 claim t1 1 ignored", "u1 data @1:1", "u1 state @1:1", "u2 data @1:2", "u2 state @1:2", "t1 games 1"}},
        {"they differ: no result",
         {{1, 1}, {2, 2}},
         false,
         false,
         0,
         0,
         0,
         {"u1 claim t1 1 ignored", "u2 claim t1 2 ignored", "u1 state @1:1", "u2 state @1:2", "t1 games 1"}},
        {"a player corrects his report",
         {{1, 1}, {1, 2}, {2, 2}},
         false,
         false,
         -10,
         10,
         1,
         {"u1 data @1:1", "u1 state @1:1", "u2 data @1:2", "u2 state @1:2", "t1 games 1"}},
    };
    // Creates the accounts once; the Make(0) in the loop renews the tables and keeps the store.
    Make();
    for (const auto &c : cases) {
        Make(0);
        Arrive(1);
        Arrive(2);
        StartGame();
        // The store keeps its score from case to case while the arriving record starts at 0, so
        // only the difference can be checked. The first case takes user 1 from 0 to -10, and the
        // last one from -10 to -20. The stored score must therefore change by the result and not
        // be overwritten with the record's total.
        const long stored = m_store.Load(1)->record.lScore;
        for (const auto &[user, winner] : c.reports)
            m_tables->ReportEnd(U(user), winner);
        if (c.moderatorEnds)
            m_tables->EndGame(1);
        EXPECT_EQ(Said(), c.said) << c.name;
        EXPECT_EQ(m_tables->Playing(1), c.playing) << c.name;
        EXPECT_EQ(U(1).rec.lScore, c.score1) << c.name;
        EXPECT_EQ(U(2).rec.lScore, c.score2) << c.name;
        EXPECT_EQ(U(1).rec.dwGames, c.games) << c.name;
        EXPECT_EQ(m_store.Load(1)->record.lScore, stored + c.score1) << c.name;
    }
}

TEST_F(TablesTest, AWatcherCannotEndTheGame)
{
    Make();
    Arrive(1);
    Arrive(2);
    Arrive(3);
    StartGame();
    // As a watcher, user 3 has the same table and seat number as player 1. His report must still
    // not be taken for that player's.
    m_tables->ComeIn(U(3), 1, 1, "");
    Said();
    m_tables->ReportEnd(U(3), 1);
    EXPECT_TRUE(m_tables->Playing(1));
    EXPECT_EQ(Said(), Lines{});
}

TEST_F(TablesTest, LeavingARunningGameIsAnEscapeAndADrawForTheOthers)
{
    Make();
    Arrive(1);
    Arrive(2);
    StartGame();
    // The leaver pays the full 10 and gets an escape. The one who stays gets a draw with no
    // points, although his opponent gave up.
    m_tables->Leave(U(1));
    EXPECT_EQ(Said(), (Lines{"u1 seat", "u2 data @1:2", "u2 state @1:2", "t1 games 1"}));
    EXPECT_EQ(U(1).rec.lScore, -10);
    EXPECT_EQ(U(1).rec.dwEscape, 1u);
    EXPECT_EQ(U(2).rec.lScore, 0);
    EXPECT_EQ(U(2).rec.dwDraw, 1u);
    EXPECT_EQ(m_store.Load(1)->record.dwEscape, 1u);
}

TEST_F(TablesTest, TheFirstToSitLocksTheTableUntilItIsEmpty)
{
    Make();
    Arrive(1);
    Arrive(2);
    std::strcpy(U(1).rec.szTablePass, "key");
    m_tables->ComeIn(U(1), 1, 1, "");
    m_tables->ComeIn(U(2), 1, 2, "key");
    EXPECT_EQ(Said(), (Lines{"u1 seat @1:1", "t1 locked games 0", "u2 seat @1:2"}));
    // The lock outlives the player who brought it: user 2 is still seated, so no table line
    // appears. It goes when the last player leaves.
    m_tables->Leave(U(1));
    EXPECT_EQ(Said(), Lines{"u1 seat"});
    m_tables->Leave(U(2));
    EXPECT_EQ(Said(), (Lines{"u2 seat", "t1 games 0"}));
}

TEST_F(TablesTest, AQuickSeatTakesTheFullestTableWithRoom)
{
    const struct Case {
        const char *name;
        // 0 means no wish. A hinted table with room wins even when it is empty and another has a
        // player; a full one is passed over for the fullest table that still has a seat.
        int hint;
        std::vector<std::pair<int, int>> seated;  // user 1.. at (table, seat)
        std::string said;
    } cases[] = {
        {"all empty", 0, {}, "u9 seat @1:1"},
        {"one with a player", 0, {{2, 2}}, "u9 seat @2:1"},
        {"the hint", 3, {{2, 2}}, "u9 seat @3:1"},
        {"a full hint", 2, {{2, 1}, {2, 2}, {3, 1}}, "u9 seat @3:2"},
        {"all full", 0, {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}, "u9 refused 1"},
    };
    for (const auto &c : cases) {
        Make(0);
        std::uint32_t id = 1;
        for (const auto &[table, seat] : c.seated) {
            Arrive(id);
            m_tables->ComeIn(U(id++), table, seat, "");
        }
        // Id 9 stays clear of the users 1 to 6 that the fullest case seats.
        Arrive(9);
        Said();
        m_tables->AutoSit(U(9), c.hint);
        EXPECT_EQ(Said(), Lines{c.said}) << c.name;
    }
}

TEST_F(TablesTest, TheQueueSeatsPlayersInGroupsAtAnEmptyTable)
{
    // In this mode players do not pick seats but are placed from the queue. It has to be set
    // before Make builds the tables.
    m_game.roomMode = 1;
    m_game.startCount = 2;
    Make();
    for (std::uint32_t id = 1; id <= 3; ++id)
        Arrive(id);
    m_tables->Queue(U(1), true);
    EXPECT_EQ(Said(), Lines{"u1 queue 1 1"});
    // The second user completes the group of startCount, so both are placed at once and no queue
    // line is sent for him.
    m_tables->Queue(U(2), true);
    EXPECT_EQ(Said(), (Lines{"u1 placed @1:1", "u2 placed @1:2"}));
    m_tables->Queue(U(3), true);
    m_tables->Queue(U(3), true);  // once
    EXPECT_EQ(Said(), Lines{"u3 queue 1 1"});
    m_tables->Queue(U(3), false);
    EXPECT_EQ(Said(), Lines{"u3 queue 3 0"});
    m_tables->Queue(U(1), true);  // seated: not queued
    EXPECT_EQ(Said(), Lines{});
    // A game of the room ends: the table is cleared.
    m_tables->SetReady(U(1), true);
    m_tables->SetReady(U(2), true);
    Said();
    // Here the end also empties the table: after the results, each player gets a queue line and
    // then loses his seat. In the default mode the players stay seated.
    m_tables->ReportEnd(U(1), 1);
    m_tables->ReportEnd(U(2), 1);
    EXPECT_EQ(Said(), (Lines{"u1 data @1:1", "u1 state @1:1", "u2 data @1:2", "u2 state @1:2", "t1 games 1",
                             "u1 queue 5 0", "u1 seat", "u2 queue 5 0", "u2 seat"}));
}

TEST_F(TablesTest, AQueuedUserWaitsThePairTimeOutAtMost)
{
    m_game.roomMode = 1;
    Make();
    Arrive(1);
    m_tables->Queue(U(1), true);
    Said();
    m_now += std::chrono::seconds(29);
    m_tables->Tick();
    EXPECT_EQ(Said(), Lines{});
    // 29 + 1 reaches the 30 seconds exactly, which already counts as over. The user is first taken
    // out of the queue, state 3, and then told state 2.
    m_now += std::chrono::seconds(1);
    m_tables->Tick();
    EXPECT_EQ(Said(), (Lines{"u1 queue 3 0", "u1 queue 2 0"}));
    EXPECT_FALSE(U(1).queued);
}

TEST_F(TablesTest, ADroppedPlayerHoldsHisSeatForTheGraceWindow)
{
    const struct Case {
        const char *name;
        int returnAfter;  // s; -1 never
        Lines said;
    } cases[] = {
        {"back within", 59, {"u1 cut @1:1 dropped"}},
        {"back too late", 60, {"u1 cut @1:1 dropped", "u1 seat dropped", "u1 gone"}},
        {"never back", -1, {"u1 cut @1:1 dropped", "u1 seat dropped", "u1 gone"}},
    };
    for (const auto &c : cases) {
        Make(0);
        Arrive(1);
        Arrive(2);
        m_tables->ComeIn(U(1), 1, 1, "");
        Said();
        // False means the connection was lost without a goodbye, the only kind of drop that can
        // hold a seat.
        m_tables->Drop(U(1), false);
        EXPECT_TRUE(m_tables->Find(1)) << c.name;
        m_now += std::chrono::seconds(c.returnAfter < 0 ? 600 : c.returnAfter);
        // Moving m_now triggers nothing by itself; Tick is what compares the time and frees the
        // seat.
        m_tables->Tick();
        bool had = false, back = false;
        // In the late case Tick has already removed the user, so this block is skipped and the
        // expected lines prove the point. They also catch a user removed too early.
        if (c.returnAfter >= 0 && m_tables->Find(1)) {
            // The new record names no table, yet table 1 and seat 1 come back: the place is taken
            // from the held user. The return itself announces nothing.
            BaseUserData rec{};
            rec.dwUserID = 1;
            auto &u = m_tables->Arrive(rec, kPlayer, 0, had, back);
            EXPECT_TRUE(had && back) << c.name;
            EXPECT_EQ(u.rec.wTableID, 1) << c.name;
            EXPECT_EQ(u.rec.bStation, 1) << c.name;
            EXPECT_FALSE(u.rec.IsDropped()) << c.name;
            EXPECT_TRUE(u.online) << c.name;
        }
        EXPECT_EQ(Said(), c.said) << c.name;
    }
}

TEST_F(TablesTest, ADroppedPlayerHoldsUpTheStart)
{
    Make();
    Arrive(1);
    Arrive(2);
    SeatOneAndTwo();
    m_tables->SetReady(U(1), true);
    m_tables->Drop(U(1), false);
    // Both players are now marked ready, but user 1 is not connected, so the game must not start.
    m_tables->SetReady(U(2), true);
    EXPECT_FALSE(m_tables->Playing(1));
}

TEST_F(TablesTest, ADropWithoutASeatToHoldIsALeave)
{
    const struct Case {
        const char *name;
        std::function<void(GameSettings &)> settings;
        std::function<void(TablesTest &)> scene;
        bool leaving;  // the player said goodbye, or the server stops
        Lines said;
    } cases[] = {
        {"at no table", {}, {}, false, {"u1 gone"}},
        {"leaving", {}, [](TablesTest &f) { f.m_tables->ComeIn(f.U(1), 1, 1, ""); }, true, {"u1 seat", "u1 gone"}},
        {"watching",
         {},
         [](TablesTest &f) {
             // Users 3 and 2 play so that user 1 can only be a watcher at table 1. A watcher has
             // no seat of his own to hold, so he is gone at once.
             f.Arrive(3);
             f.m_tables->ComeIn(f.U(3), 1, 1, "");
             f.m_tables->ComeIn(f.U(2), 1, 2, "");
             f.m_tables->SetReady(f.U(3), true);
             f.m_tables->SetReady(f.U(2), true);
             f.m_tables->ComeIn(f.U(1), 1, 1, "");
         },
         false,
         {"u1 seat", "u1 gone"}},
        {"queued",
         [](GameSettings &g) { g.roomMode = 1; },
         [](TablesTest &f) { f.m_tables->Queue(f.U(1), true); },
         false,
         {"u1 queue 3 0", "u1 gone"}},
        {"no grace",
         [](GameSettings &g) { g.seatGrace = 0; },
         [](TablesTest &f) { f.m_tables->ComeIn(f.U(1), 1, 1, ""); },
         false,
         {"u1 seat", "u1 gone"}},
    };
    for (const auto &c : cases) {
        MakeCase(c.settings);
        Arrive(1);
        Arrive(2);
        if (c.scene)
            c.scene(*this);
        Said();
        m_tables->Drop(U(1), c.leaving);
        EXPECT_EQ(Said(), c.said) << c.name;
        // Checked without a Tick, since the user has to be gone as soon as Drop returns.
        EXPECT_FALSE(m_tables->Find(1)) << c.name;
    }
}

TEST_F(TablesTest, AModeratorEndsARunningGameInADraw)
{
    Make();
    Arrive(1);
    Arrive(2);
    // Table 1 exists but is idle, and table 7 is beyond the three tables. Both calls have to pass
    // without a word.
    m_tables->EndGame(1);  // nothing runs
    m_tables->EndGame(7);
    EXPECT_EQ(Said(), Lines{});
    StartGame();
    m_tables->EndGame(1);
    EXPECT_EQ(Said(), (Lines{"u1 data @1:1", "u1 state @1:1", "u2 data @1:2", "u2 state @1:2", "t1 games 1"}));
    EXPECT_EQ(U(1).rec.dwDraw, 1u);
    EXPECT_EQ(U(2).rec.dwDraw, 1u);
    EXPECT_EQ(m_store.Load(1)->record.dwDraw, 1u);
}

TEST_F(TablesTest, AKickedUserMayNotComeBackForTheBlock)
{
    Make();
    Arrive(1);
    // Kick returns the table the user was removed from, or 0 when he sat nowhere.
    EXPECT_EQ(m_tables->Kick(U(1)), 0);  // at no table
    EXPECT_EQ(Said(), Lines{});
    m_tables->ComeIn(U(1), 2, 1, "");
    Said();
    EXPECT_EQ(m_tables->Kick(U(1)), 2);
    EXPECT_EQ(Said(), (Lines{"u1 kicked t2 300", "u1 seat"}));
    m_now += std::chrono::seconds(299);
    m_tables->ComeIn(U(1), 2, 1, "");
    m_tables->ComeIn(U(1), 1, 1, "");  // other tables are open
    EXPECT_EQ(Said(), (Lines{"u1 refused 255", "u1 seat @1:1"}));
    m_now += std::chrono::seconds(1);
    // 299 + 1 reaches the 300 seconds, so table 2 is open again. He still sits at table 1, so the
    // move announces his leaving first and then the new seat.
    m_tables->ComeIn(U(1), 2, 1, "");
    EXPECT_EQ(Said(), (Lines{"u1 seat", "u1 seat @2:1"}));
}

// A mute and the block of a kick belong to the account: leaving the server
// and logging in again does not lift them.
TEST_F(TablesTest, AMuteAndAKickStayWithTheAccountAcrossReconnects)
{
    Make();
    // Drops the user as leaving, so no seat is held, and brings him back with a blank record.
    // Whatever is still in force afterwards must have been kept outside that record.
    auto again = [this] {
        m_tables->Drop(U(1), true);
        ASSERT_FALSE(m_tables->Find(1));
        Arrive(1);
    };
    Arrive(1);
    m_tables->Mute(U(1), true);
    again();
    EXPECT_EQ(U(1).rec.bMuted, 1);
    m_tables->Mute(U(1), false);
    again();
    EXPECT_EQ(U(1).rec.bMuted, 0);

    m_tables->ComeIn(U(1), 2, 1, "");
    m_tables->Kick(U(1));
    again();
    Said();
    m_now += std::chrono::seconds(299);
    // This Tick runs while one second of the block is left and must not clear it.
    m_tables->Tick();
    m_tables->ComeIn(U(1), 2, 1, "");
    EXPECT_EQ(Said(), Lines{"u1 refused 255"});
    m_now += std::chrono::seconds(1);
    m_tables->Tick();
    // One more new login after the block has run out. Its "gone" line is the first of the two
    // expected below.
    again();
    m_tables->ComeIn(U(1), 2, 1, "");
    EXPECT_EQ(Said(), (Lines{"u1 gone", "u1 seat @2:1"}));
}

TEST_F(TablesTest, AnInvitationAnswerGoesOnlyToTheWaitingInviter)
{
    const struct Case {
        const char *name;
        // A null function skips the invitation altogether, while an empty one invites and then
        // changes nothing.
        std::function<void(TablesTest &)> between;  // after user 1 invited user 2 to table 1 (no invitation: null)
        bool passedOn;
    } cases[] = {
        {"no invitation", {}, false},
        {"an invitation", [](TablesTest &) {}, true},
        {"answered twice", [](TablesTest &f) { EXPECT_TRUE(f.m_tables->AnswerInvite(f.U(2), 1)); }, false},
        {"the inviter changed tables", [](TablesTest &f) { f.m_tables->ComeIn(f.U(1), 2, 1, ""); }, false},
        {"the inviter left and came back",
         [](TablesTest &f) {
             // He is back at the same table and seat, yet the invitation is void: it belonged to
             // the stay he ended.
             f.m_tables->Drop(f.U(1), true);
             f.Arrive(1);
             f.m_tables->ComeIn(f.U(1), 1, 1, "");
         },
         false},
        {"another invited him", [](TablesTest &f) { f.m_tables->Invite(f.U(3), f.U(2)); }, true},
    };
    for (const auto &c : cases) {
        Make(0);
        for (std::uint32_t id = 1; id <= 3; ++id)
            Arrive(id);
        m_tables->ComeIn(U(1), 1, 1, "");
        // User 3 sits at another table, so his invitation in the last case is a second, separate
        // one. It must not displace the one from user 1.
        m_tables->ComeIn(U(3), 3, 1, "");
        if (c.between) {
            EXPECT_TRUE(m_tables->Invite(U(1), U(2))) << c.name;
            c.between(*this);
        }
        // The second argument is the id of the inviter. True means the answer was passed on, which
        // also uses the invitation up.
        EXPECT_EQ(m_tables->AnswerInvite(U(2), 1), c.passedOn) << c.name;
        EXPECT_FALSE(m_tables->AnswerInvite(U(3), 1)) << c.name;  // never invited
    }
}

}  // namespace
