#!/usr/bin/env python3
"""Draws the small pictures of the classic hall's trees and of the two demo
games: the 16 x 16 tree icons of the library's resources (PNG), each demo
game's tree icon (a one-picture .ico) and its busy picture playing.orq (PNG
on the colour key magenta), and the tree icon of the five-in-a-row sample
(its table pictures come from the skin generator at build time). Standard library only; the output is kept in
the repository, so this runs only when a picture changes.

    treeicons.py REPOSITORY
"""

import math
import os
import struct
import sys
import zlib

SCALE = 4  # drawn 4 x 4 per pixel, then averaged: smooth edges


class Canvas:
    def __init__(self, size, background=(0, 0, 0, 0)):
        self.size = size
        self.n = size * SCALE
        self.px = [list(background) for _ in range(self.n * self.n)]

    def fill(self, inside, colour):
        """Paints every sub-pixel whose centre (in pixel units) `inside` accepts."""
        r, g, b = colour[:3]
        a = colour[3] if len(colour) > 3 else 255
        for y in range(self.n):
            fy = (y + 0.5) / SCALE
            for x in range(self.n):
                fx = (x + 0.5) / SCALE
                if inside(fx, fy):
                    p = self.px[y * self.n + x]
                    k = a / 255.0
                    p[0] = round(p[0] * (1 - k) + r * k) if p[3] else r
                    p[1] = round(p[1] * (1 - k) + g * k) if p[3] else g
                    p[2] = round(p[2] * (1 - k) + b * k) if p[3] else b
                    p[3] = max(p[3], a)

    def rect(self, x0, y0, x1, y1, colour):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, colour)

    def ellipse(self, cx, cy, rx, ry, colour):
        self.fill(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0, colour)

    def ring(self, cx, cy, r0, r1, colour):
        self.fill(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            hit = False
            j = len(points) - 1
            for i, (xi, yi) in enumerate(points):
                xj, yj = points[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.fill(inside, colour)

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
            px, py = x0 + t * dx, y0 + t * dy
            return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
        self.fill(inside, colour)

    def pixels(self, key=None):
        """RGBA rows of the final picture; with `key`, pixels less than half
        covered become the key colour and the others opaque."""
        rows = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                acc = [0, 0, 0, 0]
                for sy in range(SCALE):
                    for sx in range(SCALE):
                        p = self.px[(y * SCALE + sy) * self.n + x * SCALE + sx]
                        acc[0] += p[0] * p[3]
                        acc[1] += p[1] * p[3]
                        acc[2] += p[2] * p[3]
                        acc[3] += p[3]
                if acc[3]:
                    c = [round(acc[i] / acc[3]) for i in range(3)]
                else:
                    c = [0, 0, 0]
                alpha = round(acc[3] / (SCALE * SCALE))
                if key is not None:
                    c, alpha = (list(key), 255) if alpha < 128 else (c, 255)
                row.append((c[0], c[1], c[2], alpha))
            rows.append(row)
        return rows


def png(rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(v for p in row for v in p) for row in rows)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def ico(rows):
    """An icon file of one picture, stored as PNG."""
    data = png(rows)
    w, h = len(rows[0]), len(rows)
    return struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', w, h, 0, 0, 1, 32, len(data), 22) + data


# ---- the pictures ---------------------------------------------------------------

OUTLINE = (60, 60, 70)


def root():  # 19219: the hall, a small house
    c = Canvas(16)
    c.rect(3, 7, 13, 15, (236, 214, 170))
    c.polygon([(1, 8), (8, 1.5), (15, 8)], (200, 50, 40))
    c.rect(6.5, 10, 9.5, 15, (120, 72, 36))
    c.rect(3, 14.2, 13, 15, (150, 110, 70))
    return c


def folder():  # 19253: a folder
    c = Canvas(16)
    c.polygon([(1, 3), (6, 3), (7.5, 5), (15, 5), (15, 14), (1, 14)], (190, 140, 30))
    c.rect(1.8, 6.5, 14.2, 13.2, (250, 205, 80))
    return c


def not_installed():  # 19035: a grey box with an arrow to fetch it
    c = Canvas(16)
    c.rect(2, 5, 14, 15, (150, 150, 155))
    c.rect(3, 6, 13, 14, (215, 215, 220))
    c.rect(7, 1, 9, 8, (40, 110, 210))
    c.polygon([(4.5, 7), (11.5, 7), (8, 11.5)], (40, 110, 210))
    return c


def service():  # 19036: a page
    c = Canvas(16)
    c.polygon([(3, 1), (10, 1), (13, 4), (13, 15), (3, 15)], (110, 120, 140))
    c.polygon([(4, 2), (9.5, 2), (12, 4.5), (12, 14), (4, 14)], (255, 255, 255))
    c.polygon([(9.5, 2), (12, 4.5), (9.5, 4.5)], (180, 190, 205))
    for y in (6, 8, 10, 12):
        c.rect(5, y, 11, y + 1, (70, 130, 200))
    return c


def server():  # 19220: a game table with four seats
    c = Canvas(16)
    for cx, cy in ((8, 2.2), (8, 13.8), (2.2, 8), (13.8, 8)):
        c.ellipse(cx, cy, 2, 2, (150, 90, 40))
    c.ellipse(8, 8, 5.2, 5.2, (30, 120, 50))
    c.ellipse(8, 8, 4.2, 4.2, (70, 175, 80))
    return c


def casino():  # 19004: a gold coin
    c = Canvas(16)
    c.ellipse(8, 8, 7, 7, (180, 120, 20))
    c.ellipse(8, 8, 6, 6, (245, 200, 60))
    c.ring(8, 8, 3.6, 4.4, (200, 140, 30))
    c.ellipse(7, 7, 1.3, 1.3, (255, 240, 170))
    return c


def offline_game():  # 19003: a die
    c = Canvas(16)
    c.polygon([(3, 2), (13, 2), (14, 3), (14, 13), (13, 14), (3, 14), (2, 13), (2, 3)], OUTLINE)
    c.rect(3, 3, 13, 13, (255, 255, 255))
    for cx, cy in ((5.5, 5.5), (8, 8), (10.5, 10.5)):
        c.ellipse(cx, cy, 1.6, 1.6, (190, 20, 20))
    return c


def offline_other():  # 19005: a star
    c = Canvas(16)
    pts = []
    for i in range(10):
        r = 7 if i % 2 == 0 else 3
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((8 + r * math.cos(a), 8.5 + r * math.sin(a)))
    c.polygon(pts, (130, 70, 190))
    return c


def chess():  # the Chinese chess demo game: a piece
    c = Canvas(16)
    c.ellipse(8, 8, 7.2, 7.2, (150, 100, 50))
    c.ellipse(8, 8, 6.4, 6.4, (240, 215, 160))
    c.ring(8, 8, 4.5, 5.7, (190, 20, 20))
    c.rect(5, 7, 11, 9, (190, 20, 20))
    c.rect(7, 5, 9, 11, (190, 20, 20))
    return c


def ddz():  # the card demo game: two cards
    c = Canvas(16)
    c.polygon([(1, 4), (7, 1.5), (10, 12), (4, 14.5)], OUTLINE)
    c.polygon([(1.8, 4.5), (6.6, 2.5), (9.2, 11.5), (4.4, 13.5)], (255, 255, 255))
    c.rect(6, 2, 15, 15, OUTLINE)
    c.rect(6.8, 2.8, 14.2, 14.2, (255, 255, 255))
    c.ellipse(9.3, 7.3, 1.6, 1.6, (210, 30, 40))
    c.ellipse(11.7, 7.3, 1.6, 1.6, (210, 30, 40))
    c.polygon([(7.8, 7.9), (13.2, 7.9), (10.5, 11.8)], (210, 30, 40))
    return c


def gomoku():  # the five-in-a-row demo game: a black and a white stone on a board
    c = Canvas(16)
    c.rect(0.5, 0.5, 15.5, 15.5, (200, 150, 80))
    c.rect(1.2, 1.2, 14.8, 14.8, (236, 196, 120))
    for v in (4, 8, 12):
        c.rect(1.2, v - 0.4, 14.8, v + 0.4, (140, 95, 45))
        c.rect(v - 0.4, 1.2, v + 0.4, 14.8, (140, 95, 45))
    c.ellipse(5.6, 5.6, 3.6, 3.6, (20, 20, 25))
    c.ellipse(10.4, 10.4, 3.8, 3.8, OUTLINE)
    c.ellipse(10.4, 10.4, 3.1, 3.1, (250, 250, 245))
    return c


def playing(colour):  # a game's busy picture: a round "in play" mark
    c = Canvas(24, (255, 0, 255, 255))
    c.ellipse(12, 12, 10.5, 10.5, (255, 255, 255))
    c.ellipse(12, 12, 9, 9, colour)
    c.polygon([(9, 6.5), (18, 12), (9, 17.5)], (255, 255, 255))
    return c


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else '.'
    res = os.path.join(repo, 'Pellbrook3_YW', 'res', 'tree')
    data = os.path.join(repo, 'data')
    files = {
        os.path.join(res, 'root.png'): png(root().pixels()),
        os.path.join(res, 'folder.png'): png(folder().pixels()),
        os.path.join(res, 'notinstalled.png'): png(not_installed().pixels()),
        os.path.join(res, 'service.png'): png(service().pixels()),
        os.path.join(res, 'server.png'): png(server().pixels()),
        os.path.join(res, 'casino.png'): png(casino().pixels()),
        os.path.join(res, 'offlinegame.png'): png(offline_game().pixels()),
        os.path.join(res, 'offlineother.png'): png(offline_other().pixels()),
        os.path.join(data, 'chess', 'chess.ico'): ico(chess().pixels()),
        os.path.join(data, 'chess', 'playing.orq'): png(playing((200, 40, 40)).pixels((255, 0, 255))),
        os.path.join(data, 'ddz', 'ddz.ico'): ico(ddz().pixels()),
        os.path.join(data, 'ddz', 'playing.orq'): png(playing((40, 120, 210)).pixels((255, 0, 255))),
        os.path.join(data, 'gomoku', 'gomoku.ico'): ico(gomoku().pixels()),
    }
    for path, blob in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(blob)


if __name__ == '__main__':
    main()
