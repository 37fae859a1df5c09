// The list view's sort by the caller's comparison (LVM_SORTITEMS with the
// items' data values, LVM_SORTITEMSEX with their indexes).
#include "controls/ListViewProc.h"

#include <vector>

#include "controls/MergeSortOrder.h"

namespace platform::lv {

bool ListViewProc::Sort(PFNLVCOMPARE compare, LPARAM sortParam, bool byIndex)
{
    if (!compare)
        return false;
    const int n = m_l->Count();
    // Compare snapshots: a comparison that changes the list cannot
    // make the sort read past its items.
    std::vector<LPARAM> keys(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        keys[static_cast<size_t>(k)] = byIndex ? k : ItemOf(k).data;
    const std::vector<int> order = platform::MergeSortOrder(n, [&](int a, int b) {
        return compare(keys[static_cast<size_t>(a)], keys[static_cast<size_t>(b)], sortParam);
    });
    if (!Alive() || m_l->Count() != n)
        return false;
    std::vector<Item> sorted;
    sorted.reserve(static_cast<size_t>(n));
    std::vector<int> newIndex(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        sorted.push_back(std::move(m_l->items[static_cast<size_t>(order[static_cast<size_t>(k)])]));
        newIndex[static_cast<size_t>(order[static_cast<size_t>(k)])] = k;
    }
    m_l->items.swap(sorted);
    if (m_l->Valid(m_l->selectionMark))
        m_l->selectionMark = newIndex[static_cast<size_t>(m_l->selectionMark)];
    if (m_l->Valid(m_l->hotItem))
        m_l->hotItem = newIndex[static_cast<size_t>(m_l->hotItem)];
    m_l->Repaint();
    return true;
}

LRESULT ListViewProc::OnSortItems(WPARAM wParam, LPARAM lParam)
{
    return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), false) ? TRUE : FALSE;
}

LRESULT ListViewProc::OnSortItemsEx(WPARAM wParam, LPARAM lParam)
{
    return Sort(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam), true) ? TRUE : FALSE;
}

}  // namespace platform::lv
