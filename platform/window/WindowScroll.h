// Internal to the platform layer: the scroll bar a window made with
// WS_VSCROLL owns (win32/ScrollBar.cpp). The bar lies along the right edge
// of the window's widget and the client area ends where it starts; it shows
// only while its range is not empty (or ShowScrollBar forces it).
#pragma once

#include <memory>

#include "controls/ScrollBarPair.h"
#include "win32/WinUser.h"

namespace platform {

struct WindowRecord;

struct WindowScroll {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    // ShowScrollBar's word: -1 none (the range decides), else shown or hidden.
    int forced = -1;
    std::unique_ptr<ScrollBarPair> bars;
};

// The width of the vertical bar while it shows, else 0.
int VerticalBarWidth(const WindowRecord *record);
// Puts the bar where the widget's size says (after a resize).
void PlaceWindowScrollBar(WindowRecord *record);

}  // namespace platform
