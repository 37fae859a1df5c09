/*
 * Shuffles the login keyboard's keys and turns a click into the character or command at that
 * place. Build has to run first, as HitTest indexes the list it fills and gives no character
 * before that. KeyRect and HitTest share the grid constants, but the outer bounds in HitTest are
 * numbers of their own and must be changed along with them.
 */
#include "SoftKeyboard.h"

#include <cstdlib>

const CSoftKeyboard::Key CSoftKeyboard::kKeys[KEY_COUNT] = {
    {'1', '!'}, {'2', '@'},  {'3', '#'}, {'4', '$'}, {'5', '%'}, {'6', '^'},  {'7', '&'}, {'8', '*'},
    {'9', '('}, {'0', ')'},  {'`', '~'}, {'-', '_'}, {'=', '+'}, {'\\', '|'}, {'[', '{'}, {']', '}'},
    {';', ':'}, {'\'', '"'}, {',', '<'}, {'.', '>'}, {'/', '?'}, {'a', 'A'},  {'b', 'B'}, {'c', 'C'},
    {'d', 'D'}, {'e', 'E'},  {'f', 'F'}, {'g', 'G'}, {'h', 'H'}, {'i', 'I'},  {'j', 'J'}, {'k', 'K'},
    {'l', 'L'}, {'m', 'M'},  {'n', 'N'}, {'o', 'O'}, {'p', 'P'}, {'q', 'Q'},  {'r', 'R'}, {'s', 'S'},
    {'t', 'T'}, {'u', 'U'},  {'v', 'V'}, {'w', 'W'}, {'x', 'X'}, {'y', 'Y'},  {'z', 'Z'},
};

CSoftKeyboard::RandomSource CSoftKeyboard::SystemRandom()
{
    return [](unsigned seed) {
        std::srand(seed);
        return std::rand();
    };
}

void CSoftKeyboard::Build(unsigned t, const RandomSource &random)
{
    const RandomSource &source = random ? random : SystemRandom();
    // If the source gives 30 and then 25, lo is 30 % 27 + 10 = 13 and hi is 25 % 10 + 37 = 42:
    // keys 41 down to 13 lead, then 0 to 12, then 42 to 46, 47 in all.
    const int first = source(t);
    m_lo = (first < 0 ? -first : first) % 27 + 10;
    const int second = source(t + t % 100);
    m_hi = (second < 0 ? -second : second) % 10 + 37;
    m_keys.clear();
    m_keys.reserve(KEY_COUNT);
    for (int k = m_hi - 1; k >= m_lo; --k)
        m_keys.push_back(kKeys[k]);
    for (int k = 0; k < m_lo; ++k)
        m_keys.push_back(kKeys[k]);
    for (int k = m_hi; k < KEY_COUNT; ++k)
        m_keys.push_back(kKeys[k]);
}

RECT CSoftKeyboard::KeyRect(int i)
{
    const int column = i % COLUMNS;
    const int row = i / COLUMNS;
    const int left = KEY_LEFT + KEY_WIDTH * column;
    const int top = KEY_TOP + KEY_HEIGHT * row;
    return RECT{left, top, left + KEY_WIDTH, top + KEY_HEIGHT};
}

CSoftKeyboard::Hit CSoftKeyboard::HitTest(int x, int y, bool shift) const
{
    Hit hit;
    if (x < 28 || x > 266 || y < 221 || y > 324)
        return hit;
    const int column = (x - KEY_LEFT) / KEY_WIDTH + 1;
    const int row = (y - KEY_TOP) / KEY_HEIGHT + 1;
    const int index = (column - 1) + COLUMNS * (row - 1);
    // Place 47, the twelfth of row 4, has no key: it passes both index checks and is decided by
    // its column, as in the bottom row.
    if (row <= 4 && index < static_cast<int>(m_keys.size())) {
        hit.action = Action::Char;
        hit.ch = shift ? KeyAt(index).shifted : KeyAt(index).normal;
        return hit;
    }
    if (row <= 4 && index < KEY_COUNT)
        return hit;  // not built yet
    if (column <= 2)
        hit.action = Action::Shift;
    else if (column <= 5)
        hit.action = Action::Space;
    else if (column <= 7)
        hit.action = Action::Delete;
    else if (column <= 10)
        hit.action = Action::Backspace;
    else
        hit.action = Action::Login;
    return hit;
}
