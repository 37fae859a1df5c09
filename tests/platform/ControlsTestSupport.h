// What the control tests share: a top-level parent that records every
// WM_COMMAND notification its children send, and small helpers.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mfc/Controls.h"
#include "mfc/Wnd.h"
#include "platform/TestHooks.h"
#include "win32/WinUser.h"

namespace ctltest {

struct Note {
    UINT id;
    UINT code;
    HWND from;
};

class CNoteParent : public CWnd {
public:
    std::vector<Note> notes;

    BOOL Make(int width = 400, int height = 300)
    {
        return CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, width, height), nullptr, 0);
    }
    int Count(UINT code, UINT id = 0xFFFFFFFFu) const
    {
        int n = 0;
        for (const Note &note : notes) {
            if (note.code == code && (id == 0xFFFFFFFFu || note.id == id))
                ++n;
        }
        return n;
    }
    std::vector<UINT> Codes() const
    {
        std::vector<UINT> codes;
        for (const Note &note : notes)
            codes.push_back(note.code);
        return codes;
    }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        notes.push_back({LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)});
        return CWnd::OnCommand(wParam, lParam);
    }
};

inline std::string TextOf(HWND hwnd)
{
    const int len = static_cast<int>(::SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0));
    std::string s(static_cast<size_t>(len) + 1, '\0');
    const int got = static_cast<int>(::SendMessage(hwnd, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data())));
    s.resize(static_cast<size_t>(got));
    return s;
}

// Types GBK text the way the keyboard delivers it: one WM_CHAR per byte.
inline void TypeBytes(HWND hwnd, const std::string &gbk)
{
    for (unsigned char byte : gbk)
        ::SendMessage(hwnd, WM_CHAR, byte, 1);
}

inline LPARAM Pt(int x, int y) { return MAKELPARAM(x, y); }

}  // namespace ctltest
