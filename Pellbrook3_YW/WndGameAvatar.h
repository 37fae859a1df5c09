// WndGameAvatar: one seat's head picture in a play window. By default a slot
// of the avatar library (libs/Avatar), which fetches the user's picture from
// the page address the play window gives, once per run, and shows the
// default head of his sex ("Avatar\boy.png", "Avatar\girl.png") while it
// loads or after a failure. Another maker may be installed
// (SetWndGameAvatarMaker), as the tests do to see what a play window asks.
#pragma once

#include "win32/WinTypes.h"

class ZGraph;
class ZSprite;
class ZThreadSystem;

class WndGameAvatar {
public:
    // What one drawing of a seat's avatar passes on: the picture's address,
    // the user, and where and how to draw it (back-screen coordinates).
    struct Draw_Param {
        const char *url;
        DWORD userId;
        int face;
        int sex;  // non-zero: male
        ZGraph *graph;
        int x, y, w, h;
        int p1, p2;  // the play window's further values, passed through
        BYTE alpha;
        bool flag;
        ZSprite *target;  // null: the graph's back screen
    };

    virtual ~WndGameAvatar() = default;
    virtual void Draw(const Draw_Param &param) = 0;
    // Mouse offers at back-screen points: true when the point lies on the
    // avatar drawn last.
    virtual bool OnLButtonDown(int x, int y) = 0;
    virtual bool OnMouseMove(int x, int y) = 0;
    // Ends a download in progress (the slot is deleted next).
    virtual void Stop() = 0;
};

using WndGameAvatarMaker = WndGameAvatar *(*)(ZThreadSystem *threads);

// Another maker of slots (null: the avatar library's).
void SetWndGameAvatarMaker(WndGameAvatarMaker maker);
// A new slot from the maker, or the avatar library's.
WndGameAvatar *MakeWndGameAvatar(ZThreadSystem *threads);
