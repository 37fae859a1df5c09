/*
 * Derives draws and win rates from a record's counts, rounding rates down to whole percent.
 */
#include "UserStats.h"

#include <cstdint>

DWORD UserDraws(const Wirefold2::BaseUserData &user)
{
    const std::uint64_t decided = std::uint64_t{user.dwWin} + user.dwLoss;
    // Compared before subtracting, as the unsigned difference would wrap.
    return user.dwGames > decided ? static_cast<DWORD>(user.dwGames - decided) : 0;
}

int UserWinRate(const Wirefold2::BaseUserData &user)
{
    // In 64 bits: the counts of a long-lived account overflow 32 once
    // multiplied or summed.
    const std::uint64_t all = std::uint64_t{user.dwWin} + user.dwLoss + user.dwDraw + user.dwEscape;
    return all == 0 ? 0 : static_cast<int>(std::uint64_t{user.dwWin} * 100 / all);
}

int UserGamesWinRate(const Wirefold2::BaseUserData &user)
{
    // 60 games, 30 wins and 20 losses leave 10 draws: 3000 / 60 = 50.
    const std::uint64_t all = std::uint64_t{user.dwWin} + user.dwLoss + UserDraws(user);
    return all == 0 ? 0 : static_cast<int>(std::uint64_t{user.dwWin} * 100 / all);
}
