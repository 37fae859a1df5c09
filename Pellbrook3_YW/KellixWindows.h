// KellixWindows: the messenger's top-level windows that the hall commands
// (close, show and hide, the room link). Only the messenger is commanded:
// a "#32770" window whose title holds "银湾通" counts when it belongs to the
// messenger process this hall started, or to a process of the same user
// that runs the program folder's "Tembly\kellix.exe". A window of any other
// program with that title is left alone.
#pragma once

#include <vector>

#include "win32/WinTypes.h"

class KellixWindows {
public:
    KellixWindows() = default;
    ~KellixWindows();  // closes the kept process handle
    KellixWindows(const KellixWindows &) = delete;
    KellixWindows &operator=(const KellixWindows &) = delete;

    // The messenger process the hall started (its handle is kept and closed
    // here); null forgets it.
    void SetStarted(HANDLE process);
    // The started process's id while it runs, else 0.
    DWORD GetStartedId() const;

    // Every messenger window: the started messenger's first, each group in
    // the order EnumWindows gives them.
    std::vector<HWND> Find() const;
    // True when `hwnd` is a "#32770" window titled with "银湾通".
    static bool LooksLikeMessenger(HWND hwnd);
    // True when `pid` is a process of this user running the program folder's
    // messenger program.
    static bool RunsMessengerProgram(DWORD pid);

private:
    HANDLE m_started = nullptr;
};
