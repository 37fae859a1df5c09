// The main window's part in the web workers' tests: a window that keeps the
// shell states (WM_MAIN_STATE) posted to it, in order.
#pragma once

#include <vector>

#include "mfc/Wnd.h"
#include "win32/WinUser.h"

#ifndef WM_MAIN_STATE
#define WM_MAIN_STATE (WM_USER + 20)
#endif

class StateWindow : public CWnd {
public:
    std::vector<WPARAM> states;

protected:
    afx_msg LRESULT OnState(WPARAM state, LPARAM);
    DECLARE_MESSAGE_MAP()
};
