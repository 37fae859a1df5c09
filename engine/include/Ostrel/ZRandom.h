// Random numbers for game-side choices (not for keys or secrets).
#pragma once

class ZRandom {
public:
    // A number in [0, n); 0 for n <= 0. Thread-safe.
    static int Random(int n);
};
