/*
 * Holds a screen area as a list of rectangles that never overlap. Add and Sub keep this rule by
 * cutting rectangles into pieces with Subtract, and GetPixelCount depends on it. Right and bottom
 * edges lie outside a rectangle.
 */
#include "Ostrel/ZArea.h"

#include <algorithm>

namespace {

bool Empty(const RECT &r) { return r.left >= r.right || r.top >= r.bottom; }

bool Overlap(const RECT &a, const RECT &b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The parts of `a` outside `b` (up to four), appended to `out`.
void Subtract(const RECT &a, const RECT &b, std::vector<RECT> &out)
{
    if (!Overlap(a, b)) {
        out.push_back(a);
        return;
    }
    // Upper and lower strips take the full width, and the side strips only the rows between them,
    // so no piece overlaps another. {0, 0, 10, 10} without {2, 2, 5, 5} gives {0, 0, 10, 2}, {0,
    // 5, 10, 10}, {0, 2, 2, 5} and {5, 2, 10, 5}.
    if (a.top < b.top)
        out.push_back(RECT{a.left, a.top, a.right, b.top});
    if (b.bottom < a.bottom)
        out.push_back(RECT{a.left, b.bottom, a.right, a.bottom});
    const LONG top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    if (a.left < b.left)
        out.push_back(RECT{a.left, top, b.left, bottom});
    if (b.right < a.right)
        out.push_back(RECT{b.right, top, a.right, bottom});
}

}  // namespace

void ZArea::Add(const RECT &rect)
{
    if (Empty(rect))
        return;
    // Only the new parts join, so the rectangles stay disjoint.
    std::vector<RECT> pieces{rect};
    // Cuts the new rectangle by each one already held. With {0, 0, 10, 10} present, adding {5, 0,
    // 15, 10} stores only {10, 0, 15, 10}.
    for (const RECT &have : m_rects) {
        std::vector<RECT> rest;
        for (const RECT &p : pieces)
            Subtract(p, have, rest);
        pieces.swap(rest);
        if (pieces.empty())
            return;
    }
    m_rects.insert(m_rects.end(), pieces.begin(), pieces.end());
}

void ZArea::Add(const ZArea &other)
{
    // The area already holds itself, and inserting into m_rects during the loop would break its
    // iterators.
    if (&other == this)
        return;
    for (const RECT &r : other.m_rects)
        Add(r);
}

void ZArea::Sub(const RECT &rect)
{
    // An empty rectangle inside a stored one would pass the Overlap test and split it for nothing.
    if (Empty(rect))
        return;
    std::vector<RECT> rest;
    rest.reserve(m_rects.size() + 4);
    for (const RECT &have : m_rects)
        Subtract(have, rect, rest);
    m_rects.swap(rest);
}

void ZArea::Sub(const ZArea &other)
{
    // Handled apart, because Sub swaps m_rects, the list the loop would be walking.
    if (&other == this) {
        Clear();
        return;
    }
    for (const RECT &r : other.m_rects)
        Sub(r);
}

bool ZArea::PtInArea(int x, int y) const
{
    for (const RECT &r : m_rects)
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return true;
    return false;
}

long long ZArea::GetPixelCount() const
{
    long long n = 0;
    // No pixel is counted twice, as the rectangles are disjoint.
    for (const RECT &r : m_rects)
        n += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
    return n;
}

RECT ZArea::GetBound() const
{
    if (m_rects.empty())
        return RECT{0, 0, 0, 0};
    RECT b = m_rects.front();
    for (const RECT &r : m_rects) {
        b.left = std::min(b.left, r.left);
        b.top = std::min(b.top, r.top);
        b.right = std::max(b.right, r.right);
        b.bottom = std::max(b.bottom, r.bottom);
    }
    return b;
}

// The parts within rect are disjoint too; the area itself is unchanged.
std::vector<RECT> ZArea::Clip(const RECT &rect) const
{
    std::vector<RECT> out;
    for (const RECT &r : m_rects) {
        const RECT i{std::max(r.left, rect.left), std::max(r.top, rect.top), std::min(r.right, rect.right),
                     std::min(r.bottom, rect.bottom)};
        if (!Empty(i))
            out.push_back(i);
    }
    return out;
}
