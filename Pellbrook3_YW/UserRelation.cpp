/*
 * Looks a user id up in the lists of my own record, the friend list before the blacklist.
 */
#include "UserRelation.h"

#include <algorithm>

#include "CWndGameHall.h"

bool IsUnwelcome(const Wirefold2::BaseUserData &me, DWORD userId)
{
    // The count is capped before it bounds the search through dwBlack.
    const int count = std::min<int>(me.bBlackCount, Wirefold2::kMaxBlacklist);
    return std::find(me.dwBlack, me.dwBlack + count, userId) != me.dwBlack + count;
}

int UserRelation(const Wirefold2::BaseUserData &me, DWORD userId)
{
    if (CWndGameHall::IsFriend(me, userId))
        return USER_RELATION_FRIEND;
    return IsUnwelcome(me, userId) ? USER_RELATION_UNWELCOME : USER_RELATION_NONE;
}
