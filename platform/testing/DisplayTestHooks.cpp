/*
 * Forwards the tests' display mode calls to the Win32 layer, which keeps the request record, the
 * queued failures and the applied size; nothing is stored here.
 */
#include "platform/DisplayTestHooks.h"

#include "win32/DisplayMode.h"

namespace platform::test {

std::vector<DisplayModeRequest> DisplayModeRequests() { return DisplayRequestRecord(); }

void ClearDisplayModeRequests() { ClearDisplayRequestRecord(); }

void FailNextDisplayModeRequest(LONG result) { QueueDisplayFailure(result); }

bool AppliedDisplayMode(SIZE *size) { return AppliedDisplaySize(size); }

void ResetDisplayMode() { EndDisplayMode(); }

}  // namespace platform::test
