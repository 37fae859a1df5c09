// What a click on a seat of the table grid does for every right and state,
// and the rules of the player menu's invitation and friend request.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CWndHallView.h"
#include "SeatRules.h"

using namespace Wirefold2;

namespace {

// Rows that carry both rights can't be refused for a missing right, so their result comes from the
// table and seat state alone.
constexpr DWORD kBoth = GSR_WATCH | GSR_PLAY;
constexpr unsigned kChange = SEAT_CHANGE, kAskChange = SEAT_ASK_THEN_CHANGE, kAskEnter = SEAT_ASK_THEN_ENTER,
                   kShow = SEAT_SHOW_DIALOG;

// Maps null to a visible word, since a std::string can't be built from a null pointer. Notices are
// then compared by their text and not by address.
std::string Text(const char *s) { return s ? s : "(none)"; }

TEST(SeatRules, ASeatClickGivesANoticeARequestOrNothing)
{
    // at: I sit or watch somewhere; playing: my table plays; own: the clicked
    // table (seat) is mine; dialog: my game dialog has a window.
    const struct {
        const char *name;
        // These values are positional, so a new column must be added to every row. The rows keep
        // them consistent: ownSeat comes only with ownTable, and occupantPlays only with occupied.
        bool at, playing, watching, ownTable, ownSeat, dialog, occupied, occupantPlays;
        // Rights don't count everywhere: with 0 rights a seated player who clicks an empty seat
        // still gets kAskChange, while at no table the missing play right gives kNoPlayRight.
        DWORD rights;
        unsigned steps;
        // Null means no notice. Each row with a notice has 0 steps, but 0 steps with null is also
        // valid: the click is silently ignored.
        const char *notice;
    } cases[] = {
        // At no table.
        {"empty seat", false, false, false, false, false, false, false, false, kBoth, kAskEnter, nullptr},
        {"empty seat without the play right", false, false, false, false, false, false, false, false, GSR_WATCH, 0,
         kNoPlayRight},
        {"playing seat, watch right", false, false, false, false, false, false, true, true, GSR_WATCH, kAskEnter,
         nullptr},
        {"playing seat without the watch right", false, false, false, false, false, false, true, true, GSR_PLAY, 0,
         kNoWatchRight},
        {"seat of a table that does not play", false, false, false, false, false, false, true, false, kBoth, 0,
         kNotStarted},
        // At a table that does not play.
        {"seated, empty seat elsewhere", true, false, false, false, false, false, false, false, kBoth, kAskChange,
         nullptr},
        {"seated, empty seat without any right", true, false, false, false, false, false, false, false, 0, kAskChange,
         nullptr},
        {"my own seat with my dialog", true, false, false, true, true, true, true, false, kBoth, kShow, nullptr},
        {"watcher, other seat of my table", true, false, true, true, false, true, true, false, kBoth, kChange, nullptr},
        {"seated, other seat of my table", true, false, false, true, false, true, true, false, kBoth, 0, nullptr},
        {"my own seat without my dialog", true, false, false, true, true, false, true, false, kBoth, 0, kNotStarted},
        {"seated, playing seat elsewhere", true, false, false, false, false, false, true, true, kBoth, kChange,
         nullptr},
        {"seated, playing seat elsewhere without the watch right", true, false, false, false, false, false, true, true,
         GSR_PLAY, 0, kNoWatchRight},
        {"seated, idle seat elsewhere", true, false, false, false, false, false, true, false, kBoth, 0, kNotStarted},
        // At a table that plays.
        {"playing, another table", true, true, false, false, false, true, false, false, kBoth, 0, nullptr},
        {"playing, my table without my dialog", true, true, false, true, false, false, true, true, kBoth, 0, nullptr},
        {"playing, other seat of my table", true, true, false, true, false, true, true, true, kBoth, kShow, nullptr},
        {"watching, other seat of my table", true, true, true, true, false, true, true, true, kBoth, kChange | kShow,
         nullptr},
        {"watching, the seat I watch", true, true, true, true, true, true, true, true, kBoth, kShow, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SeatClick click;
        click.atTable = c.at;
        click.playing = c.playing;
        click.watching = c.watching;
        click.ownTable = c.ownTable;
        click.ownSeat = c.ownSeat;
        click.dialogOpen = c.dialog;
        click.occupied = c.occupied;
        click.occupantPlays = c.occupantPlays;
        click.rights = c.rights;
        const SeatAction action = ChooseSeatAction(click);
        EXPECT_EQ(action.steps, c.steps);
        EXPECT_EQ(Text(action.notice), Text(c.notice));
    }
}

// Table 0 stands for sitting nowhere, and the station follows from it: Record(1, 3) gets station
// 1, Record(2, 0) station 0.
GS_UserData Record(DWORD id, WORD table, BYTE status = 0)
{
    GS_UserData u{};
    u.dwUserID = id;
    u.wTableID = table;
    u.bStation = table ? 1 : 0;
    u.bStatus = status;
    return u;
}

// Some rows break two rules and so fix the order of the checks: in "myself" both records also
// share table 3, yet the self-invitation text must win over the same-table one.
TEST(SeatRules, InvitationsTellWhyTheyCannotGo)
{
    const struct {
        const char *name;
        GS_UserData me;
        bool myTablePlays;
        GS_UserData user;
        bool amServer;
        // Null means the invitation may go. "sent" and the row before it use the same records, so
        // only amServer decides between them.
        const char *refusal;
    } cases[] = {
        {"my table plays", Record(1, 3), true, Record(2, 0), false, "正在游戏中，不允许发送邀请信息！"},
        {"I play", Record(1, 3, GSUS_PLAYING), false, Record(2, 0), false, "正在游戏中，不允许发送邀请信息！"},
        {"the user plays", Record(1, 3), false, Record(2, 5, GSUS_PLAYING), false,
         "该用户当前正在游戏，不能发送邀请信息！"},
        {"I am at no table", Record(1, 0), false, Record(2, 5), false, "您还没有坐下呢。"},
        {"myself", Record(1, 3), false, Record(1, 3), false, "对不起，您不能邀请自己！"},
        {"at my table", Record(1, 3), false, Record(2, 3), false, "此用户已与您同桌，不能再接受邀请！"},
        {"an [AM] server", Record(1, 3), false, Record(2, 5), true, "本比赛服务器不能发送邀请信息！"},
        {"sent", Record(1, 3), false, Record(2, 5), false, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(InviteRefusal(c.me, c.myTablePlays, c.user, c.amServer)), Text(c.refusal));
    }
}

// The messenger's request and the friend step are separate decisions: a blacklisted user passes
// the first and gets FRIEND_NOTHING from the second, while my own id is stopped by the first only.
TEST(SeatRules, FriendRequestsSkipFriendsAndTheBlacklistAndStopAtFifty)
{
    // Friends get the ids from 100 up, so me(3, 0) knows 100, 101 and 102; 101 is a friend and 7 a
    // stranger. A black of 0 leaves the blacklist empty.
    const auto me = [](int friends, DWORD black) {
        BaseUserData m{};
        m.dwUserID = 1;
        m.bFriendCount = static_cast<BYTE>(friends);
        // The second bound keeps the writes within kMaxFriends entries, whatever count a row asks
        // for.
        for (int i = 0; i < friends && i < kMaxFriends; ++i)
            m.dwFriend[i] = 100 + static_cast<DWORD>(i);
        m.bBlackCount = black ? 1 : 0;
        m.dwBlack[0] = black;
        return m;
    };
    const struct {
        const char *name;
        BaseUserData me;
        DWORD user;
        bool messenger;
        FriendStep step;
    } cases[] = {
        {"a stranger", me(3, 0), 7, true, FRIEND_ADD},
        {"a friend already", me(3, 0), 101, true, FRIEND_NOTHING},
        {"in my blacklist", me(3, 7), 7, true, FRIEND_NOTHING},
        {"the 50th friend", me(49, 0), 7, true, FRIEND_ADD},
        {"the 51st friend", me(50, 0), 7, true, FRIEND_FULL},
        {"myself", me(3, 0), 1, false, FRIEND_ADD},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendsMessengerFriendRequest(c.me, c.user), c.messenger);
        EXPECT_EQ(ChooseFriendStep(c.me, c.user), c.step);
    }
}

TEST(SeatRules, TheMessengersRoomTextCarriesServerNamesAsPlainText)
{
    EXPECT_EQ(std::string(CWndHallView::RoomLinkText("五子棋", "五子棋一区", 12).GetString()),
              "五子棋-五子棋一区-第12桌");
    // An empty game name keeps its hyphen, and the percent signs must come out unchanged: used as
    // a format, %s and %n would consume arguments that don't exist.
    EXPECT_EQ(std::string(CWndHallView::RoomLinkText("", "%s%n区", 3).GetString()), "-%s%n区-第3桌");
}

}  // namespace
