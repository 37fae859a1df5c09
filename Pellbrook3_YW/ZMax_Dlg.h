// CZMax_Dlg: the maximise helper every skinned dialog holds. It toggles a
// window between its remembered rectangle and the desktop work area, and
// follows the work area when the task bar moves or changes size.
//
// Where the system has a task bar window ("Shell_TrayWnd") the work area is
// the desktop less a task bar along the bottom. Where there is none (the
// usual case on Linux desktops) the work area is the screen's available
// area as the desktop reports it (SPI_GETWORKAREA), which already leaves
// out panels and docks.
#pragma once

#include "win32/WinTypes.h"
#include "win32/WinUser.h"

class CZMax_Dlg {
public:
    CZMax_Dlg();

    // Remembers the window's rectangle, finds the task bar, computes the
    // work area and clears the maximised flag.
    void Init(HWND window);
    // Re-reads the task bar and the work area; false when nothing changed.
    bool CheckTraySize();
    // Maximised: back to the remembered rectangle. Otherwise (unless
    // keepRect) remember the current rectangle and cover the work area.
    // Flips the maximised flag either way.
    void MaxDlg(HWND window, bool keepRect = false);
    // Periodic check: a maximised window follows a changed work area.
    void OnTimer(HWND window);

    bool IsMax() const { return m_bMax; }
    void SetMax(bool max) { m_bMax = max; }
    const RECT &GetWorkArea() const { return m_rcWork; }
    const RECT &GetWndRect() const { return m_rcWnd; }
    HWND GetTrayWnd() const { return m_hTray; }

    RECT m_rcWork;
    bool m_bMax;
    RECT m_rcWnd;
    HWND m_hTray;
    RECT m_rcTray;

private:
    void MoveToWorkArea(HWND window) const;
    bool m_bChecked;  // the work area has been computed once
};
