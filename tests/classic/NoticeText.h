// The text of the hall's notices (NtMessage windows) as a test reads it.
#pragma once

#include <string>

#include "NtMessage.h"
#include "win32/WinUser.h"

namespace notice_text {

// The text of `notice`.
inline std::string TextOf(HWND notice)
{
    char buffer[512] = {};
    ::GetWindowText(::GetDlgItem(notice, NTMESSAGE_TEXT_ID), buffer, sizeof buffer);
    return buffer;
}

// The text of the notice under `caption` ("" when none shows).
inline std::string Shown(const char *caption)
{
    HWND notice = ::FindWindow(kNtMessageClass, caption);
    return notice ? TextOf(notice) : std::string();
}

// The text of the notice under `caption`, which is closed ("" when none
// shows).
inline std::string Close(const char *caption)
{
    HWND notice = ::FindWindow(kNtMessageClass, caption);
    if (!notice)
        return std::string();
    const std::string text = TextOf(notice);
    ::DestroyWindow(notice);
    return text;
}

}  // namespace notice_text
