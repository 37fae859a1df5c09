// Internal to the platform layer: what an HMENU points to.
#pragma once

#include <string>
#include <vector>

#include "win32/WinTypes.h"

namespace platform {

struct MenuObject;

struct MenuItem {
    UINT flags = 0;  // MF_* state and kind bits (never MF_BYPOSITION)
    UINT id = 0;
    std::string text;           // GBK
    MenuObject *sub = nullptr;  // MF_POPUP: owned
};

struct MenuObject {
    bool popup = false;
    std::vector<MenuItem> items;
};

// The live menu of a handle, or null. Thread: menus are used on the UI thread
// (as the original platform's are); the registry itself is locked.
MenuObject *FindMenu(HMENU menu);

}  // namespace platform
