// The MFC value classes over POINT, SIZE and RECT. They derive from the
// plain records, so a CRect passes wherever an LPRECT / LPCRECT is taken and
// a RECT converts to a CRect implicitly.
#pragma once

#include "win32/Rect.h"
#include "win32/WinTypes.h"

// Does integer arithmetic on points, sizes and rectangles in place of hand-written sums over x/y,
// cx/cy and the four edges. The classes add no data of their own, so their whole state is the
// inherited coordinates. A rectangle operator picks its meaning from the operand: a point or size
// moves the rectangle, a rectangle pointer grows or shrinks its margins, and a rectangle reference
// with & or | combines the two. Compound operators change the object and return it, while binary
// ones work on a copy. Rectangle work is either direct edge arithmetic or a call to the global
// Win32 function of the same name.
class CSize;
class CRect;

class CPoint : public POINT {
public:
    CPoint() : POINT{0, 0} {}
    CPoint(int x_, int y_) : POINT{x_, y_} {}
    CPoint(POINT pt) : POINT(pt) {}
    // Defined below the class, along with the other members marked inline here. Those that return
    // a CSize or CRect by value need the full type, which is only declared so far.
    inline CPoint(SIZE sz);
    // Packed as in a mouse message's lParam: x in the low word, y in the high word (signed).
    explicit CPoint(LPARAM packed) : POINT{GET_X_LPARAM(packed), GET_Y_LPARAM(packed)} {}

    void Offset(int dx, int dy) { x += dx, y += dy; }
    void Offset(POINT pt) { Offset(pt.x, pt.y); }
    inline void Offset(SIZE sz);
    void SetPoint(int x_, int y_) { x = x_, y = y_; }

    bool operator==(POINT o) const { return x == o.x && y == o.y; }
    bool operator!=(POINT o) const { return !(*this == o); }
    CPoint &operator+=(POINT o)
    {
        x += o.x, y += o.y;
        return *this;
    }
    CPoint &operator-=(POINT o)
    {
        x -= o.x, y -= o.y;
        return *this;
    }
    inline CPoint &operator+=(SIZE s);
    inline CPoint &operator-=(SIZE s);
    CPoint operator+(POINT o) const { return CPoint(x + o.x, y + o.y); }
    // Point minus point is a distance, hence a CSize: (10, 20) - (4, 5) gives 6 by 15. Subtracting
    // a SIZE instead gives another point.
    inline CSize operator-(POINT o) const;
    inline CPoint operator+(SIZE s) const;
    inline CPoint operator-(SIZE s) const;
    CPoint operator-() const { return CPoint(-x, -y); }
    inline CRect operator+(const RECT &r) const;
    inline CRect operator-(const RECT &r) const;
};

class CSize : public SIZE {
public:
    CSize() : SIZE{0, 0} {}
    CSize(int cx_, int cy_) : SIZE{cx_, cy_} {}
    CSize(SIZE sz) : SIZE(sz) {}
    CSize(POINT pt) : SIZE{pt.x, pt.y} {}

    bool operator==(SIZE o) const { return cx == o.cx && cy == o.cy; }
    bool operator!=(SIZE o) const { return !(*this == o); }
    CSize &operator+=(SIZE o)
    {
        cx += o.cx, cy += o.cy;
        return *this;
    }
    CSize &operator-=(SIZE o)
    {
        cx -= o.cx, cy -= o.cy;
        return *this;
    }
    CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
    CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
    CSize operator-() const { return CSize(-cx, -cy); }
    void SetSize(int cx_, int cy_) { cx = cx_, cy = cy_; }
};

inline CPoint::CPoint(SIZE sz) : POINT{sz.cx, sz.cy} {}
inline void CPoint::Offset(SIZE sz) { Offset(sz.cx, sz.cy); }
inline CPoint &CPoint::operator+=(SIZE s)
{
    x += s.cx, y += s.cy;
    return *this;
}
inline CPoint &CPoint::operator-=(SIZE s)
{
    x -= s.cx, y -= s.cy;
    return *this;
}
inline CSize CPoint::operator-(POINT o) const { return CSize(x - o.x, y - o.y); }
inline CPoint CPoint::operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
inline CPoint CPoint::operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }

class CRect : public RECT {
public:
    CRect() : RECT{0, 0, 0, 0} {}
    CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    CRect(const RECT &r) : RECT(r) {}
    // A null pointer gives the all-zero rectangle, whereas CopyRect leaves the old value alone on
    // null.
    CRect(LPCRECT r) : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    // Right and bottom are one past the covered area: (10, 20) with size 30 by 40 gives (10, 20,
    // 40, 60), so Width() returns 30 again.
    CRect(POINT topLeft, SIZE size) : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy} {}
    CRect(POINT topLeft, POINT bottomRight) : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y} {}

    // Negative while right is less than left; NormalizeRect puts the edges in order first.
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    CSize Size() const { return CSize(Width(), Height()); }
    // References into the rectangle, as MFC hands them out (r.TopLeft() = pt works).
    CPoint &TopLeft() { return *reinterpret_cast<CPoint *>(&left); }
    // Reads right and bottom as the x and y of a CPoint. This depends on the two edges being
    // adjacent in RECT and on CPoint having no added fields or virtual functions.
    CPoint &BottomRight() { return *reinterpret_cast<CPoint *>(&right); }
    const CPoint &TopLeft() const { return *reinterpret_cast<const CPoint *>(&left); }
    const CPoint &BottomRight() const { return *reinterpret_cast<const CPoint *>(&right); }
    // Integer division drops the fraction toward zero: edges 0 and 5 give 2, edges -5 and 0 give
    // -2.
    CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

    // The :: is required, since the member's own name hides the global function. Empty means no
    // positive width or height, so (5, 5, 5, 5) is empty but not null.
    bool IsRectEmpty() const { return ::IsRectEmpty(this) != FALSE; }
    bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The left and top edges count as inside, the right and bottom edges do not.
    bool PtInRect(POINT pt) const { return ::PtInRect(this, pt) != FALSE; }
    bool EqualRect(LPCRECT r) const { return ::EqualRect(this, r) != FALSE; }

    void SetRect(int l, int t, int r, int b) { left = l, top = t, right = r, bottom = b; }
    void SetRect(POINT tl, POINT br) { SetRect(tl.x, tl.y, br.x, br.y); }
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    void CopyRect(LPCRECT r)
    {
        if (r)
            *static_cast<RECT *>(this) = *r;
    }

    void OffsetRect(int dx, int dy) { ::OffsetRect(this, dx, dy); }
    void OffsetRect(POINT pt) { OffsetRect(pt.x, pt.y); }
    void OffsetRect(SIZE sz) { OffsetRect(sz.cx, sz.cy); }
    // Shifts by the difference to the current corner, so the size is kept: (10, 20, 40, 60) moved
    // to (0, 0) becomes (0, 0, 30, 40).
    void MoveToXY(int x, int y) { OffsetRect(x - left, y - top); }
    void MoveToXY(POINT pt) { MoveToXY(pt.x, pt.y); }
    void MoveToX(int x) { OffsetRect(x - left, 0); }
    void MoveToY(int y) { OffsetRect(0, y - top); }

    // Moves both opposite edges outward, so the width grows by twice dx and the height by twice
    // dy.
    void InflateRect(int dx, int dy) { ::InflateRect(this, dx, dy); }
    void InflateRect(SIZE sz) { InflateRect(sz.cx, sz.cy); }
    // The rectangle is read as four margins, not as an area: margins (1, 2, 3, 4) turn (10, 10,
    // 20, 20) into (9, 8, 23, 24). Null changes nothing.
    void InflateRect(LPCRECT r)
    {
        if (r)
            left -= r->left, top -= r->top, right += r->right, bottom += r->bottom;
    }
    void InflateRect(int l, int t, int r, int b) { left -= l, top -= t, right += r, bottom += b; }
    void DeflateRect(int dx, int dy) { ::InflateRect(this, -dx, -dy); }
    void DeflateRect(SIZE sz) { DeflateRect(sz.cx, sz.cy); }
    void DeflateRect(LPCRECT r)
    {
        if (r)
            left += r->left, top += r->top, right -= r->right, bottom -= r->bottom;
    }
    // Edges may cross: taking 6 from left and right of a width of 10 leaves left 6 and right 4, a
    // width of -2.
    void DeflateRect(int l, int t, int r, int b) { left += l, top += t, right -= r, bottom -= b; }

    // Returns zero and empties this rectangle when the two do not overlap.
    BOOL IntersectRect(LPCRECT a, LPCRECT b) { return ::IntersectRect(this, a, b); }
    BOOL UnionRect(LPCRECT a, LPCRECT b) { return ::UnionRect(this, a, b); }
    // Cuts b away only where it spans the full width or height of a; otherwise the result is a
    // unchanged, because the remainder must be a single rectangle.
    BOOL SubtractRect(LPCRECT a, LPCRECT b) { return ::SubtractRect(this, a, b); }
    // Each axis is swapped on its own: (40, 20, 10, 60) becomes (10, 20, 40, 60), with top and
    // bottom untouched.
    void NormalizeRect()
    {
        if (left > right) {
            LONG t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            LONG t = top;
            top = bottom;
            bottom = t;
        }
    }

    // The pointer refers to this object, so a function that writes through it changes the
    // rectangle, and it must not outlive it.
    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }

    CRect &operator=(const RECT &r)
    {
        *static_cast<RECT *>(this) = r;
        return *this;
    }
    bool operator==(const RECT &r) const { return ::EqualRect(this, &r) != FALSE; }
    bool operator!=(const RECT &r) const { return !(*this == r); }
    CRect &operator+=(POINT pt)
    {
        OffsetRect(pt);
        return *this;
    }
    CRect &operator-=(POINT pt)
    {
        OffsetRect(-pt.x, -pt.y);
        return *this;
    }
    CRect &operator+=(SIZE sz)
    {
        OffsetRect(sz);
        return *this;
    }
    CRect &operator-=(SIZE sz)
    {
        OffsetRect(-sz.cx, -sz.cy);
        return *this;
    }
    // Grows the edges by margins, unlike the point and size overloads, which move the rectangle.
    CRect &operator+=(LPCRECT r)
    {
        InflateRect(r);
        return *this;
    }
    CRect &operator-=(LPCRECT r)
    {
        DeflateRect(r);
        return *this;
    }
    CRect &operator&=(const RECT &r)
    {
        ::IntersectRect(this, this, &r);
        return *this;
    }
    // An empty operand is ignored in a union, so bounds can be gathered starting from a default
    // CRect.
    CRect &operator|=(const RECT &r)
    {
        ::UnionRect(this, this, &r);
        return *this;
    }
    CRect operator&(const RECT &r) const
    {
        CRect out;
        ::IntersectRect(&out, this, &r);
        return out;
    }
    CRect operator|(const RECT &r) const
    {
        CRect out;
        ::UnionRect(&out, this, &r);
        return out;
    }
    CRect operator+(POINT pt) const
    {
        CRect out(*this);
        out.OffsetRect(pt);
        return out;
    }
    CRect operator-(POINT pt) const
    {
        CRect out(*this);
        out.OffsetRect(-pt.x, -pt.y);
        return out;
    }
    CRect operator+(SIZE sz) const
    {
        CRect out(*this);
        out.OffsetRect(sz);
        return out;
    }
    CRect operator-(SIZE sz) const
    {
        CRect out(*this);
        out.OffsetRect(-sz.cx, -sz.cy);
        return out;
    }
    CRect operator+(LPCRECT r) const
    {
        CRect out(*this);
        out.InflateRect(r);
        return out;
    }
    CRect operator-(LPCRECT r) const
    {
        CRect out(*this);
        out.DeflateRect(r);
        return out;
    }
};

inline CRect CPoint::operator+(const RECT &r) const
{
    CRect out(r);
    out.OffsetRect(x, y);
    return out;
}
// Moves the rectangle back by the point, despite the operand order: (3, 4) - (10, 10, 20, 20)
// gives (7, 6, 17, 16).
inline CRect CPoint::operator-(const RECT &r) const
{
    CRect out(r);
    out.OffsetRect(-x, -y);
    return out;
}
