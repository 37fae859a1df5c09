// A memory DC with a control's font selected, for measuring text; `dc` is
// null when none could be made. The font is deselected and the DC deleted
// when it goes.
#pragma once

#include "win32/Gdi.h"

namespace platform::ctl {

struct MeasureDC {
    explicit MeasureDC(HFONT font)
    {
        dc = ::CreateCompatibleDC(nullptr);
        if (dc)
            old = ::SelectObject(dc, font);
    }
    ~MeasureDC()
    {
        if (dc) {
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
        }
    }
    MeasureDC(const MeasureDC &) = delete;
    MeasureDC &operator=(const MeasureDC &) = delete;

    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
};

}  // namespace platform::ctl
