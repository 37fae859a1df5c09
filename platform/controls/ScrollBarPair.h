// A control's vertical and horizontal scroll bars as its logic drives them.
// The bars send WM_VSCROLL / WM_HSCROLL to the control's window when the
// player uses them. A bar may be gone (its widget went with the window's):
// it then shows nothing, measures 0 and ignores what it is told.
#pragma once

#include <memory>

#include "win32/WinTypes.h"

namespace platform {

class ScrollBarPair {
public:
    virtual ~ScrollBarPair() = default;

    virtual bool Shown(bool vertical) const = 0;
    // The bar's thickness as shown, and the thickness it asks for.
    virtual int Thickness(bool vertical) const = 0;
    virtual int WantedThickness(bool vertical) const = 0;
    virtual void Place(bool vertical, bool visible, int x, int y, int width, int height) = 0;
    // Range 0 .. max with the page and line steps and the value, without
    // sending scroll messages.
    virtual void SetRange(bool vertical, int max, int page, int step, int value) = 0;
    // The same from `min` (a window's own bar may start anywhere).
    virtual void SetRange(bool vertical, int min, int max, int page, int step, int value) = 0;
    // Destroys the bars (the pair itself does not own them).
    virtual void Destroy() = 0;
};

// New hidden scroll bars on the window's widget; null for a window without one.
std::unique_ptr<ScrollBarPair> MakeScrollBars(HWND window);

}  // namespace platform
