// The rectangle of a child window in its parent's client coordinates (in
// screen coordinates for a window without a parent): where the owners of the
// classic chat and frame windows ask their panes to lie.
#pragma once

#include "mfc/Wnd.h"

inline CRect RectInParent(CWnd &window)
{
    CRect r;
    window.GetWindowRect(&r);
    if (CWnd *parent = window.GetParent())
        parent->ScreenToClient(&r);
    return r;
}
