// What the table grid does with a click on a seat and with the player menu's
// invitation and friend commands, decided from the records alone: the grid
// gathers the facts under the client's lock and then acts on the answer.
#pragma once

#include "Linkhaven25/GameServerData.h"
#include "mfc/CString.h"

// The facts of one seat click.
struct SeatClick {
    bool atTable = false;        // I sit or watch somewhere
    bool playing = false;        // my table plays
    bool watching = false;       // I watch rather than sit
    bool ownTable = false;       // the clicked table is mine
    bool ownSeat = false;        // ... and the clicked seat is mine
    bool dialogOpen = false;     // my game dialog has a window
    bool occupied = false;       // somebody sits on the clicked seat
    bool occupantPlays = false;  // ... and plays
    DWORD rights = 0;            // my rights word
};

// Steps of a seat click, in the order they run. The asking steps first put
// the unwelcome question (CanEnterTable) and go on only when it agrees.
enum SeatStep : unsigned {
    SEAT_CHANGE = 0x1,           // leave my table for the clicked seat
    SEAT_ASK_THEN_CHANGE = 0x2,  // the same, after the question
    SEAT_ASK_THEN_ENTER = 0x4,   // the come-in request, after the question
    SEAT_SHOW_DIALOG = 0x8,      // my game dialog, shown without activation
};

struct SeatAction {
    unsigned steps = 0;
    const char *notice = nullptr;  // a notice instead, or null
};

SeatAction ChooseSeatAction(const SeatClick &click);

// Why an invitation of `user` cannot go, or null when it may. `myTablePlays`
// tells whether the table I am at plays.
const char *InviteRefusal(const Wirefold2::GS_UserData &me, bool myTablePlays, const Wirefold2::GS_UserData &user,
                          bool amServer);

// The main-server step of a friend request, after the messenger's request.
enum FriendStep {
    FRIEND_NOTHING,  // already a friend, or in my blacklist
    FRIEND_FULL,     // my friend list is full: the player is told
    FRIEND_ADD,      // the main server's friend request goes out
};
FriendStep ChooseFriendStep(const Wirefold2::BaseUserData &me, DWORD userId);
// The messenger's friend request goes out for anybody but me.
inline bool SendsMessengerFriendRequest(const Wirefold2::BaseUserData &me, DWORD userId)
{
    return userId != me.dwUserID;
}

// A seated player's nickname as the grid's texts show it: at most the
// field's text length, whole characters (a full field has no terminator).
CString SeatNickName(const Wirefold2::GS_UserData &user);

// The texts of the seat choice.
extern const char kNoWatchRight[];
extern const char kNoPlayRight[];
extern const char kNotStarted[];
