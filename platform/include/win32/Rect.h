// Rectangle and point helpers of the Windows API. A rectangle holds its
// right and bottom edges exclusively: width is right - left. An "empty"
// rectangle has no area (right <= left or bottom <= top).
#pragma once

#include "win32/WinTypes.h"

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dest, LPCRECT src);
BOOL IsRectEmpty(LPCRECT rect);
BOOL EqualRect(LPCRECT a, LPCRECT b);
BOOL PtInRect(LPCRECT rect, POINT pt);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
// The overlap of a and b; an empty result is stored as (0,0,0,0) and returns FALSE.
BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);
// The smallest rectangle holding both; empty inputs are ignored. FALSE when both are empty.
BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b);
// a minus b when b covers a whole side of a; otherwise a unchanged.
BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b);
