// What a list view stores per item and per column.
#pragma once

#include <string>
#include <vector>

#include "win32/CommCtrl.h"
#include "win32/WinTypes.h"

namespace platform::lv {

struct SubItem {
    std::string text;  // GBK
    int image = -1;
};

struct Item {
    std::vector<SubItem> subs;  // [0] is the item itself; grows as sub-items are set
    LPARAM data = 0;
    UINT state = 0;  // LVIS_*
    int indent = 0;

    SubItem &Sub(int i)
    {
        if (static_cast<int>(subs.size()) <= i)
            subs.resize(static_cast<size_t>(i) + 1);
        return subs[static_cast<size_t>(i)];
    }
    const SubItem *SubOrNull(int i) const
    {
        return i >= 0 && i < static_cast<int>(subs.size()) ? &subs[static_cast<size_t>(i)] : nullptr;
    }
};

// A column's own data; its text and width live in the header window.
struct Column {
    int fmt = LVCFMT_LEFT;
    int subItem = 0;
    int image = -1;
};

}  // namespace platform::lv
