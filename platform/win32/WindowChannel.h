// Internal to the platform layer: other programs' top-level windows as the
// window functions see them (win32/WindowChannel.cpp). Their handles come
// from a range of their own; each call asks the program that owns the
// window again, so a window that closed meanwhile is simply not found.
#pragma once

#include <string>
#include <vector>

#include "win32/WinUser.h"

namespace platform {

struct ForeignWindow {
    HWND hwnd = nullptr;  // the local handle that stands for it
    std::string className;
    std::string text;  // GBK
    bool visible = false;
    DWORD processId = 0;  // its program, as the kernel names the peer
};

// Every top-level window of this user's other programs.
std::vector<ForeignWindow> ForeignWindows();
// The window behind a foreign handle as its program shows it now; false when
// it is gone (or the handle is none of ours).
bool QueryForeignWindow(HWND hWnd, ForeignWindow *out);
// ShowWindow on it: queued to its program's UI thread; *wasVisible as it was.
bool ShowForeignWindow(HWND hWnd, int cmdShow, bool *wasVisible);

}  // namespace platform
