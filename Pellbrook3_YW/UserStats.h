// The figures of a player's results that the hall shows beside his record:
// the user tip and the user list compute them here, so both show the same.
#pragma once

#include "Linkhaven25/BaseUserData.h"

// Games less wins and losses; 0 when the record's counts say less.
DWORD UserDraws(const Wirefold2::BaseUserData &user);
// Wins x 100 / (wins + losses + draws + escapes), in percent, with the
// record's own draws count; 0 for a player without any of them.
int UserWinRate(const Wirefold2::BaseUserData &user);
// Wins x 100 / (wins + losses + UserDraws), the draws taken from the games
// count; 0 for a player without any of them.
int UserGamesWinRate(const Wirefold2::BaseUserData &user);
