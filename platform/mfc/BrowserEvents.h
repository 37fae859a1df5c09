// The browser control's events, as its parent's event sink map takes them.
// Declared here for the control (mfc/WebBrowser.cpp), defined by the COM
// layer (com/BrowserEvents.cpp), which builds the events' arguments.
#pragma once

#include <string>

#include "win32/WinTypes.h"

namespace platform {

// NavigateComplete2 of `browser` (a child control) to the sink map of its
// parent window: the frame (null) and the address shown (GBK, as a BSTR).
void FireNavigateComplete2(HWND browser, const std::string &url);

}  // namespace platform
