// What the controls' window procedures share: the window a procedure serves
// and the window's default procedure the caller passes in, which gets the
// messages a control does not handle and the default steps some handlers run
// first.
#pragma once

#include <functional>

#include "win32/WinTypes.h"

namespace platform {

using DefaultProc = std::function<LRESULT(UINT, WPARAM, LPARAM)>;

class ControlProc {
protected:
    ControlProc(HWND hwnd, const DefaultProc &defaultProc) : m_hwnd(hwnd), m_default(defaultProc) {}

    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam) const { return m_default(message, wParam, lParam); }
    // An item index a message carries in its wParam; -1 stays -1.
    static int Index(WPARAM wParam) { return static_cast<int>(static_cast<INT_PTR>(wParam)); }

    HWND m_hwnd;

private:
    const DefaultProc &m_default;
};

}  // namespace platform
