// Internal to the MFC layer: reading a list or combo box item's text into a
// CString through the box's own length and text messages (LB_GETTEXTLEN /
// LB_GETTEXT, CB_GETLBTEXTLEN / CB_GETLBTEXT).
#pragma once

#include "mfc/CString.h"
#include "mfc/Wnd.h"
#include "win32/WinUser.h"

namespace platform {

static_assert(LB_ERR == CB_ERR, "both boxes answer a missing item alike");

// Empty for an item that is not there.
inline void ReadItemText(const CWnd &box, UINT lengthMessage, UINT textMessage, int index, CString &out)
{
    const int len = static_cast<int>(box.SendMessage(lengthMessage, static_cast<WPARAM>(index)));
    if (len == LB_ERR) {
        out.Empty();
        return;
    }
    char *buf = out.GetBuffer(len);
    box.SendMessage(textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buf));
    out.ReleaseBuffer(len);
}

}  // namespace platform
