#!/usr/bin/env python3
"""Makes the two sounds of the classic hall's private chat: Hall1\\Message.wav
(a conversation opens: a soft rising two-note chime) and Hall1\\MsgType.wav (a
line was sent: one short tick). 16-bit mono PCM at 22050 Hz, a fraction of a
second each. Standard library only; the output is kept in the repository, so
this runs only when a sound changes.

    chatsounds.py REPOSITORY
"""

import math
import os
import struct
import sys
import wave

RATE = 22050


def tone(freq, seconds, volume, decay):
    """A sine note that fades out exponentially (`decay` per second)."""
    n = int(RATE * seconds)
    return [volume * math.exp(-decay * i / RATE) * math.sin(2 * math.pi * freq * i / RATE) for i in range(n)]


def fade_in(samples, seconds=0.004):
    """A few milliseconds of fade-in, so that a note starts without a click."""
    n = min(len(samples), int(RATE * seconds))
    return [s * (i / n if i < n else 1.0) for i, s in enumerate(samples)]


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b''.join(struct.pack('<h', max(-32767, min(32767, int(s * 32767)))) for s in samples))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    folder = os.path.join(argv[1], 'data', 'Hall1')
    chime = fade_in(tone(880.0, 0.12, 0.35, 12.0)) + fade_in(tone(1318.5, 0.22, 0.35, 10.0))
    write(os.path.join(folder, 'Message.wav'), chime)
    tick = fade_in(tone(1600.0, 0.05, 0.3, 60.0), 0.002)
    write(os.path.join(folder, 'MsgType.wav'), tick)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
