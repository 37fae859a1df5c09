// Five in a row: turns, lines in the four directions, the full board, and the
// game data a receiver takes or ignores.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Board.h"

namespace {

using Moves = std::vector<std::pair<int, int>>;

// A running game after `moves`, played alternately from black.
GomokuBoard Played(const Moves &moves)
{
    // Built by real Place calls, so a list must follow the rules: black first, no cell twice, and
    // nothing after a winning stone, since a finished game refuses moves.
    GomokuBoard b;
    b.Start();
    int seat = GomokuBoard::BLACK;
    for (const auto &[x, y] : moves) {
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning a board can't do. A refused move fails the test, yet the rest of the list is
        // still played.
        EXPECT_TRUE(b.Place(seat, x, y)) << x << "," << y;
        // The seats are 1 (black) and 2 (white), so 3 - seat turns each into the other.
        seat = 3 - seat;
    }
    return b;
}

// The coordinates are not checked here, so the tests can also build moves off the board, such as
// (15, 0) or (255, 255).
std::vector<BYTE> Move(int x, int y)
{
    std::vector<BYTE> d(GomokuBoard::MOVE_BYTES);
    GomokuBoard::EncodeMove(x, y, d.data());
    return d;
}

// The board as bytes: byte 0 is the kind, byte 1 the running flag, and the cells start at byte 2.
// The tests also use it to compare two boards, by comparing their bytes.
std::vector<BYTE> Snapshot(const GomokuBoard &b)
{
    std::vector<BYTE> d(GomokuBoard::BOARD_BYTES);
    EXPECT_EQ(b.EncodeBoard(d.data()), GomokuBoard::BOARD_BYTES);
    return d;
}

TEST(GomokuBoard, BlackMovesFirstAndTheTurnsAlternate)
{
    GomokuBoard b;
    EXPECT_EQ(b.Turn(), 0);  // no game yet
    EXPECT_FALSE(b.Place(GomokuBoard::BLACK, 7, 7));
    b.Start();
    EXPECT_EQ(b.Turn(), GomokuBoard::BLACK);
    // White is refused on an empty cell because it is black's turn. Black then gets the same cell,
    // so a refused move leaves neither a stone nor a change of turn.
    EXPECT_FALSE(b.Place(GomokuBoard::WHITE, 7, 7));
    EXPECT_TRUE(b.Place(GomokuBoard::BLACK, 7, 7));
    EXPECT_EQ(b.At(7, 7), GomokuBoard::BLACK);
    EXPECT_EQ(b.Turn(), GomokuBoard::WHITE);
    EXPECT_FALSE(b.Place(GomokuBoard::BLACK, 8, 8));
    EXPECT_FALSE(b.Place(GomokuBoard::WHITE, 7, 7));  // taken
    EXPECT_TRUE(b.Place(GomokuBoard::WHITE, 8, 8));
    EXPECT_EQ(b.Turn(), GomokuBoard::BLACK);
    EXPECT_EQ(b.LastX(), 8);
    EXPECT_EQ(b.LastY(), 8);
}

// Black's five stones (the last one given last); white answers on cells
// apart from every line.
struct LineCase {
    const char *name;
    // Needs at least five entries: the loop below reads black[0] to black[4] without looking at
    // the size.
    Moves black;
    int winner;  // 0: four only, the game goes on
};

TEST(GomokuBoard, FiveInARowInEachDirectionWins)
{
    // "Closed in the middle" ends with the stone between two pairs, so a line must be counted to
    // both sides of the last stone. "Across the edge" guards against counting cells by index: on
    // 15 columns its stones are 3 * 15 + 12 = 57 up to 4 * 15 + 1 = 61, five consecutive numbers
    // but no line on the board.
    const std::vector<LineCase> cases = {
        {"across", {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}, GomokuBoard::BLACK},
        {"down", {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}, GomokuBoard::BLACK},
        {"diagonal down", {{10, 10}, {11, 11}, {12, 12}, {13, 13}, {14, 14}}, GomokuBoard::BLACK},
        {"diagonal up", {{0, 14}, {1, 13}, {2, 12}, {3, 11}, {4, 10}}, GomokuBoard::BLACK},
        {"closed in the middle", {{3, 7}, {4, 7}, {6, 7}, {7, 7}, {5, 7}}, GomokuBoard::BLACK},
        {"four and a gap", {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {8, 7}}, 0},
        {"bent", {{3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 8}}, 0},
        {"across the edge", {{12, 3}, {13, 3}, {14, 3}, {0, 4}, {1, 4}}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Moves white = {{9, 0}, {11, 0}, {9, 2}, {11, 2}};
        Moves moves;
        for (int i = 0; i < 5; ++i) {
            moves.push_back(c.black[i]);
            // White gets only four answers, so the ninth and last stone is black's fifth and
            // decides the result.
            if (i < 4)
                moves.push_back(white[i]);
        }
        const GomokuBoard b = Played(moves);
        EXPECT_EQ(b.Winner(), c.winner);
        EXPECT_EQ(b.IsRunning(), c.winner == 0);
        // A finished game has no turn (0). After nine stones without a five, white is next.
        EXPECT_EQ(b.Turn(), c.winner ? 0 : GomokuBoard::WHITE);
    }
}

TEST(GomokuBoard, SixInARowCountsAndWhiteWinsToo)
{
    // Black: 0, 1, 2, 4 and 5 of row 0, then 3 makes six.
    GomokuBoard six = Played(
        {{0, 0}, {0, 9}, {1, 0}, {1, 9}, {2, 0}, {2, 9}, {4, 0}, {3, 10}, {5, 0}, {5, 10}, {3, 0}});
    EXPECT_EQ(six.Winner(), GomokuBoard::BLACK);
    // White's five run down the diagonal from (0, 0) to (4, 4) while black's stones are scattered,
    // so the game ends with the tenth stone.
    GomokuBoard white = Played({{7, 7}, {0, 0}, {9, 3}, {1, 1}, {12, 2}, {2, 2}, {9, 12}, {3, 3}, {14, 0}, {4, 4}});
    EXPECT_EQ(white.Winner(), GomokuBoard::WHITE);
    // (8, 8) is empty and black would be next, so only the end of the game can refuse this move.
    EXPECT_FALSE(white.Place(GomokuBoard::BLACK, 8, 8));  // over
}

TEST(GomokuBoard, AFullBoardWithoutFiveIsADraw)
{
    // Colour of (x, y): pairs of columns alternating, and swapped every row,
    // so no row, column or diagonal holds five of one colour (113 black).
    auto colour = [](int x, int y) { return (x / 2 + y) % 2 == 0 ? GomokuBoard::BLACK : GomokuBoard::WHITE; };
    // The eight even rows hold 8 black and 7 white cells, the seven odd rows 7 and 8: black has 8
    // * 8 + 7 * 7 = 113, white 112. That fits a game in which black makes both the first and the
    // last move.
    Moves black, white;
    for (int y = 0; y < GomokuBoard::SIZE; ++y)
        for (int x = 0; x < GomokuBoard::SIZE; ++x)
            (colour(x, y) == GomokuBoard::BLACK ? black : white).push_back({x, y});
    // Must stop the test on failure: the loop indexes black by white's size, and the last move
    // takes the one black cell left over.
    ASSERT_EQ(black.size(), white.size() + 1);
    GomokuBoard b;
    b.Start();
    // The cells are filled in row order, not as in a real game. Each position on the way is part
    // of the final pattern, so no five can appear early.
    for (std::size_t i = 0; i < white.size(); ++i) {
        ASSERT_TRUE(b.Place(GomokuBoard::BLACK, black[i].first, black[i].second));
        ASSERT_TRUE(b.Place(GomokuBoard::WHITE, white[i].first, white[i].second));
        ASSERT_TRUE(b.IsRunning()) << i;
    }
    ASSERT_TRUE(b.Place(GomokuBoard::BLACK, black.back().first, black.back().second));
    EXPECT_TRUE(b.IsFull());
    EXPECT_TRUE(b.IsDraw());
    EXPECT_EQ(b.Winner(), 0);
    EXPECT_FALSE(b.IsRunning());
}

// Game data from a sender as each receiver takes it.
struct DataCase {
    const char *name;
    // 1 and 2 are the players' seats, 0 is a watcher; 3 stands for a number that is no seat of the
    // game.
    int sender;
    std::vector<BYTE> data;
    // Whether the receiver is a watcher. Moves are taken by players and watchers alike, a board
    // only by a watcher and only from seat 1.
    bool toWatcher;
    GomokuBoard::Applied applied;
};

TEST(GomokuBoard, ReceiversIgnoreGameDataThatBreaksTheRules)
{
    // Black on (7, 7), white to move.
    const GomokuBoard start = Played({{7, 7}});
    std::vector<BYTE> longMove = Move(3, 3);
    longMove.push_back(0);
    std::vector<BYTE> badKind = Move(3, 3);
    badKind[0] = 9;
    GomokuBoard other = Played({{7, 7}, {1, 1}, {2, 2}});  // the same game, later
    std::vector<BYTE> badCell = Snapshot(other);
    // A cell holds 0, 1 or 2, so 3 is no colour. The 2 skips the kind and the running flag.
    badCell[2 + 5] = 3;
    std::vector<BYTE> twoAhead = Snapshot(other);
    // Two more stones on empty cells give black 4 against white's 1. With alternate moves black is
    // never more than one ahead.
    twoAhead[2 + 6] = GomokuBoard::BLACK;
    twoAhead[2 + 7] = GomokuBoard::BLACK;
    std::vector<BYTE> badRunning = Snapshot(other);
    badRunning[1] = 2;
    std::vector<BYTE> shortBoard = Snapshot(other);
    shortBoard.pop_back();
    GomokuBoard five = Played({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}});
    std::vector<BYTE> runningFive = Snapshot(five);
    // Black's five ended this game, so a flag that says it still runs contradicts the cells.
    runningFive[1] = 1;

    const std::vector<DataCase> cases = {
        {"white's move", 2, Move(3, 3), false, GomokuBoard::MOVED},
        {"white's move seen by a watcher", 2, Move(3, 3), true, GomokuBoard::MOVED},
        {"out of turn", 1, Move(3, 3), false, GomokuBoard::IGNORED},
        {"from a watcher", 0, Move(3, 3), true, GomokuBoard::IGNORED},
        {"from no seat of the game", 3, Move(3, 3), false, GomokuBoard::IGNORED},
        {"on a taken cell", 2, Move(7, 7), false, GomokuBoard::IGNORED},
        {"off the board across", 2, Move(15, 0), false, GomokuBoard::IGNORED},
        {"off the board down", 2, Move(0, 200), false, GomokuBoard::IGNORED},
        {"too short", 2, {GomokuBoard::GD_MOVE, 3}, false, GomokuBoard::IGNORED},
        {"too long", 2, longMove, false, GomokuBoard::IGNORED},
        {"empty", 2, {}, false, GomokuBoard::IGNORED},
        {"unknown kind", 2, badKind, false, GomokuBoard::IGNORED},
        {"board to a watcher", 1, Snapshot(other), true, GomokuBoard::SNAPSHOT},
        {"board to a player", 1, Snapshot(other), false, GomokuBoard::IGNORED},
        {"board from seat 2", 2, Snapshot(other), true, GomokuBoard::IGNORED},
        {"board from a watcher", 0, Snapshot(other), true, GomokuBoard::IGNORED},
        {"board one byte short", 1, shortBoard, true, GomokuBoard::IGNORED},
        {"board with a third colour", 1, badCell, true, GomokuBoard::IGNORED},
        {"board with black two ahead", 1, twoAhead, true, GomokuBoard::IGNORED},
        {"board with a bad running flag", 1, badRunning, true, GomokuBoard::IGNORED},
        {"running board with a five", 1, runningFive, true, GomokuBoard::IGNORED},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that a move or board taken in one does not change the
        // next.
        GomokuBoard b = start;
        const std::vector<BYTE> before = Snapshot(b);
        EXPECT_EQ(b.Apply(c.sender, c.data.data(), static_cast<int>(c.data.size()), c.toWatcher), c.applied);
        // Ignored data must leave the board as it was, byte for byte.
        if (c.applied == GomokuBoard::IGNORED)
            EXPECT_EQ(Snapshot(b), before);
        else if (c.applied == GomokuBoard::MOVED)
            EXPECT_EQ(b.At(3, 3), GomokuBoard::WHITE);
        else
            EXPECT_EQ(Snapshot(b), Snapshot(other));
    }
}

// Broken data (what a receiver logs) is told from data of a good form that
// may still break a rule.
TEST(GomokuBoard, DataOfTheWrongSizeKindOrOffTheBoardIsNotWellFormed)
{
    std::vector<BYTE> longMove = Move(3, 3);
    longMove.push_back(0);
    std::vector<BYTE> longBoard = Snapshot(GomokuBoard());
    longBoard.push_back(0);
    // Good form depends on the bytes alone: size, kind and, for a move, coordinates from 0 to 14.
    // No board or sender is passed, so turns and taken cells play no part.
    const struct {
        const char *name;
        std::vector<BYTE> data;
        bool wellFormed;
    } cases[] = {
        {"a move", Move(3, 3), true},
        {"a move to the last cell", Move(14, 14), true},
        {"a move across the edge", Move(15, 0), false},
        {"a move below the edge", Move(0, 15), false},
        {"a move far off", Move(255, 255), false},
        {"a short move", {GomokuBoard::GD_MOVE, 3}, false},
        {"a long move", longMove, false},
        {"nothing", {}, false},
        {"an unknown kind", {9, 3, 3}, false},
        {"a board", Snapshot(GomokuBoard()), true},
        {"a long board", longBoard, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GomokuBoard::IsWellFormed(c.data.data(), static_cast<int>(c.data.size())), c.wellFormed);
    }
    // Null data is refused even when the length is not zero.
    EXPECT_FALSE(GomokuBoard::IsWellFormed(nullptr, 3));
}

TEST(GomokuBoard, AWatcherTakesTheBoardOfSeatOneAndPlaysOnFromIt)
{
    const GomokuBoard seat1 = Played({{7, 7}, {8, 8}, {7, 8}});
    GomokuBoard watcher;
    const std::vector<BYTE> data = Snapshot(seat1);
    ASSERT_EQ(watcher.Apply(1, data.data(), static_cast<int>(data.size()), true), GomokuBoard::SNAPSHOT);
    EXPECT_TRUE(watcher.IsRunning());
    // Two black stones against one white, so white is next, and seat 2's move below is played on
    // the received board.
    EXPECT_EQ(watcher.Turn(), GomokuBoard::WHITE);
    EXPECT_EQ(watcher.Stones(), 3);
    const std::vector<BYTE> move = Move(7, 9);
    EXPECT_EQ(watcher.Apply(2, move.data(), static_cast<int>(move.size()), true), GomokuBoard::MOVED);

    // A finished game's board shows its result.
    const GomokuBoard won = Played({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}, {4, 0}});
    const std::vector<BYTE> done = Snapshot(won);
    GomokuBoard late;
    ASSERT_EQ(late.Apply(1, done.data(), static_cast<int>(done.size()), true), GomokuBoard::SNAPSHOT);
    EXPECT_FALSE(late.IsRunning());
    EXPECT_EQ(late.Winner(), GomokuBoard::BLACK);
}

// The players' moves reach a watcher straight from the server, seat 1's
// snapshot by way of seat 1, so either may come first.
TEST(GomokuBoard, AWatchersBoardCatchesUpWithMovesAndSnapshotsInEitherOrder)
{
    const std::vector<BYTE> white88 = Move(8, 8), black78 = Move(7, 8);
    const std::vector<BYTE> before = Snapshot(Played({{7, 7}}));
    const std::vector<BYTE> after = Snapshot(Played({{7, 7}, {8, 8}}));
    // The receiver is a watcher in each call through this helper.
    const auto apply = [](GomokuBoard &b, int seat, const std::vector<BYTE> &d) {
        return b.Apply(seat, d.data(), static_cast<int>(d.size()), true);
    };

    // White's move, then the snapshot from before it: the move is played on it.
    GomokuBoard early;
    // IGNORED here means only that the move was not played now: there is no game yet, but the
    // watcher's board keeps the move for the snapshot that follows.
    EXPECT_EQ(apply(early, 2, white88), GomokuBoard::IGNORED);
    EXPECT_EQ(apply(early, 1, before), GomokuBoard::SNAPSHOT);
    EXPECT_EQ(Snapshot(early), after);
    // The same move in the snapshot too: it falls on a taken cell.
    GomokuBoard both;
    EXPECT_EQ(apply(both, 2, white88), GomokuBoard::IGNORED);
    EXPECT_EQ(apply(both, 1, after), GomokuBoard::SNAPSHOT);
    EXPECT_EQ(Snapshot(both), after);
    // The kept move did not upset the turn: with (7, 7) and (8, 8) down, black's next move is
    // taken as usual.
    EXPECT_EQ(apply(both, 1, black78), GomokuBoard::MOVED);

    // A snapshot older than the board: before the start, or without a move.
    GomokuBoard started;
    started.Start();
    const std::vector<BYTE> idle = Snapshot(GomokuBoard());
    // The idle board has no stones and is not running; taking it would stop the game that has just
    // begun.
    EXPECT_EQ(apply(started, 1, idle), GomokuBoard::IGNORED);
    EXPECT_TRUE(started.IsRunning());
    ASSERT_TRUE(started.Place(1, 7, 7));
    ASSERT_TRUE(started.Place(2, 8, 8));
    // The snapshot has one stone and the board two, so it is older and would take back white's
    // move. One with the same two stones is accepted below.
    EXPECT_EQ(apply(started, 1, before), GomokuBoard::IGNORED);
    EXPECT_EQ(Snapshot(started), after);
    EXPECT_EQ(apply(started, 1, after), GomokuBoard::SNAPSHOT);
    // A player keeps no early moves.
    GomokuBoard player;
    EXPECT_EQ(player.Apply(2, white88.data(), static_cast<int>(white88.size()), false), GomokuBoard::IGNORED);
    // Starting the game must not bring back the move refused before it.
    player.Start();
    EXPECT_EQ(player.Stones(), 0);
}

}  // namespace
