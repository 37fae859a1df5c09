// Notification-area (tray) icons: Shell_NotifyIcon.
//
// An icon is known by its window and id. While it exists, mouse actions on
// it are posted to the window as its callback message with wParam = the id
// and lParam = the mouse message: a click gives WM_LBUTTONDOWN then
// WM_LBUTTONUP, a double click WM_LBUTTONDBLCLK then WM_LBUTTONUP, a right
// click WM_RBUTTONDOWN then WM_RBUTTONUP, a middle click WM_MBUTTONDOWN then
// WM_MBUTTONUP; a click on a balloon gives NIN_BALLOONUSERCLICK.
//
// With a system tray the icon is shown there (tip and balloon texts are
// GBK). Without one (no display, or a desktop without a tray) the icon is
// still kept and every call succeeds, so a program runs the same way; the
// icon is then only reachable through platform/TrayTestHooks.h.
//
// Destroying the window removes its icons.
#pragma once

#include "win32/WinTypes.h"
#include "win32/WinUser.h"

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002
#define NIM_SETFOCUS 0x00000003
#define NIM_SETVERSION 0x00000004

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004
#define NIF_STATE 0x00000008
#define NIF_INFO 0x00000010
#define NIF_SHOWTIP 0x00000080

#define NIS_HIDDEN 0x00000001
#define NIS_SHAREDICON 0x00000002

#define NIIF_NONE 0x00000000
#define NIIF_INFO 0x00000001
#define NIIF_WARNING 0x00000002
#define NIIF_ERROR 0x00000003
#define NIIF_USER 0x00000004
#define NIIF_NOSOUND 0x00000010

#define NOTIFYICON_VERSION 3
#define NOTIFYICON_VERSION_4 4

#define NIN_SELECT (WM_USER + 0)
#define NIN_KEYSELECT (NIN_SELECT | 0x1)
#define NIN_BALLOONSHOW (WM_USER + 2)
#define NIN_BALLOONHIDE (WM_USER + 3)
#define NIN_BALLOONTIMEOUT (WM_USER + 4)
#define NIN_BALLOONUSERCLICK (WM_USER + 5)

struct NOTIFYICONDATA {
    DWORD cbSize;
    HWND hWnd;
    UINT uID;
    UINT uFlags;
    UINT uCallbackMessage;
    HICON hIcon;
    CHAR szTip[128];  // GBK, NUL-terminated (cut at 127 bytes, never inside a character)
    DWORD dwState;    // NIS_HIDDEN under NIF_STATE
    DWORD dwStateMask;
    CHAR szInfo[256];  // balloon text (GBK) under NIF_INFO; empty hides the balloon
    union {
        UINT uTimeout;  // balloon milliseconds
        UINT uVersion;  // NIM_SETVERSION
    };
    CHAR szInfoTitle[64];  // balloon title (GBK)
    DWORD dwInfoFlags;     // NIIF_*
};
using NOTIFYICONDATAA = NOTIFYICONDATA;
using PNOTIFYICONDATA = NOTIFYICONDATA *;
using PNOTIFYICONDATAA = NOTIFYICONDATA *;

// NIM_ADD fails when the window is not a live window or already has an icon
// with that id; NIM_MODIFY, NIM_DELETE and NIM_SETFOCUS fail for an icon that
// does not exist. Only the fields named in uFlags are taken.
BOOL Shell_NotifyIcon(DWORD message, PNOTIFYICONDATA data);
#define Shell_NotifyIconA Shell_NotifyIcon
