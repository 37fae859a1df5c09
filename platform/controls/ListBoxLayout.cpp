// The list box's layout: item rectangles from the top index, the item at a
// point, the rows a page shows and the scroll range.
#include "controls/ListBoxModel.h"

#include <algorithm>

namespace platform::lb {

// Measures positions by adding up item heights from m_top, whose item sits at y 0, so the same
// walks serve fixed and variable heights. UpdateScroll pulls m_top back to what MaxTop allows and
// passes that limit to the window. Items above the top get negative positions: with rows of 20 and
// top 3, item 1 starts at -40.
QRect ListBoxModel::RectOf(int i)
{
    int y = 0;
    if (i >= m_top) {
        for (int k = m_top; k < i; ++k)
            y += HeightOf(k);
    } else {
        for (int k = i; k < m_top; ++k)
            y -= HeightOf(k);
    }
    return QRect(0, y, ClientWidth(), HeightOf(i));
}

int ListBoxModel::ItemAt(int y, bool &outside)
{
    outside = false;
    if (Count() == 0) {
        outside = true;
        return 0;
    }
    const int height = ClientHeight();
    int top = 0;
    for (int k = m_top; k < Count(); ++k) {
        const int h = HeightOf(k);
        if (y >= top && y < top + h)
            return k;
        top += h;
        if (top > height)
            break;
    }
    outside = true;
    if (y < 0)
        return m_top;
    // Below the items, the answer is the last row that shows, even partly, so callers still get a
    // nearby index.
    int last = m_top;
    int bottom = 0;
    for (int k = m_top; k < Count(); ++k) {
        bottom += HeightOf(k);
        last = k;
        if (bottom >= height)
            break;
    }
    return last;
}

int ListBoxModel::VisibleRows(int from)
{
    const int height = ClientHeight();
    int rows = 0;
    int used = 0;
    for (int k = from; k < Count(); ++k) {
        used += HeightOf(k);
        if (used > height)
            break;
        ++rows;
    }
    // At least 1, even when a single row is taller than the client area.
    return std::max(rows, 1);
}

int ListBoxModel::MaxTop()
{
    const int height = ClientHeight();
    int used = 0;
    int k = Count() - 1;
    for (; k >= 0; --k) {
        used += HeightOf(k);
        if (used > height)
            break;
    }
    // The walk stops at the first item that no longer fits, so the top is the one after it: with 8
    // rows of 20 in a height of 100, it stops at 2 and gives 3.
    return std::max(0, k + 1);
}

void ListBoxModel::UpdateScroll()
{
    const int maxTop = MaxTop();
    if (m_top > maxTop)
        m_top = maxTop;
    ShowScroll(maxTop);
}

void ListBoxModel::SetTop(int top)
{
    m_top = std::clamp(top, 0, std::max(0, Count() - 1));
    UpdateScroll();
}

void ListBoxModel::EnsureVisible(int i)
{
    if (!Valid(i))
        return;
    if (i < m_top) {
        SetTop(i);
        return;
    }
    // RectOf depends on m_top, so each step moves the item up. In a height of 100 with rows of 20,
    // item 5 ends at pixel 119, then at 99 once the top is 1. Stopping at i shows an item taller
    // than the list from its top.
    while (m_top < i && RectOf(i).bottom() >= ClientHeight())
        ++m_top;
    UpdateScroll();
}

}  // namespace platform::lb
