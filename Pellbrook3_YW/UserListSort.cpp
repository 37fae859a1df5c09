// The user list's order: me first, then friends, game masters, everybody
// else and last my blacklist; within a group by the clicked column.
#include <cstring>

#include "Linkhaven25/GameServerClient.h"
#include "UserList.h"
#include "UserRelation.h"
#include "UserStats.h"

using Wirefold2::GS_UserData;

namespace {

// Numbers never compare equal: the list keeps no order among equal values.
template <typename T>
int Order(T a, T b)
{
    return a < b ? -1 : 1;
}

// Reduces strcmp to -1, 0 or 1. Equal texts do give 0 here, and the order is that of the bytes.
int TextOrder(const char *a, const char *b)
{
    const int r = std::strcmp(a, b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// Signed 64 bits, so a record with fewer games than wins and losses sorts below zero instead of
// wrapping to a huge count.
long long DrawsOfGames(const GS_UserData &u) { return static_cast<long long>(u.dwGames) - u.dwWin - u.dwLoss; }

}  // namespace

// The sort callbacks get the rows' item data, which are user ids, and the list itself as the third
// argument.
int CALLBACK CUserList::CompareNormal(LPARAM a, LPARAM b, LPARAM list)
{
    return reinterpret_cast<const CUserList *>(list)->Compare(a, b, false);
}

int CALLBACK CUserList::CompareMoney(LPARAM a, LPARAM b, LPARAM list)
{
    return reinterpret_cast<const CUserList *>(list)->Compare(a, b, true);
}

// The group tests return before the direction is applied, so a descending sort turns the order
// within the groups and leaves the groups in place.
int CUserList::Compare(LPARAM la, LPARAM lb, bool money) const
{
    const auto ia = m_users.find(static_cast<DWORD>(la));
    const auto ib = m_users.find(static_cast<DWORD>(lb));
    // An id without a stored copy has nothing to compare by.
    if (ia == m_users.end() || ib == m_users.end())
        return 0;
    const GS_UserData &a = ia->second;
    const GS_UserData &b = ib->second;
    if (IsMine(a.dwUserID))
        return -1;
    if (IsMine(b.dwUserID))
        return 1;
    // Without my record there are no friend or blacklist groups, but game masters still come
    // ahead.
    if (m_bHaveMe) {
        const bool fa = UserRelation(m_me, a.dwUserID) == USER_RELATION_FRIEND;
        const bool fb = UserRelation(m_me, b.dwUserID) == USER_RELATION_FRIEND;
        if (fa != fb)
            return fa ? -1 : 1;
    }
    const bool ga = (a.dwRights & Wirefold2::GSR_RED) != 0;
    const bool gb = (b.dwRights & Wirefold2::GSR_RED) != 0;
    if (ga != gb)
        return ga ? -1 : 1;
    if (m_bHaveMe) {
        // Tested last, so a blacklisted game master stays ahead of ordinary users, and a friend
        // who is also blacklisted follows the other friends of his kind.
        const bool ua = IsUnwelcome(m_me, a.dwUserID);
        const bool ub = IsUnwelcome(m_me, b.dwUserID);
        if (ua != ub)
            return ua ? 1 : -1;
    }
    // Players without games come after those with games, either way.
    const int rateColumn = 13 + m_nShift;
    if (m_nSortColumn == rateColumn && (a.dwGames == 0) != (b.dwGames == 0))
        return a.dwGames == 0 ? 1 : -1;
    const int r = CompareColumn(a, b, money);
    return m_bAscending ? r : -r;
}

int CUserList::CompareColumn(const GS_UserData &a, const GS_UserData &b, bool money) const
{
    // With the branch column the later columns move one to the right: a click on column 5 gives 5
    // - 1 = 4, the nickname.
    if (m_nShift && m_nSortColumn == 3)
        return Order(a.wBranch, b.wBranch);
    switch (m_nSortColumn - m_nShift) {
    case 3: return Order(a.wTableID, b.wTableID);
    case 4: return TextOrder(a.szNickName, b.szNickName);
    case 5:
    // Score and silver trade places in a money game, here and in column 7.
    case 6: return money ? Order(a.lSilver, b.lSilver) : Order(a.lScore, b.lScore);
    case 7: return money ? Order(a.lScore, b.lScore) : Order(a.lSilver, b.lSilver);
    case 8: return TextOrder(a.szClubName, b.szClubName);
    case 9: return TextOrder(a.szClubPost, b.szClubPost);
    case 10: return Order(a.dwWin, b.dwWin);
    case 11: return Order(DrawsOfGames(a), DrawsOfGames(b));
    case 12: return Order(a.dwLoss, b.dwLoss);
    case 13: {
        const auto rate = [](const GS_UserData &u) {
            // Whole percent, so 2 wins in 3 games rank as 66. The product needs 64 bits:
            // 50,000,000 wins x 100 exceeds 32.
            return u.dwGames ? static_cast<unsigned long long>(u.dwWin) * 100 / u.dwGames : 0ull;
        };
        return Order(rate(a), rate(b));
    }
    case 14: return Order(a.bEscapeRate, b.bEscapeRate);
    case 15: return Order(a.bDropRate, b.bDropRate);
    case 16: return Order(a.wNetSpeed, b.wNetSpeed);
    default: return 0;  // the icons and the watched player do not sort
    }
}
