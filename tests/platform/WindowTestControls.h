// Minimal controls for the window-layer tests, written the way every control
// class is: the class procedure is an override of DefWindowProc, and the
// class registers itself by name for dialog templates.
#pragma once

#include "mfc/Wnd.h"
#include "platform/WindowClasses.h"

// A check box: BM_SETCHECK / BM_GETCHECK, BM_CLICK toggles and tells the parent.
class CTestCheck : public CWnd {
public:
    int check = BST_UNCHECKED;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case BM_SETCHECK: check = static_cast<int>(wParam); return 0;
        case BM_GETCHECK: return check;
        case BM_CLICK:
            check = check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
            ::SendMessage(::GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), BN_CLICKED),
                          reinterpret_cast<LPARAM>(m_hWnd));
            return 0;
        case WM_GETDLGCODE: return DLGC_BUTTON;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }
};

// An edit: text through the default procedure, plus its limit and selection.
class CTestEdit : public CWnd {
public:
    int limit = 0;
    bool selectedAll = false;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case EM_LIMITTEXT: limit = static_cast<int>(wParam); return 0;
        case EM_SETSEL: selectedAll = wParam == 0 && lParam == -1; return 0;
        case WM_GETDLGCODE: return DLGC_HASSETSEL | DLGC_WANTCHARS;
        default: return CWnd::DefWindowProc(message, wParam, lParam);
        }
    }
};

inline const bool g_testControlsRegistered = [] {
    platform::RegisterControlClass("HallTestCheck", []() -> CWnd * { return new CTestCheck; });
    platform::RegisterControlClass("HallTestEdit", []() -> CWnd * { return new CTestEdit; });
    return true;
}();
