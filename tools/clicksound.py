#!/usr/bin/env python3
"""Makes the hall's hover click, Hall1/BF.wav: 40 ms of a 2.4 kHz tone over
a short noise burst, dying away fast (16-bit mono PCM, 22050 Hz). Standard
library only, and the same bytes every run; the output is kept in the
repository, so this runs only when the sound changes.

    clicksound.py REPOSITORY
"""

import math
import os
import struct
import sys
import wave

RATE = 22050
LENGTH_MS = 40


def samples():
    seed = 12345
    count = RATE * LENGTH_MS // 1000
    for i in range(count):
        t = i / RATE
        # A fixed linear congruential noise: the file never changes.
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = seed / 0x3FFFFFFF - 1.0
        envelope = math.exp(-t * 160.0)
        attack = min(1.0, i / 22.0)  # 1 ms rise: no crack at the start
        value = attack * envelope * (0.7 * math.sin(2 * math.pi * 2400 * t) + 0.3 * noise * math.exp(-t * 600.0))
        yield max(-32767, min(32767, round(value * 0.6 * 32767)))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = os.path.join(sys.argv[1], "data", "Hall1", "BF.wav")
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", s) for s in samples()))


if __name__ == "__main__":
    main()
