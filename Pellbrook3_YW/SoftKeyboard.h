// CSoftKeyboard: the layout of the login dialog's on-screen keyboard. 47
// keys (digits and signs, then the letters), shuffled once per dialog so
// that the same password is never typed at the same places twice; 12 keys
// a row under the dialog, with a bottom row of shift, space, delete,
// backspace and login.
//
// The shuffle: the random source is seeded with the time t and gives lo
// (10 to 36), then seeded with t + t % 100 and gives hi (37 to 46). The keys
// lo .. hi - 1 move to the front in reverse order: keys hi - 1 down to lo,
// then 0 .. lo - 1, then hi .. 46. The random source is the process's
// srand/rand unless a test puts its own in place.
#pragma once

#include <functional>
#include <vector>

#include "win32/WinTypes.h"

class CSoftKeyboard {
public:
    enum { KEY_COUNT = 47, COLUMNS = 12 };
    // Where the keyboard lies in its window.
    enum { TOP = 202, KEY_LEFT = 27, KEY_TOP = 220, KEY_WIDTH = 20, KEY_HEIGHT = 21 };

    struct Key {
        char normal;
        char shifted;
    };

    enum class Action { None, Char, Shift, Space, Delete, Backspace, Login };
    struct Hit {
        Action action = Action::None;
        char ch = 0;  // for Action::Char: the label shown (shift applied)
    };

    // Seeds the source with `seed` and gives its first number (>= 0).
    using RandomSource = std::function<int(unsigned seed)>;
    static RandomSource SystemRandom();

    // Shuffles the keys for time `t`.
    void Build(unsigned t, const RandomSource &random);
    bool IsBuilt() const { return !m_keys.empty(); }
    int GetLow() const { return m_lo; }
    int GetHigh() const { return m_hi; }

    // The key at place i of the layout (0 .. 46).
    const Key &KeyAt(int i) const { return m_keys[static_cast<std::size_t>(i)]; }
    const std::vector<Key> &GetKeys() const { return m_keys; }
    // The rectangle of place i.
    static RECT KeyRect(int i);
    // What a click at (x, y) of the window does with shift on or off.
    Hit HitTest(int x, int y, bool shift) const;

    // The keys in their standard order.
    static const Key kKeys[KEY_COUNT];

private:
    std::vector<Key> m_keys;
    int m_lo = 0;
    int m_hi = 0;
};
