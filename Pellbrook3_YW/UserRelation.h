// How a player stands to me: in my friend list, in my blacklist (the players
// I do not want at my table) or neither, from the lists of my own record.
#pragma once

#include "Linkhaven25/BaseUserData.h"

enum {
    USER_RELATION_NONE = 0,
    USER_RELATION_FRIEND = 1,
    USER_RELATION_UNWELCOME = 2,
};

bool IsUnwelcome(const Wirefold2::BaseUserData &me, DWORD userId);
// A friend who is in the blacklist as well counts as a friend.
int UserRelation(const Wirefold2::BaseUserData &me, DWORD userId);
