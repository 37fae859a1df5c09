#!/usr/bin/env python3
"""Draws the pictures of the demo's hall pack (data/hallpack/): the same
skin pictures the default skin has, in the green look of the newer pack, at
the default skin's sizes. Standard library only (the PNG writer of
treeicons.py); the output is kept in the repository, so this runs only when
a picture changes.

    pictures.py REPOSITORY
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
from treeicons import png  # noqa: E402

TOP = (214, 240, 214)
BOTTOM = (120, 186, 120)
EDGE = (46, 110, 52)


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def panel(w, h, edge=1):
    """A framed panel: a vertical gradient inside a dark edge."""
    rows = []
    for y in range(h):
        inner = mix(TOP, BOTTOM, y / max(1, h - 1))
        row = []
        for x in range(w):
            on_edge = x < edge or y < edge or x >= w - edge or y >= h - edge
            row.append((EDGE if on_edge else inner) + (255,))
        rows.append(row)
    return rows


def bar(w, h):
    """A narrow bar shaded from its left edge to its right."""
    return [[mix(BOTTOM, TOP, x / max(1, w - 1)) + (255,) for x in range(w)] for _ in range(h)]


PICTURES = {
    'Hall1/login/NormalTab.orq': lambda: panel(260, 96),
    'Hall1/main/treeright.orq': lambda: bar(8, 40),
}


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else '.'
    for rel, draw in PICTURES.items():
        path = os.path.join(root, 'data', 'hallpack', rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as out:
            out.write(png(draw()))


if __name__ == '__main__':
    main()
