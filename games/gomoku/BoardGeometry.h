// Where the play window draws the board: a status line on top, the two
// seats' band at the bottom, the 15 x 15 points centred in between, one
// cell apart. Window coordinates.
#pragma once

#include <algorithm>
#include <cmath>

#include "Board.h"

struct GomokuGeometry {
    static constexpr int STATUS_HEIGHT = 24;
    static constexpr int SEATS_HEIGHT = 48;

    int width, height;  // the window's client size

    int Cell() const { return std::max(8, std::min(width, BoardHeight()) / (GomokuBoard::SIZE + 1)); }
    int Span() const { return Cell() * (GomokuBoard::SIZE - 1); }
    int Left() const { return (width - Span()) / 2; }
    int Top() const { return STATUS_HEIGHT + (BoardHeight() - Span()) / 2; }
    // The top of the seats' band.
    int SeatsTop() const { return height - SEATS_HEIGHT; }
    // The point of cell (x, y).
    int PointX(int x) const { return Left() + x * Cell(); }
    int PointY(int y) const { return Top() + y * Cell(); }
    // The cell nearest to a window point (maybe off the board).
    int CellX(int px) const { return static_cast<int>(std::lround(static_cast<double>(px - Left()) / Cell())); }
    int CellY(int py) const { return static_cast<int>(std::lround(static_cast<double>(py - Top()) / Cell())); }
    int BoardHeight() const { return height - STATUS_HEIGHT - SEATS_HEIGHT; }
};
