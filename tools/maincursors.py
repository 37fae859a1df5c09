#!/usr/bin/env python3
"""Draws the classic hall's two cursors of the main window's library
resources: the hand over its buttons and tabs (hand.cur) and the arrow
elsewhere (arrow.cur), 32 x 32 with 32-bit colour. Standard library only;
the output is kept in the repository, so this runs only when a cursor
changes.

    maincursors.py REPOSITORY
"""

import os
import struct
import sys

SIZE = 32

# Outlines in pixel units, clockwise from the hot spot.
ARROW = [(1, 1), (1, 22), (6, 17), (10, 26), (13, 25), (9, 16), (16, 16)]
HAND = [(10, 1), (13, 1), (14, 3), (14, 10), (17, 10), (20, 11), (23, 12), (25, 14), (25, 23),
        (22, 29), (12, 29), (6, 22), (3, 16), (4, 14), (7, 15), (9, 18), (9, 3)]


def inside(poly, x, y):
    hit = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            hit = not hit
        j = i
    return hit


def near_edge(poly, x, y):
    return any(inside(poly, x + dx, y + dy) != inside(poly, x, y)
               for dx, dy in ((0.9, 0), (-0.9, 0), (0, 0.9), (0, -0.9)))


def draw(poly, fill):
    """Rows of (b, g, r, a), top row first: a black outline around `fill`."""
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            cx, cy = x + 0.5, y + 0.5
            if inside(poly, cx, cy):
                row.append((0, 0, 0, 255) if near_edge(poly, cx, cy) else fill + (255,))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def cursor_file(rows, hotspot):
    pixels = b"".join(bytes(p) for row in reversed(rows) for p in row)
    mask = b""
    for row in reversed(rows):
        bits = 0
        for x, p in enumerate(row):
            if p[3] == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + pixels + mask
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, hotspot[0], hotspot[1], len(image), 6 + 16)
    return directory + entry + image


def main():
    out = os.path.join(sys.argv[1] if len(sys.argv) > 1 else ".", "Pellbrook3_YW", "res", "main")
    os.makedirs(out, exist_ok=True)
    white = (255, 255, 255)
    with open(os.path.join(out, "arrow.cur"), "wb") as f:
        f.write(cursor_file(draw(ARROW, white), (1, 1)))
    with open(os.path.join(out, "hand.cur"), "wb") as f:
        f.write(cursor_file(draw(HAND, white), (11, 1)))


if __name__ == "__main__":
    main()
