// The column header's state: its items in display order and the press or
// divider drag the left button started.
#pragma once

#include <string>
#include <vector>

#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

namespace platform::hd {

struct HeaderState {
    struct Item {
        std::string text;  // GBK
        int width = 0;
        int fmt = HDF_LEFT | HDF_STRING;
        LPARAM lParam = 0;
        HBITMAP bitmap = nullptr;
        int image = -1;
    };
    std::vector<Item> items;
    HIMAGELIST images = nullptr;
    int pressed = -1;          // item the left button went down on
    bool pressInside = false;  // the pointer is still on it
    int tracking = -1;         // item whose divider is being dragged
    int trackStartX = 0;
    int trackStartWidth = 0;

    int Count() const { return static_cast<int>(items.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }
    // Item i's left edge: the widths of the items before it.
    int Left(int i) const;

    // ---- Items (HeaderItems.cpp) ----
    // Copies the fields `out->mask` names out of item i.
    void CopyOut(int i, HDITEM *out) const;
    // Copies the fields `in->mask` names into an item.
    static void CopyIn(Item &it, const HDITEM *in);

    // ---- Layout (HeaderLayout.cpp) ----
    // What lies under client point `pt` of the header window: an item, a
    // divider (HHT_ONDIVOPEN for one that opens a hidden item) or nothing.
    void HitTest(HWND hwnd, POINT pt, HDHITTESTINFO &info) const;
    // The header's height with its font (0 for HDS_HIDDEN).
    static int Height(HWND hwnd);
};

}  // namespace platform::hd
