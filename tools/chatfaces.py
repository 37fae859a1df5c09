#!/usr/bin/env python3
"""Draws the chat faces of the classic hall: the pictures Chat\\N.gif (22 x 22,
GIF with a see-through background, one expression each) and the face table
Chat\\Face.txt that names them, row N - 1 for picture N. Standard library only
(the drawing canvas of treeicons.py); the output is kept in the repository,
so this runs only when a face changes.

    chatfaces.py REPOSITORY
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from treeicons import Canvas  # noqa: E402

SIZE = 22
CX, CY, R = 11.0, 11.5, 9.6

YELLOW = (255, 212, 70)
RED = (242, 96, 72)
GREEN = (160, 205, 96)
BLUE = (150, 190, 245)
PURPLE = (176, 116, 214)
INK = (70, 45, 30)
OUTLINE = (150, 100, 30)
WHITE = (255, 255, 255)
PINK = (250, 140, 160)
TEAR = (80, 160, 240)
HEART = (230, 40, 70)
GOLD = (250, 190, 20)


# ---- drawing helpers ------------------------------------------------------------

def arc(c, cx, cy, r, a0, a1, width, colour):
    """A circular arc from angle a0 to a1 (degrees, clockwise on screen: 90 is
    straight down)."""
    def inside(x, y):
        d = math.hypot(x - cx, y - cy)
        if abs(d - r) > width / 2:
            return False
        a = math.degrees(math.atan2(y - cy, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        return lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
    c.fill(inside, colour)


def heart(c, x, y, s, colour):
    c.ellipse(x - s * 0.5, y - s * 0.3, s * 0.55, s * 0.55, colour)
    c.ellipse(x + s * 0.5, y - s * 0.3, s * 0.55, s * 0.55, colour)
    c.polygon([(x - s * 1.02, y - s * 0.1), (x + s * 1.02, y - s * 0.1), (x, y + s * 1.0)], colour)


def star(c, x, y, r, colour):
    pts = []
    for i in range(10):
        a = math.radians(-90 + 36 * i)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + rr * math.cos(a), y + rr * math.sin(a)))
    c.polygon(pts, colour)


def drop(c, x, y, s, colour):
    c.ellipse(x, y + s * 0.4, s * 0.75, s * 0.75, colour)
    c.polygon([(x - s * 0.7, y + s * 0.2), (x + s * 0.7, y + s * 0.2), (x, y - s * 1.1)], colour)


# ---- eyes -----------------------------------------------------------------------

LX, RX, EY = 7.6, 14.4, 9.0


def eyes_dot(c):
    for x in (LX, RX):
        c.ellipse(x, EY, 1.2, 1.7, INK)


def eyes_happy(c):  # closed, curved up
    for x in (LX, RX):
        arc(c, x, EY + 1.2, 2.0, 200, 340, 1.1, INK)


def eyes_closed(c):  # closed, curved down
    for x in (LX, RX):
        arc(c, x, EY - 0.8, 2.0, 20, 160, 1.1, INK)


def eyes_wink(c):
    c.ellipse(LX, EY, 1.2, 1.7, INK)
    arc(c, RX, EY + 1.2, 2.0, 200, 340, 1.1, INK)


def eyes_x(c):
    for x in (LX, RX):
        c.line(x - 1.5, EY - 1.5, x + 1.5, EY + 1.5, 1.0, INK)
        c.line(x - 1.5, EY + 1.5, x + 1.5, EY - 1.5, 1.0, INK)


def eyes_heart(c):
    for x in (LX, RX):
        heart(c, x, EY, 1.5, HEART)


def eyes_star(c):
    for x in (LX, RX):
        star(c, x, EY, 2.4, (230, 120, 20))


def eyes_wide(c):
    for x in (LX, RX):
        c.ellipse(x, EY, 2.3, 2.7, WHITE)
        c.ellipse(x, EY, 2.3, 2.7, WHITE)
        c.ring(x, EY, 2.2, 2.7, INK)
        c.ellipse(x, EY + 0.3, 1.0, 1.2, INK)


def eyes_big(c):  # large shining pupils
    for x in (LX, RX):
        c.ellipse(x, EY + 0.3, 2.2, 2.5, INK)
        c.ellipse(x + 0.7, EY - 0.5, 0.8, 0.8, WHITE)


def eyes_glasses(c):
    c.rect(3.6, 7.0, 10.2, 10.8, (30, 30, 40))
    c.rect(11.8, 7.0, 18.4, 10.8, (30, 30, 40))
    c.rect(9.5, 7.4, 12.5, 8.4, (30, 30, 40))
    c.line(5.0, 8.0, 7.0, 8.0, 0.7, (140, 140, 160))


def eyes_sad(c):
    eyes_dot(c)
    c.line(LX - 2.2, EY - 2.2, LX + 1.2, EY - 3.6, 0.9, INK)
    c.line(RX + 2.2, EY - 2.2, RX - 1.2, EY - 3.6, 0.9, INK)


def eyes_angry(c):
    eyes_dot(c)
    c.line(LX - 2.2, EY - 3.6, LX + 1.6, EY - 2.0, 1.1, INK)
    c.line(RX + 2.2, EY - 3.6, RX - 1.6, EY - 2.0, 1.1, INK)


def eyes_spiral(c):
    for x in (LX, RX):
        c.ring(x, EY, 1.9, 2.6, INK)
        c.ring(x, EY, 0.5, 1.1, INK)


def eyes_side(c):
    for x in (LX, RX):
        c.ellipse(x, EY, 2.0, 1.6, WHITE)
        c.ellipse(x + 1.0, EY, 0.9, 1.2, INK)


def eyes_sleepy(c):  # half shut
    for x in (LX, RX):
        c.line(x - 2.0, EY - 0.4, x + 2.0, EY - 0.4, 1.0, INK)
        c.ellipse(x, EY + 0.6, 1.1, 0.8, INK)


def eyes_cry(c):
    for x in (LX, RX):
        arc(c, x, EY - 0.8, 2.0, 20, 160, 1.1, INK)
        c.rect(x - 0.8, EY + 1.2, x + 0.8, 18.0, TEAR)


def eyes_coin(c):
    for x in (LX, RX):
        c.ellipse(x, EY, 2.3, 2.3, GOLD)
        c.ring(x, EY, 1.7, 2.3, (190, 120, 0))
        c.rect(x - 0.35, EY - 1.3, x + 0.35, EY + 1.3, (190, 120, 0))


def eyes_devious(c):
    eyes_happy(c)
    c.line(LX - 2.2, EY - 3.4, LX + 1.8, EY - 1.8, 1.0, INK)
    c.line(RX + 2.2, EY - 3.4, RX - 1.8, EY - 1.8, 1.0, INK)


# ---- mouths ---------------------------------------------------------------------

MY = 15.0


def mouth_smile(c):
    arc(c, CX, MY - 3.5, 4.2, 35, 145, 1.2, INK)


def mouth_grin(c):
    c.polygon([(CX - 5, MY - 1.6), (CX + 5, MY - 1.6), (CX + 3.2, MY + 2.2), (CX - 3.2, MY + 2.2)], INK)
    c.rect(CX - 4.2, MY - 1.3, CX + 4.2, MY - 0.2, WHITE)


def mouth_laugh(c):
    c.polygon([(CX - 5.2, MY - 2.0), (CX + 5.2, MY - 2.0), (CX + 3.0, MY + 3.0), (CX - 3.0, MY + 3.0)], INK)
    c.ellipse(CX, MY + 1.9, 2.4, 1.2, (230, 90, 100))


def mouth_open(c):
    c.ellipse(CX, MY + 0.4, 2.2, 2.6, INK)


def mouth_shout(c):
    c.ellipse(CX, MY + 0.6, 3.4, 3.0, INK)
    c.ellipse(CX, MY + 2.0, 2.0, 1.0, (230, 90, 100))


def mouth_small_o(c):
    c.ring(CX, MY + 0.2, 0.8, 1.6, INK)


def mouth_frown(c):
    arc(c, CX, MY + 4.4, 4.2, 215, 325, 1.2, INK)


def mouth_small_frown(c):
    arc(c, CX, MY + 2.8, 2.4, 220, 320, 1.0, INK)


def mouth_flat(c):
    c.line(CX - 3.2, MY, CX + 3.2, MY, 1.1, INK)


def mouth_wavy(c):
    pts = [(CX - 4 + 1.6 * i, MY + (1.0 if i % 2 else -1.0)) for i in range(6)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.line(x0, y0, x1, y1, 0.9, INK)


def mouth_tongue(c):
    mouth_smile(c)
    c.ellipse(CX + 0.8, MY + 1.6, 1.6, 1.9, (235, 80, 100))


def mouth_kiss(c):
    c.ellipse(CX + 0.5, MY, 1.5, 1.3, (220, 50, 80))
    c.ellipse(CX + 0.5, MY, 0.5, 0.4, (120, 20, 40))


def mouth_smirk(c):
    c.line(CX - 3.0, MY + 0.8, CX + 3.4, MY - 0.8, 1.1, INK)


def mouth_pout(c):
    arc(c, CX - 1.5, MY + 2.4, 2.0, 220, 320, 1.0, INK)
    arc(c, CX + 1.5, MY + 2.4, 2.0, 220, 320, 1.0, INK)


def mouth_teeth(c):
    c.rect(CX - 4.0, MY - 1.6, CX + 4.0, MY + 1.6, WHITE)
    c.rect(CX - 4.0, MY - 0.25, CX + 4.0, MY + 0.25, INK)
    for x in (CX - 2.0, CX, CX + 2.0):
        c.rect(x - 0.25, MY - 1.6, x + 0.25, MY + 1.6, INK)


def mouth_zip(c):
    c.line(CX - 4.0, MY, CX + 4.0, MY, 1.0, INK)
    for x in (CX - 3, CX - 1, CX + 1, CX + 3):
        c.line(x, MY - 1.2, x, MY + 1.2, 0.7, INK)


def mouth_shh(c):
    c.line(CX - 2.0, MY, CX + 2.0, MY, 1.0, INK)
    c.rect(CX - 0.9, MY - 3.0, CX + 0.9, MY + 5.5, (250, 190, 140))
    c.ellipse(CX, MY - 3.0, 0.9, 0.9, (250, 190, 140))


def mouth_yawn(c):
    c.ellipse(CX, MY + 0.8, 2.0, 3.0, INK)


# ---- extras ---------------------------------------------------------------------

def blush(c):
    for x in (LX - 1.8, RX + 1.8):
        c.ellipse(x, EY + 3.6, 1.8, 1.0, PINK)


def sweat(c):
    drop(c, 17.8, 4.8, 1.6, TEAR)


def anger(c):
    for dx, dy in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
        arc(c, 16.8 + dx * 1.5, 5.2 + dy * 1.5, 1.2, 0, 360, 0.9, (150, 0, 0))


def tears(c):
    drop(c, 5.2, 13.0, 1.3, TEAR)
    drop(c, 16.8, 13.0, 1.3, TEAR)


def zzz(c):
    for x, y, s in ((15.5, 4.0, 1.6), (18.8, 1.8, 1.2)):
        c.line(x - s, y - s, x + s, y - s, 0.7, (60, 90, 200))
        c.line(x + s, y - s, x - s, y + s, 0.7, (60, 90, 200))
        c.line(x - s, y + s, x + s, y + s, 0.7, (60, 90, 200))


def question(c):
    arc(c, 18.2, 3.6, 1.8, 180, 90, 1.0, (40, 80, 200))
    c.line(18.2, 5.4, 18.2, 6.6, 1.0, (40, 80, 200))
    c.ellipse(18.2, 8.2, 0.6, 0.6, (40, 80, 200))


def small_heart(c):
    heart(c, 18.0, 4.0, 1.7, HEART)


def hand(c):
    c.ellipse(18.2, 16.5, 2.8, 2.6, (250, 190, 140))
    for i in range(3):
        c.line(16.4 + i * 1.3, 14.6, 15.8 + i * 1.6, 12.2, 0.9, (250, 190, 140))


def horns(c):
    c.polygon([(3.6, 6.0), (6.6, 3.6), (2.4, 0.8)], (120, 40, 160))
    c.polygon([(18.4, 6.0), (15.4, 3.6), (19.6, 0.8)], (120, 40, 160))


def halo(c):
    c.fill(lambda x, y: 0.45 <= ((x - CX) / 5.0) ** 2 + ((y - 2.0) / 1.7) ** 2 <= 1.0, (240, 200, 30))


def dots(c):
    for x in (15.0, 17.2, 19.4):
        c.ellipse(x, 3.0, 0.7, 0.7, INK)


def shiver(c):
    for y in (8.0, 12.0):
        c.line(0.6, y, 2.0, y + 1.0, 0.7, (60, 110, 220))
        c.line(20.0, y + 1.0, 21.4, y, 0.7, (60, 110, 220))


# ---- the faces, in table order ----------------------------------------------------

FACES = [
    ('微笑', YELLOW, eyes_dot, mouth_smile, []),
    ('大笑', YELLOW, eyes_happy, mouth_grin, []),
    ('憨笑', YELLOW, eyes_happy, mouth_laugh, []),
    ('害羞', YELLOW, eyes_closed, mouth_smile, [blush]),
    ('眨眼', YELLOW, eyes_wink, mouth_smile, []),
    ('调皮', YELLOW, eyes_wink, mouth_tongue, []),
    ('吐舌', YELLOW, eyes_dot, mouth_tongue, []),
    ('色', YELLOW, eyes_heart, mouth_smile, []),
    ('亲亲', YELLOW, eyes_closed, mouth_kiss, [small_heart]),
    ('酷', YELLOW, eyes_glasses, mouth_smirk, []),
    ('得意', YELLOW, eyes_happy, mouth_smirk, []),
    ('偷笑', YELLOW, eyes_side, mouth_smirk, [blush]),
    ('惊讶', YELLOW, eyes_wide, mouth_open, []),
    ('惊恐', BLUE, eyes_wide, mouth_shout, []),
    ('疑问', YELLOW, eyes_dot, mouth_flat, [question]),
    ('发呆', YELLOW, eyes_dot, mouth_small_o, []),
    ('尴尬', YELLOW, eyes_dot, mouth_wavy, [sweat]),
    ('流汗', YELLOW, eyes_closed, mouth_flat, [sweat]),
    ('难过', YELLOW, eyes_sad, mouth_frown, []),
    ('流泪', YELLOW, eyes_dot, mouth_frown, [tears]),
    ('大哭', YELLOW, eyes_cry, mouth_shout, []),
    ('可怜', YELLOW, eyes_big, mouth_small_frown, []),
    ('撇嘴', YELLOW, eyes_dot, mouth_pout, []),
    ('生气', RED, eyes_angry, mouth_frown, []),
    ('发怒', RED, eyes_angry, mouth_shout, [anger]),
    ('鄙视', YELLOW, eyes_sleepy, mouth_smirk, []),
    ('晕', YELLOW, eyes_spiral, mouth_wavy, []),
    ('睡觉', YELLOW, eyes_closed, mouth_small_o, [zzz]),
    ('哈欠', YELLOW, eyes_sleepy, mouth_yawn, []),
    ('生病', GREEN, eyes_dot, mouth_wavy, []),
    ('好冷', BLUE, eyes_closed, mouth_teeth, [shiver]),
    ('闭嘴', YELLOW, eyes_dot, mouth_zip, []),
    ('嘘', YELLOW, eyes_dot, mouth_shh, []),
    ('再见', YELLOW, eyes_happy, mouth_smile, [hand]),
    ('坏笑', YELLOW, eyes_devious, mouth_grin, []),
    ('恶魔', PURPLE, eyes_angry, mouth_grin, [horns]),
    ('天使', YELLOW, eyes_happy, mouth_smile, [halo]),
    ('惊喜', YELLOW, eyes_star, mouth_open, []),
    ('发财', YELLOW, eyes_coin, mouth_grin, []),
    ('无语', YELLOW, eyes_x, mouth_flat, [dots]),
]


def draw(base, eyes, mouth, extras):
    c = Canvas(SIZE)
    c.ellipse(CX, CY, R, R, OUTLINE)
    c.ellipse(CX, CY, R - 0.9, R - 0.9, base)
    eyes(c)
    mouth(c)
    for extra in extras:
        extra(c)
    return c.pixels()


# ---- GIF ------------------------------------------------------------------------

def quantise(rows):
    """Palette indices of the picture (index 0 see-through): pixels less than
    half covered are see-through, the others put on white and rounded to a
    grid fine enough to stay within 255 colours."""
    for step in (1, 4, 8, 16, 32):
        palette = {}
        indices = []
        for row in rows:
            for r, g, b, a in row:
                if a < 128:
                    indices.append(0)
                    continue
                k = a / 255.0
                rgb = tuple(min(255, round((v * k + 255 * (1 - k)) / step) * step) for v in (r, g, b))
                if rgb not in palette:
                    palette[rgb] = len(palette) + 1
                indices.append(palette[rgb])
        if len(palette) <= 255:
            colours = [(255, 0, 255)] + sorted(palette, key=palette.get)
            return colours, indices
    raise ValueError('too many colours')


def lzw(indices, min_size):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out = bytearray()
    bits = nbits = 0

    def emit(code, size):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    def reset():
        return {bytes([i]): i for i in range(clear)}, min_size + 1, end + 1

    table, size, next_code = reset()
    emit(clear, size)
    w = b''
    for k in indices:
        wk = w + bytes([k])
        if wk in table:
            w = wk
            continue
        emit(table[w], size)
        if next_code < 4096:
            table[wk] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear, size)
            table, size, next_code = reset()
        w = bytes([k])
    if w:
        emit(table[w], size)
    emit(end, size)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def gif(rows):
    colours, indices = quantise(rows)
    depth = max(2, (len(colours) - 1).bit_length())
    colours += [(0, 0, 0)] * ((1 << depth) - len(colours))
    h, w = len(rows), len(rows[0])
    data = lzw(indices, depth)
    blocks = b''.join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return (b'GIF89a' + struct.pack('<HHBBB', w, h, 0x80 | (7 << 4) | (depth - 1), 0, 0) +
            bytes(v for c in colours for v in c) +
            b'\x21\xF9\x04\x01\x00\x00\x00\x00' +  # see-through index 0
            b'\x2C' + struct.pack('<HHHHB', 0, 0, w, h, 0) +
            bytes([depth]) + blocks + b'\x00' + b'\x3B')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = os.path.join(sys.argv[1], 'data', 'Chat')
    os.makedirs(folder, exist_ok=True)
    rows = ['# The chat faces: the code a player types (or the face picker puts in)',
            '# and the HTML it becomes; the page\'s base is the Chat folder. Row N - 1',
            '# is picture N of the picker. Drawn with the pictures by tools/chatfaces.py.']
    for i, (name, base, eyes, mouth, extras) in enumerate(FACES, 1):
        with open(os.path.join(folder, '%d.gif' % i), 'wb') as f:
            f.write(gif(draw(base, eyes, mouth, extras)))
        rows.append('{%s}\t<img src="%d.gif" alt="%s">' % (name, i, name))
    with open(os.path.join(folder, 'Face.txt'), 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
