// An area of a window made of rectangles: where drawing may reach the
// screen, or what needs drawing again. Kept as disjoint rectangles.
#pragma once

#include "win32/WinTypes.h"

#include <vector>

class ZArea {
public:
    void Clear() { m_rects.clear(); }
    // Empty rectangles change nothing.
    void Add(const RECT &rect);
    void Add(int left, int top, int right, int bottom) { Add(RECT{left, top, right, bottom}); }
    void Add(const ZArea &other);
    void Sub(const RECT &rect);
    void Sub(int left, int top, int right, int bottom) { Sub(RECT{left, top, right, bottom}); }
    void Sub(const ZArea &other);

    bool IsEmpty() const { return m_rects.empty(); }
    bool PtInArea(int x, int y) const;
    // Covered pixels.
    long long GetPixelCount() const;
    RECT GetBound() const;
    int GetCount() const { return static_cast<int>(m_rects.size()); }
    const RECT &GetRect(int i) const { return m_rects[static_cast<std::size_t>(i)]; }
    const std::vector<RECT> &GetRects() const { return m_rects; }
    // The parts of `rect` inside the area.
    std::vector<RECT> Clip(const RECT &rect) const;

private:
    std::vector<RECT> m_rects;
};
