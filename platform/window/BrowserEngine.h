// Internal to the platform layer: start-up settings of the page engine.
#pragma once

namespace platform {

// Called once before the application object exists: the engine runs
// without its sandbox only when the process runs as root, and draws in
// software on an offscreen display. The browser control defines it
// (mfc/WebBrowser.cpp).
void PrepareBrowserEngine(bool offscreen);

}  // namespace platform
