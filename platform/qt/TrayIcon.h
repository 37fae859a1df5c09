// Internal to the platform layer: one icon in the system tray (over
// QSystemTrayIcon) for win32/Tray.cpp, and the click path that both the tray
// and the test hooks take.
#pragma once

#include <QIcon>
#include <QString>

#include <vector>

#include "platform/TrayTestHooks.h"
#include "win32/WinTypes.h"

class QSystemTrayIcon;

namespace platform {

// True when icons can be shown (a display with a system tray).
bool SystemTrayAvailable();

class TrayIcon {
public:
    // Clicks go to DeliverTrayClick(hwnd, id, ...). UI thread only.
    TrayIcon(HWND hwnd, UINT id);
    ~TrayIcon();
    TrayIcon(const TrayIcon &) = delete;
    TrayIcon &operator=(const TrayIcon &) = delete;

    void SetIcon(const QIcon &icon);
    void SetTip(const QString &tip);
    void SetVisible(bool visible);
    // Empty text hides the balloon (where the tray can).
    void ShowBalloon(const QString &title, const QString &text, DWORD niifFlags, UINT timeoutMs);

private:
    QSystemTrayIcon *icon_;
};

// Posts the callback messages of `click` on the icon (hwnd, id) to its
// window (win32/Tray.h lists them). False when there is no such visible
// icon with a callback message. The Win32 layer defines it and TrayIconStates
// (win32/Tray.cpp).
bool DeliverTrayClick(HWND hwnd, UINT id, test::TrayClick click);

// The icons of live windows, in the order they were added.
std::vector<test::TrayIconState> TrayIconStates();

}  // namespace platform
