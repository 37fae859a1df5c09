#include "ZMax_Dlg.h"

#include "win32/Rect.h"

CZMax_Dlg::CZMax_Dlg()
    : m_rcWork{0, 0, 0, 0}, m_bMax(false), m_rcWnd{0, 0, 0, 0}, m_hTray(nullptr), m_rcTray{0, 0, 0, 0}, m_bChecked(false)
{
}

void CZMax_Dlg::Init(HWND window)
{
    if (window)
        ::GetWindowRect(window, &m_rcWnd);
    m_hTray = ::FindWindow("Shell_TrayWnd", nullptr);
    m_rcTray = RECT{0, 0, 0, 0};
    m_bChecked = false;
    CheckTraySize();
    m_bMax = false;
}

bool CZMax_Dlg::CheckTraySize()
{
    RECT tray{0, 0, 0, 0};
    const bool hasTray = m_hTray && ::IsWindow(m_hTray) && ::GetWindowRect(m_hTray, &tray);
    if (!hasTray)
        tray = RECT{0, 0, 0, 0};

    RECT work{0, 0, 0, 0};
    ::GetClientRect(::GetDesktopWindow(), &work);
    if (hasTray) {
        // A task bar along the bottom takes its height off the desktop; one
        // along another edge leaves the full desktop.
        if (tray.left <= 0 && tray.top > 0)
            work.bottom -= tray.bottom - tray.top;
    } else {
        RECT available{0, 0, 0, 0};
        if (::SystemParametersInfo(SPI_GETWORKAREA, 0, &available, 0) && available.right > available.left &&
            available.bottom > available.top)
            work = available;
    }

    // The first check always computes the work area, also without a task bar.
    if (m_bChecked && ::EqualRect(&tray, &m_rcTray) && ::EqualRect(&work, &m_rcWork))
        return false;
    m_rcTray = tray;
    m_rcWork = work;
    m_bChecked = true;
    return true;
}

void CZMax_Dlg::MoveToWorkArea(HWND window) const
{
    // The work area's origin is (0, 0) on a desktop with a task bar; a panel
    // along the top or left moves it.
    ::MoveWindow(window, m_rcWork.left, m_rcWork.top, m_rcWork.right - m_rcWork.left, m_rcWork.bottom - m_rcWork.top,
                 TRUE);
}

void CZMax_Dlg::MaxDlg(HWND window, bool keepRect)
{
    if (!window)
        return;
    if (m_bMax) {
        ::MoveWindow(window, m_rcWnd.left, m_rcWnd.top, m_rcWnd.right - m_rcWnd.left, m_rcWnd.bottom - m_rcWnd.top,
                     TRUE);
    } else {
        if (!keepRect)
            ::GetWindowRect(window, &m_rcWnd);
        MoveToWorkArea(window);
    }
    m_bMax = !m_bMax;
}

void CZMax_Dlg::OnTimer(HWND window)
{
    if (CheckTraySize() && m_bMax && window)
        MoveToWorkArea(window);
}
