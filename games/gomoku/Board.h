// The rules of five in a row on a 15 x 15 board, and the game data the
// players' play windows exchange: no window, no socket, so every rule is
// checked here alone.
//
// Stones are the seats that placed them: 1 black (moves first), 2 white.
// A game runs from Start until a line of five or more of one colour, or a
// full board (a draw). Game data is one kind byte and its payload:
//
//   move      3 bytes   GD_MOVE, x, y
//   snapshot  227 bytes GD_BOARD, running (0 or 1), the 225 cells row by row
//
// A move comes from the seat whose turn it is; the snapshot is what seat 1
// sends to a watcher who comes to the table, and only watchers take it.
#pragma once

#include "win32/WinTypes.h"

class GomokuBoard {
public:
    static constexpr int SIZE = 15, CELLS = SIZE * SIZE, LINE = 5;
    static constexpr int EMPTY = 0, BLACK = 1, WHITE = 2;
    static constexpr BYTE GD_MOVE = 1, GD_BOARD = 2;
    static constexpr int MOVE_BYTES = 3, BOARD_BYTES = 2 + CELLS;

    GomokuBoard() { Clear(); }

    // An empty board, no game running.
    void Clear();
    // An empty board and a new game: black to move.
    void Start();
    // The game ends without a result of the board (the server ended it).
    void Stop() { m_bRunning = false; }

    bool IsRunning() const { return m_bRunning; }
    // The seat to move (1 or 2); 0 while no game runs.
    int Turn() const;
    // The seat of the five in a row of the last game, 0 for none or a draw.
    int Winner() const { return m_nWinner; }
    // The last game ended with a full board and no five.
    bool IsDraw() const { return m_bDraw; }
    bool IsFull() const { return m_nStones == CELLS; }
    int Stones() const { return m_nStones; }
    // EMPTY, BLACK or WHITE; EMPTY off the board.
    int At(int x, int y) const;
    // The cell of the last stone; -1, -1 when none.
    int LastX() const { return m_nLastX; }
    int LastY() const { return m_nLastY; }

    static bool OnBoard(int x, int y) { return x >= 0 && x < SIZE && y >= 0 && y < SIZE; }
    // `seat` may place a stone on (x, y) now.
    bool CanPlace(int seat, int x, int y) const;
    // Places the stone when CanPlace; a five or a full board ends the game.
    // False (nothing changed) otherwise.
    bool Place(int seat, int x, int y);

    // The game data of a move; its size.
    static int EncodeMove(int x, int y, BYTE *out);
    // The snapshot of this board for a watcher; its size (BOARD_BYTES).
    int EncodeBoard(BYTE *out) const;

    // Game data of a form this game sends: a move of its size onto the
    // board, or a snapshot of its size. Anything else is broken data (its
    // receiver logs it); well-formed data may still break a rule.
    static bool IsWellFormed(const void *data, int size);

    enum Applied { IGNORED, MOVED, SNAPSHOT };
    // Game data from `senderSeat` (0: a watcher) as one receiver takes it;
    // `toWatcher`: the receiver watches. Anything that breaks a rule (wrong
    // size or kind, off the board, a taken cell, out of turn, a watcher's
    // move, a snapshot not from seat 1, not to a watcher, or of an impossible
    // board) is IGNORED and leaves the board as it was.
    //
    // A watcher's board may lag behind seat 1's snapshot: the players' moves
    // reach the watcher straight from the server, the snapshot by way of
    // seat 1. So a watcher keeps the moves that came while its board runs no
    // game and plays them on the snapshot when it comes (those already in it
    // fall on taken cells); and while its board runs a game, it takes only a
    // snapshot of a running game that holds every stone it has (an older
    // one, sent before the start or a move, is IGNORED).
    Applied Apply(int senderSeat, const void *data, int size, bool toWatcher);

private:
    // The length of the run of `stone` through (x, y) along (dx, dy).
    int RunThrough(int x, int y, int dx, int dy, int stone) const;
    bool HasFive(int x, int y) const;
    bool TakeSnapshot(const BYTE *data);

    enum { MAX_EARLY = 16 };
    struct EarlyMove {
        BYTE seat, x, y;
    };

    BYTE m_cells[CELLS];
    int m_nStones;
    bool m_bRunning;
    int m_nWinner;
    bool m_bDraw;
    int m_nLastX, m_nLastY;
    EarlyMove m_early[MAX_EARLY];  // a watcher's moves before the snapshot
    int m_nEarly;
};
