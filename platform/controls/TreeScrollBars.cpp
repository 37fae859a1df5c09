// The tree view's life with its window (a live state with its scroll bars)
// and its scrolling by whole rows.
#include "controls/TreeState.h"

#include <algorithm>

#include "win32/WinUser.h"

namespace platform::tv {

// Keeps the set of state addresses that are live, binds a tree to its window and fits the scroll
// bars and offsets to the rows. Attach adds the state to that set and Detach removes it, and a
// notifying step can then learn from the address alone whether its tree survived. Relayout is the
// one place that brings both offsets back into range and hands them to the bars. Callers therefore
// write an offset first and call it afterwards, as EnsureRowVisible does.
std::unordered_set<const TreeState *> &TreeState::Live()
{
    static std::unordered_set<const TreeState *> live;
    return live;
}

void TreeState::Attach(HWND window)
{
    // A fresh tree (the object may have been created before).
    if (bars)
        bars->Destroy();
    *this = TreeState{};
    hwnd = window;
    Live().insert(this);
    bars = MakeScrollBars(window);
}

void TreeState::Detach()
{
    // Leaves the live set before the items go, so Alive() is already false while the rest is torn
    // down.
    Live().erase(this);
    if (bars)
        bars->Destroy();
    nodes.clear();
    roots.clear();
    caret = drop = 0;
    Dirty();
}

QRect TreeState::Area() const
{
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    int w = rc.right - rc.left;
    int h = rc.bottom - rc.top;
    if (bars && bars->Shown(true))
        w -= bars->Thickness(true);
    if (bars && bars->Shown(false))
        h -= bars->Thickness(false);
    return QRect(0, 0, std::max(0, w), std::max(0, h));
}

void TreeState::Relayout()
{
    if (!hwnd)
        return;
    RECT rc{};
    ::GetClientRect(hwnd, &rc);
    const int w = rc.right - rc.left;
    const int h = rc.bottom - rc.top;
    const DWORD s = Style();
    const bool noScroll = s & TVS_NOSCROLL;
    const int rowsTotal = static_cast<int>(Rows().size());
    const int ih = std::max(1, ItemHeight());
    const int content = ContentWidth();
    const int bw = bars ? bars->WantedThickness(true) : 0;
    const int bh = bars ? bars->WantedThickness(false) : 0;
    bool showV = false;
    bool showH = false;
    // Each bar takes room from the other, so one pass is not enough. With a 100 by 100 client,
    // five rows of 20, content 120 wide and bars of 16, the first pass wants only the horizontal
    // bar. The second has 84 pixels of height for 100 of rows and adds the vertical one.
    for (int pass = 0; pass < 2 && !noScroll; ++pass) {
        const int availH = h - (showH ? bh : 0);
        const int availW = w - (showV ? bw : 0);
        showV = rowsTotal * ih > availH;
        showH = !(s & TVS_NOHSCROLL) && content > availW - (showV ? bw : 0);
    }
    if (bars) {
        bars->Place(true, showV && w > bw, w - bw, 0, bw, std::max(0, h - (showH ? bh : 0)));
        bars->Place(false, showH && h > bh, 0, h - bh, std::max(0, w - (showV ? bw : 0)), bh);
    }
    // MaxTop() and Area() subtract the bars that are shown, so both clamps must follow the Place
    // calls.
    top = std::clamp(top, 0, MaxTop());
    const QRect area = Area();
    const int maxX = std::max(0, content - area.width());
    scrollX = (s & TVS_NOHSCROLL) ? 0 : std::clamp(scrollX, 0, maxX);
    if (bars) {
        bars->SetRange(true, MaxTop(), Page(), 1, top);
        bars->SetRange(false, maxX, std::max(1, area.width()), 8, scrollX);
    }
    ::InvalidateRect(hwnd, nullptr, TRUE);
}

void TreeState::EnsureRowVisible(int row)
{
    if (row < 0)
        return;
    const int page = Page();
    // Scrolls no further than needed: with top 0 and a page of 5, row 7 gives top 3, which shows
    // rows 3 to 7.
    if (row < top)
        top = row;
    else if (row >= top + page)
        top = row - page + 1;
    Relayout();
}

}  // namespace platform::tv
