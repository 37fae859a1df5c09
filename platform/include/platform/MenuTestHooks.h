// Test hooks of the pop-up menu loop. While the window layer's test hooks
// are on (platform/TestHooks.h), TrackPopupMenu never shows a menu: it takes
// the next queued choice, or is dismissed at once when none is queued, and
// records what it would have shown.
#pragma once

#include <string>
#include <vector>

#include "win32/WinTypes.h"

namespace platform::test {

// The next pop-up chooses the item with this command id (0: dismissed). A
// disabled, grayed or missing item cannot be chosen: that pop-up is
// dismissed instead.
void ChooseNextPopupItem(UINT commandId);

struct ShownPopup {
    HMENU menu = nullptr;
    int x = 0;
    int y = 0;
    UINT flags = 0;
    HWND owner = nullptr;
    std::vector<std::string> texts;  // the top level's item texts (GBK; "" for separators)
    UINT chosen = 0;
};
std::vector<ShownPopup> ShownPopups();
void ClearShownPopups();

}  // namespace platform::test
