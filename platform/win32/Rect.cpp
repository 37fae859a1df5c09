/*
 * Implements the Win32 rectangle functions on plain RECT values. Right and bottom edges are
 * exclusive, and a null pointer either makes a call fail or counts as an empty rectangle.
 * IntersectRect, UnionRect and SubtractRect all share IsRectEmpty's notion of empty.
 */
#include "win32/Rect.h"

#include <algorithm>

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom)
{
    if (!rect)
        return FALSE;
    *rect = RECT{left, top, right, bottom};
    return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dest, LPCRECT src)
{
    if (!dest || !src)
        return FALSE;
    *dest = *src;
    return TRUE;
}

// Inverted edges count as empty too, and so does null, which lets UnionRect pass its sources
// unchecked.
BOOL IsRectEmpty(LPCRECT rect) { return !rect || rect->right <= rect->left || rect->bottom <= rect->top; }

BOOL EqualRect(LPCRECT a, LPCRECT b)
{
    if (!a || !b)
        return FALSE;
    return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

BOOL PtInRect(LPCRECT rect, POINT pt)
{
    return rect && pt.x >= rect->left && pt.x < rect->right && pt.y >= rect->top && pt.y < rect->bottom;
}

BOOL OffsetRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    rect->left += dx;
    rect->right += dx;
    rect->top += dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL InflateRect(LPRECT rect, int dx, int dy)
{
    if (!rect)
        return FALSE;
    // Negative amounts shrink and can cross the edges: {0,0,10,10} with -6 becomes {6,6,4,4},
    // which IsRectEmpty reports as empty.
    rect->left -= dx;
    rect->right += dx;
    rect->top -= dy;
    rect->bottom += dy;
    return TRUE;
}

BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b)
{
    if (!dest)
        return FALSE;
    if (!a || !b) {
        SetRectEmpty(dest);
        return FALSE;
    }
    RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
           std::min(a->bottom, b->bottom)};
    // Touching rectangles do not overlap: {0,0,10,10} and {10,0,20,10} give left 10 and right 10,
    // so dest is zeroed.
    if (IsRectEmpty(&r)) {
        SetRectEmpty(dest);
        return FALSE;
    }
    *dest = r;
    return TRUE;
}

BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b)
{
    if (!dest)
        return FALSE;
    // An empty source is left out, so its corners do not stretch the union.
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(dest);
        return FALSE;
    }
    if (ea) {
        *dest = *b;
        return TRUE;
    }
    if (eb) {
        *dest = *a;
        return TRUE;
    }
    *dest = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                 std::max(a->bottom, b->bottom)};
    return TRUE;
}

BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b)
{
    if (!dest || !a)
        return FALSE;
    RECT r = *a;
    RECT overlap;
    // A strip is cut only when the overlap spans a full side: {0,0,10,10} minus {0,0,10,4} gives
    // {0,4,10,10}. A corner or middle overlap leaves a unchanged, since the rest would not be a
    // rectangle.
    if (b && IntersectRect(&overlap, a, b)) {
        const bool fullWidth = overlap.left == a->left && overlap.right == a->right;
        const bool fullHeight = overlap.top == a->top && overlap.bottom == a->bottom;
        if (fullWidth && fullHeight)
            SetRectEmpty(&r);
        else if (fullWidth && overlap.top == a->top)
            r.top = overlap.bottom;
        else if (fullWidth && overlap.bottom == a->bottom)
            r.bottom = overlap.top;
        else if (fullHeight && overlap.left == a->left)
            r.left = overlap.right;
        else if (fullHeight && overlap.right == a->right)
            r.right = overlap.left;
    }
    *dest = r;
    return !IsRectEmpty(&r);
}
