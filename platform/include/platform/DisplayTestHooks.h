// Test hooks of the display settings (win32/Display.h): every request a
// program made, a refusal of the next one, and the mode applied now.
#pragma once

#include <vector>

#include "win32/Display.h"
#include "win32/WinTypes.h"

namespace platform::test {

struct DisplayModeRequest {
    bool hasMode = false;  // false: the empty call
    DWORD fields = 0;
    DWORD width = 0;
    DWORD height = 0;
    DWORD bitsPerPel = 0;
    DWORD frequency = 0;
    DWORD flags = 0;
    LONG result = DISP_CHANGE_SUCCESSFUL;
};

// Every ChangeDisplaySettings call since the last clear, in order.
std::vector<DisplayModeRequest> DisplayModeRequests();
void ClearDisplayModeRequests();
// The next request (of any kind) answers `result` and changes nothing.
void FailNextDisplayModeRequest(LONG result = DISP_CHANGE_FAILED);
// The size of the mode applied now; false while the screen has its own.
bool AppliedDisplayMode(SIZE *size);
// Gives back the screen's own size, forgets the requests and a pending
// failure, as at the start of a test.
void ResetDisplayMode();

}  // namespace platform::test
