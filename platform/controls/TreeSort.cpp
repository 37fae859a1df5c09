// The tree view's sort of an item's children, by text or by the caller's
// comparison of their data values.
#include "controls/TreeState.h"

#include <vector>

#include "controls/MergeSortOrder.h"
#include "controls/widgets/CtlCommon.h"

namespace platform::tv {

void TreeState::Sort(Id parent, bool recurse, PFNTVCOMPARE compare, LPARAM value)
{
    std::vector<Id> &kids = Kids(parent);
    const std::vector<Id> before = kids;
    std::vector<int> order;
    if (compare) {
        std::vector<LPARAM> data;
        for (Id k : before)
            data.push_back(nodes[k].data);
        order = platform::MergeSortOrder(static_cast<int>(before.size()), [&](int a, int b) {
            return compare(data[static_cast<size_t>(a)], data[static_cast<size_t>(b)], value);
        });
    } else {
        order = platform::MergeSortOrder(static_cast<int>(before.size()), [&](int a, int b) {
            return ctl::CompareItems(nodes[before[static_cast<size_t>(a)]].text,
                                     nodes[before[static_cast<size_t>(b)]].text);
        });
    }
    // The comparison may have changed the tree: sort only what is still there.
    std::vector<Id> &now = Kids(parent);
    if (now != before)
        return;
    std::vector<Id> sorted;
    for (int i : order)
        sorted.push_back(before[static_cast<size_t>(i)]);
    now = sorted;
    if (recurse) {
        for (Id k : sorted) {
            if (Find(k))
                Sort(k, true, compare, value);
        }
    }
}

}  // namespace platform::tv
