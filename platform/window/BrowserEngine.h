// Internal to the platform layer: start-up settings of the page engine and
// its release.
#pragma once

namespace platform {

// Called once before the application object exists: the engine runs
// without its sandbox only when the process runs as root, and draws in
// software on an offscreen display. The browser control defines it
// (mfc/WebBrowser.cpp).
void PrepareBrowserEngine(bool offscreen);

// Called once after the windows are destroyed and before the application
// object goes: deletes the browser controls' views and their pages, which
// must not outlive the engine's profile (it goes with the application).
void ReleaseBrowserEngine();

}  // namespace platform
