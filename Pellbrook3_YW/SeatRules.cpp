/*
 * Decides what a click on a seat, an invitation or a friend request leads to, without carrying it
 * out. The functions work from the values passed in and return steps, a notice text or a refusal,
 * which the caller acts on. The tests run in order and the first match wins, so moving one changes
 * which answer the user gets.
 */
#include "SeatRules.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "CWndGameHall.h"
#include "UserRelation.h"
#include "platform/Dbcs.h"

using namespace Wirefold2;

const char kNoWatchRight[] = "对不起,在本游戏服务器中您被限制了旁观的权限";
const char kNoPlayRight[] = "对不起,在本游戏服务器中您被限制了游戏的权限";
const char kNotStarted[] = "游戏还没开始，或者已经结束，不允许旁观！";

namespace {

constexpr int kFriendsFull = 50;

SeatAction Notice(const char *text) { return SeatAction{0, text}; }
SeatAction Steps(unsigned steps) { return SeatAction{steps, nullptr}; }

}  // namespace

SeatAction ChooseSeatAction(const SeatClick &c)
{
    const bool mayWatch = (c.rights & GSR_WATCH) != 0;
    const bool mayPlay = (c.rights & GSR_PLAY) != 0;
    if (c.atTable && c.playing) {
        // While my game runs only my own table counts, through its dialog.
        if (!c.ownTable || !c.dialogOpen)
            return Steps(0);
        // Watching at my own table and clicking another seat gives both steps; a player, or a
        // click on my own seat, only shows the dialog.
        const unsigned change = c.watching && !c.ownSeat ? unsigned{SEAT_CHANGE} : 0u;
        return Steps(change | SEAT_SHOW_DIALOG);
    }
    if (c.atTable) {
        if (!c.occupied)
            return Steps(SEAT_ASK_THEN_CHANGE);
        if (c.ownTable && c.dialogOpen) {
            if (c.ownSeat)
                return Steps(SEAT_SHOW_DIALOG);
            // At my own table with no game running, a watcher may change to a taken seat, while a
            // seated player gets no step and no notice.
            return Steps(c.watching ? unsigned{SEAT_CHANGE} : 0u);
        }
        if (c.occupantPlays)
            return mayWatch ? Steps(SEAT_CHANGE) : Notice(kNoWatchRight);
        return Notice(kNotStarted);
    }
    if (c.occupied && c.occupantPlays && !mayWatch)
        return Notice(kNoWatchRight);
    if (!c.occupied && !mayPlay)
        return Notice(kNoPlayRight);
    if (c.occupied && !c.occupantPlays)
        return Notice(kNotStarted);
    return Steps(SEAT_ASK_THEN_ENTER);
}

const char *InviteRefusal(const GS_UserData &me, bool myTablePlays, const GS_UserData &user, bool amServer)
{
    if (me.IsPlaying() || (me.wTableID != 0 && myTablePlays))
        return "正在游戏中，不允许发送邀请信息！";
    if (user.IsPlaying())
        return "该用户当前正在游戏，不能发送邀请信息！";
    // Must come before the table comparison below: two users without a table both have 0 and would
    // pass as sharing one.
    if (me.wTableID == 0)
        return "您还没有坐下呢。";
    // My own record also matches my table, so this test goes first to give the fitting text.
    if (user.dwUserID == me.dwUserID)
        return "对不起，您不能邀请自己！";
    if (user.wTableID == me.wTableID)
        return "此用户已与您同桌，不能再接受邀请！";
    if (amServer)
        return "本比赛服务器不能发送邀请信息！";
    return nullptr;
}

FriendStep ChooseFriendStep(const BaseUserData &me, DWORD userId)
{
    // Tested before the count, so a full list is not reported for someone who would not be added
    // anyway.
    if (IsUnwelcome(me, userId) || CWndGameHall::IsFriend(me, userId))
        return FRIEND_NOTHING;
    return me.bFriendCount >= kFriendsFull ? FRIEND_FULL : FRIEND_ADD;
}

CString SeatNickName(const GS_UserData &user)
{
    // strnlen stops at the array's end, for a name that fills it without a NUL. The cut then keeps
    // at most one byte less than the array.
    const std::string_view nick(user.szNickName, strnlen(user.szNickName, sizeof user.szNickName));
    return CString(user.szNickName, static_cast<int>(platform::CutBytes(nick, sizeof user.szNickName - 1)));
}
