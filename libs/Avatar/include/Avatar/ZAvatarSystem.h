// ZAvatarSystem: what the avatar library shares across its slots (the
// thread system the head pictures download on, the limits of a download, the
// receiver of clicks) and the cursor over an avatar.
#pragma once

#include "win32/WinTypes.h"

#include <functional>

class ZThreadSystem;

class ZAvatarSystem {
public:
    // The thread system every later download runs on; null stops new ones
    // (slots then show the default picture). The caller keeps it alive while
    // a slot still downloads.
    static void SetThreadSystem(ZThreadSystem *threads);
    static ZThreadSystem *GetThreadSystem();

    // The hand over something clickable (`hand`), the arrow elsewhere.
    static void ChangeCursor(HWND hWnd, bool hand);

    // The largest head picture file in bytes and the longest wait for one in
    // milliseconds; a larger or later answer gives the default picture for the
    // rest of the run. Defaults kDefaultMaxBytes and kDefaultMaxWaitMs.
    static constexpr DWORD kDefaultMaxBytes = 256 * 1024;
    static constexpr DWORD kDefaultMaxWaitMs = 20000;
    static void SetLimits(DWORD maxBytes, DWORD maxWaitMs);
    static DWORD GetMaxBytes();
    static DWORD GetMaxWaitMs();

    // Receives the user id of every click on a clickable avatar, on the UI
    // thread while the slot handles the press; an empty function drops them.
    static void SetClickHandler(std::function<void(DWORD userId)> handler);
    static void Click(DWORD userId);
};
