// CWndGameHall: the texts the hall builds from what the game server sends.
// Server text is only ever copied into them, never used as a format.
#include <algorithm>
#include <cstring>

#include "CWndGameHall.h"
#include "platform/Dbcs.h"

namespace {

constexpr char kFriendCameIn[] = " 进入游戏房间。";
constexpr char kFriendLeft[] = " 离开游戏房间。";

struct ComeInFail {
    LPARAM reason;
    const char *text;  // null: the hall looks for another table instead
};

constexpr ComeInFail kComeInFail[] = {
    {1, "这个位置已经有人了！"},
    {2, "有用户觉得您的积分过低！"},
    {3, "有用户觉得您的积分太高！"},
    {4, "有用户觉得您的逃跑率过高！"},
    {5, "有用户觉得您的掉线率过高！"},
    {6, "有用户觉得您的网速过慢！"},
    {7, nullptr},
    {8, "有用户积分过低！"},
    {9, "有用户积分过高！"},
    {10, "有用户逃跑率过高！"},
    {11, "有用户掉线率过高！"},
    {12, "有用户网速！"},
    {13, nullptr},
    {14, "您的密码错误，请重新设置！"},
    {15, "您的金币不够了，不能游戏，请先充值或通过其他方式获得金币！"},
    {16, "游戏还没开始，或者已经结束，不允许旁观！"},
    {17, "您的点数不够！"},
    {18, "该桌游戏已经开始！"},
    {19, "没有用户供您旁观！"},
    {255, "服务器未定义错误！"},
};

constexpr char kComeInFailOther[] = "网络传入的参数错误！";

}  // namespace

CString CWndGameHall::FriendLine(const char *nickname, DWORD userId, bool entered)
{
    // The nickname as its field holds it at most, never split.
    const std::size_t field = sizeof(Wirefold2::BaseUserData::szNickName) - 1;
    const char *nick = nickname ? nickname : "";
    const std::string_view text(nick, strnlen(nick, field + 1));
    CString line(nick, static_cast<int>(platform::CutBytes(text, field)));
    CString id;
    id.Format("[%d]", static_cast<int>(userId));
    line += id;
    line += entered ? kFriendCameIn : kFriendLeft;
    return line;
}

bool CWndGameHall::IsFriend(const Wirefold2::BaseUserData &me, DWORD userId)
{
    const int count = std::min<int>(me.bFriendCount, Wirefold2::kMaxFriends);
    for (int i = 0; i < count; ++i) {
        if (me.dwFriend[i] == userId)
            return true;
    }
    return false;
}

const char *CWndGameHall::ComeInFailText(LPARAM reason)
{
    for (const ComeInFail &c : kComeInFail) {
        if (c.reason == reason)
            return c.text;
    }
    return kComeInFailOther;
}
