#!/usr/bin/env python3
"""Draws the 16 x 16 icons of the classic user list (the library's icon
resources 19020 to 19271 it loads, PNG), with the canvas of treeicons.py.
The output is kept in the repository, so this runs only when a picture
changes.

    userlisticons.py REPOSITORY
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from treeicons import Canvas, png  # noqa: E402

OUTLINE = (40, 40, 48)


def person(body):
    c = Canvas(16)
    c.ellipse(8, 5, 3.2, 3.2, OUTLINE)
    c.ellipse(8, 5, 2.5, 2.5, (250, 214, 170))
    c.ellipse(8, 14.5, 6, 5, OUTLINE)
    c.ellipse(8, 14.5, 5.2, 4.3, body)
    return c


def idle():  # 19021: at no table
    return person((150, 150, 160))


def playing():  # 19022: playing, a person with a green mark
    c = person((60, 150, 230))
    c.ellipse(12.5, 3.5, 3, 3, (30, 170, 60))
    return c


def dropped():  # 19028: dropped, a grey person crossed out
    c = person((110, 110, 110))
    c.line(2, 2, 14, 14, 1.6, (210, 30, 30))
    return c


def seated():  # 19031: at a table, not playing
    return person((230, 170, 40))


def ready():  # 19030: ready, a person with a tick
    c = person((230, 170, 40))
    c.line(10, 4, 12, 6.5, 1.4, (30, 170, 60))
    c.line(12, 6.5, 15.5, 1.5, 1.4, (30, 170, 60))
    return c


def watching():  # 19029: watching, an eye
    c = Canvas(16)
    c.ellipse(8, 8, 7, 4.2, OUTLINE)
    c.ellipse(8, 8, 6.2, 3.4, (250, 250, 250))
    c.ellipse(8, 8, 2.6, 2.6, (60, 110, 200))
    c.ellipse(8, 8, 1.1, 1.1, OUTLINE)
    return c


def hidden():  # 19020: a shaded person
    return person((70, 70, 90))


def friend():  # 19217: a friend, a heart
    c = Canvas(16)
    c.ellipse(5.2, 6, 3.6, 3.6, (220, 40, 70))
    c.ellipse(10.8, 6, 3.6, 3.6, (220, 40, 70))
    c.polygon([(1.8, 7.2), (14.2, 7.2), (8, 14.5)], (220, 40, 70))
    return c


def master():  # 19256: a game master, a shield
    c = Canvas(16)
    c.polygon([(2, 2), (14, 2), (14, 8), (8, 15), (2, 8)], OUTLINE)
    c.polygon([(3, 3), (13, 3), (13, 7.6), (8, 13.6), (3, 7.6)], (200, 40, 40))
    return c


def unwelcome():  # 19271: a blacklisted user, a no-entry sign
    c = Canvas(16)
    c.ellipse(8, 8, 7, 7, (190, 30, 30))
    c.rect(3.5, 6.8, 12.5, 9.2, (255, 255, 255))
    return c


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else '.'
    res = os.path.join(repo, 'Pellbrook3_YW', 'res', 'userlist')
    files = {
        'idle.png': idle(),
        'playing.png': playing(),
        'dropped.png': dropped(),
        'seated.png': seated(),
        'ready.png': ready(),
        'watching.png': watching(),
        'hidden.png': hidden(),
        'friend.png': friend(),
        'master.png': master(),
        'unwelcome.png': unwelcome(),
    }
    os.makedirs(res, exist_ok=True)
    for name, canvas in files.items():
        with open(os.path.join(res, name), 'wb') as f:
            f.write(png(canvas.pixels()))


if __name__ == '__main__':
    main()
