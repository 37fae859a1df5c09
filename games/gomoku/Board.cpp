/*
 * Keeps a five-in-a-row game and applies the game data that arrives for it. Moves pass through
 * Place, which checks turn and cell, then looks for a five or a full board. Snapshots are checked
 * on a separate board before they replace this one, so a refused one changes nothing. Moves that
 * reach a watcher before its snapshot wait in m_early and are replayed once it is taken.
 */
#include "Board.h"

#include <cstring>

void GomokuBoard::Clear()
{
    std::memset(m_cells, EMPTY, sizeof m_cells);
    m_nStones = 0;
    m_bRunning = false;
    m_nWinner = 0;
    m_bDraw = false;
    m_nLastX = m_nLastY = -1;
    // Start clears the board too, so it also discards the waiting early moves.
    m_nEarly = 0;
}

void GomokuBoard::Start()
{
    Clear();
    m_bRunning = true;
}

// Black moves first, so an even number of stones is black's turn.
int GomokuBoard::Turn() const { return m_bRunning ? (m_nStones % 2 == 0 ? BLACK : WHITE) : 0; }

int GomokuBoard::At(int x, int y) const { return OnBoard(x, y) ? m_cells[y * SIZE + x] : EMPTY; }

bool GomokuBoard::CanPlace(int seat, int x, int y) const
{
    // The running test matters: Turn() is 0 in a stopped game and would otherwise match a
    // watcher's seat 0.
    return m_bRunning && seat == Turn() && OnBoard(x, y) && m_cells[y * SIZE + x] == EMPTY;
}

bool GomokuBoard::Place(int seat, int x, int y)
{
    if (!CanPlace(seat, x, y))
        return false;
    m_cells[y * SIZE + x] = static_cast<BYTE>(seat);
    ++m_nStones;
    m_nLastX = x;
    m_nLastY = y;
    // Tested before the full board, so a last stone that completes a five wins instead of drawing.
    if (HasFive(x, y)) {
        m_nWinner = seat;
        m_bRunning = false;
    } else if (IsFull()) {
        m_bDraw = true;
        m_bRunning = false;
    }
    return true;
}

// At() is EMPTY off the board, so a run stops at the edge.
int GomokuBoard::RunThrough(int x, int y, int dx, int dy, int stone) const
{
    // Starts with the stone at (x, y) itself: for stones at x = 3 to 7 and a call at 5, the count
    // is 1 + 2 + 2 = 5.
    int n = 1;
    for (int i = x + dx, j = y + dy; At(i, j) == stone; i += dx, j += dy)
        ++n;
    for (int i = x - dx, j = y - dy; At(i, j) == stone; i -= dx, j -= dy)
        ++n;
    return n;
}

// Across, down and both diagonals; more than five counts as five.
bool GomokuBoard::HasFive(int x, int y) const
{
    const int stone = At(x, y);
    // Also keeps RunThrough from running for EMPTY, which would match off the board without end.
    if (stone == EMPTY)
        return false;
    // Four directions cover all eight, as RunThrough walks both ways.
    static const int kDirections[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
    for (const auto &d : kDirections)
        if (RunThrough(x, y, d[0], d[1], stone) >= LINE)
            return true;
    return false;
}

int GomokuBoard::EncodeMove(int x, int y, BYTE *out)
{
    out[0] = GD_MOVE;
    // Board coordinates are at most 14, so they fit a byte; out needs room for MOVE_BYTES.
    out[1] = static_cast<BYTE>(x);
    out[2] = static_cast<BYTE>(y);
    return MOVE_BYTES;
}

int GomokuBoard::EncodeBoard(BYTE *out) const
{
    out[0] = GD_BOARD;
    out[1] = m_bRunning ? 1 : 0;
    std::memcpy(out + 2, m_cells, CELLS);
    return BOARD_BYTES;
}

// A board that a game can reach: only stones of the two seats, black one
// ahead of white or level, and a running game without a five and with a
// free cell. The last stone is not part of a snapshot.
bool GomokuBoard::TakeSnapshot(const BYTE *data)
{
    if (data[1] > 1)
        return false;
    const bool running = data[1] == 1;
    const BYTE *cells = data + 2;
    int black = 0, white = 0;
    for (int i = 0; i < CELLS; ++i) {
        if (cells[i] == BLACK)
            ++black;
        else if (cells[i] == WHITE)
            ++white;
        else if (cells[i] != EMPTY)
            return false;
    }
    // Black moves first, so 5 black and 4 white can occur, but 4 black and 5 white cannot.
    if (black != white && black != white + 1)
        return false;
    GomokuBoard taken;
    std::memcpy(taken.m_cells, cells, CELLS);
    taken.m_nStones = black + white;
    // The snapshot does not name the last stone, so a five is looked for from all cells: index 33
    // is x = 3, y = 2.
    for (int i = 0; i < CELLS && !taken.m_nWinner; ++i)
        if (taken.HasFive(i % SIZE, i / SIZE))
            taken.m_nWinner = cells[i];
    if (running && (taken.m_nWinner || taken.IsFull()))
        return false;
    if (m_bRunning) {
        if (!running)
            return false;
        for (int i = 0; i < CELLS; ++i)
            if (m_cells[i] != EMPTY && m_cells[i] != cells[i])
                return false;
    }
    taken.m_bRunning = running;
    // A game stopped early has neither winner nor draw.
    taken.m_bDraw = !running && !taken.m_nWinner && taken.IsFull();
    // Saved first, because the assignment below overwrites the early moves and their count.
    const int early = m_nEarly;
    EarlyMove moves[MAX_EARLY];
    std::memcpy(moves, m_early, sizeof moves);
    *this = taken;
    // Replayed in order of arrival: if the snapshot holds 6 stones and moves 5 to 7 are waiting, 5
    // and 6 are refused and 7 is placed for black.
    for (int i = 0; i < early; ++i)
        Place(moves[i].seat, moves[i].x, moves[i].y);
    return true;
}

bool GomokuBoard::IsWellFormed(const void *data, int size)
{
    const BYTE *bytes = static_cast<const BYTE *>(data);
    if (!bytes || size < 1)
        return false;
    // OnBoard is tested here, but turn and free cell are left to Apply.
    if (bytes[0] == GD_MOVE)
        return size == MOVE_BYTES && OnBoard(bytes[1], bytes[2]);
    return bytes[0] == GD_BOARD && size == BOARD_BYTES;
}

GomokuBoard::Applied GomokuBoard::Apply(int senderSeat, const void *data, int size, bool toWatcher)
{
    const BYTE *bytes = static_cast<const BYTE *>(data);
    if (!bytes || size < 1)
        return IGNORED;
    if (bytes[0] == GD_MOVE && size == MOVE_BYTES) {
        if (Place(senderSeat, bytes[1], bytes[2]))
            return MOVED;
        // Kept only while the watcher's board runs no game, up to MAX_EARLY; the result is still
        // IGNORED, as the board has not changed.
        if (toWatcher && !m_bRunning && (senderSeat == BLACK || senderSeat == WHITE) && OnBoard(bytes[1], bytes[2]) &&
            m_nEarly < MAX_EARLY)
            m_early[m_nEarly++] = EarlyMove{static_cast<BYTE>(senderSeat), bytes[1], bytes[2]};
        return IGNORED;
    }
    if (bytes[0] == GD_BOARD && size == BOARD_BYTES && senderSeat == BLACK && toWatcher)
        return TakeSnapshot(bytes) ? SNAPSHOT : IGNORED;
    return IGNORED;
}
