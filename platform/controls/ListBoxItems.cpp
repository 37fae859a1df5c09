// The list box's item storage: inserting (measured for a variable-height
// list), deleting, sorted positions and searches, and the item heights.
#include "controls/ListBoxModel.h"

#include <algorithm>

#include "mfc/OwnerDraw.h"
#include "controls/widgets/CtlCommon.h"

namespace platform::lb {

// Keeps the items and the indexes that point into them in step: inserting and deleting shift the
// selection, caret and anchor, then refresh the scroll range. Heights come from the font unless an
// owner-drawn list's parent answers a measure request, made once for a fixed-height list and per
// item for a variable one.
DWORD ListBoxModel::Style() const { return ctl::StyleOf(Hwnd()); }

int ListBoxModel::FixedHeight()
{
    if (m_fixedHeight > 0)
        return m_fixedHeight;
    const int def = FontItemHeight();
    // Without a window the parent can't be asked, so the font height is returned but not cached.
    if (!Hwnd())
        return def;
    // Cached before the request goes out, so a parent that asks for the item height while
    // answering gets this value instead of starting another measurement.
    m_fixedHeight = def;
    if (OwnerDraw() && !Variable()) {
        MEASUREITEMSTRUCT mis{
            ODT_LISTBOX, ctl::IdOf(Hwnd()), 0, static_cast<UINT>(ClientWidth()), static_cast<UINT>(def), 0};
        SendMeasureItem(Hwnd(), mis);
        if (mis.itemHeight > 0)
            m_fixedHeight = static_cast<int>(std::min<UINT>(mis.itemHeight, 255));
    }
    return m_fixedHeight;
}

int ListBoxModel::InsertAt(int index, Item item)
{
    if (index < 0 || index > Count())
        index = Count();
    m_items.insert(m_items.begin() + index, std::move(item));
    // An index at or after the new item moves with its item: a selection at 2 becomes 3 after
    // inserting at 2, while -1 stays.
    if (m_cur >= index)
        ++m_cur;
    if (m_caret >= index)
        ++m_caret;
    if (m_anchor >= index)
        ++m_anchor;
    if (Variable() && Hwnd()) {
        // The item is already in the list, so the parent can look it up by this index; the height
        // is preset to the fixed one in case it gives no answer.
        MEASUREITEMSTRUCT mis{ODT_LISTBOX,
                              ctl::IdOf(Hwnd()),
                              static_cast<UINT>(index),
                              static_cast<UINT>(ClientWidth()),
                              static_cast<UINT>(FixedHeight()),
                              m_items[static_cast<size_t>(index)].data};
        SendMeasureItem(Hwnd(), mis);
        m_items[static_cast<size_t>(index)].height = static_cast<int>(std::min<UINT>(mis.itemHeight, 255));
    } else {
        m_items[static_cast<size_t>(index)].height = FixedHeight();
    }
    UpdateScroll();
    return index;
}

int ListBoxModel::SortedPosition(const std::string &text) const { return ctl::SortedPosition(m_items, text); }

void ListBoxModel::Delete(int i)
{
    m_items.erase(m_items.begin() + i);
    // After deleting item 2, an index of 2 becomes -1, 5 becomes 4 and 1 stays.
    auto fix = [i](int &v) {
        if (v == i)
            v = -1;
        else if (v > i)
            --v;
    };
    fix(m_cur);
    fix(m_caret);
    fix(m_anchor);
    UpdateScroll();
}

int ListBoxModel::Find(int startAfter, const std::string &text, bool exact) const
{
    return ctl::FindItem(m_items, startAfter, text, exact);
}

}  // namespace platform::lb
