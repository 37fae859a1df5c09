// The sort order of a list or tree whose comparison comes from the caller.
#pragma once

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <vector>

namespace platform {

// Bottom-up merge sort of the positions 0 .. n-1. `compare(a, b)` is the
// caller's comparison (< 0: a first). Each merge step only ever moves on
// through its two runs, so any answers at all (inconsistent, random) end in
// a permutation; equal answers keep the earlier item first.
template <class Compare>
std::vector<int> MergeSortOrder(int n, Compare compare)
{
    std::vector<int> order(static_cast<std::size_t>(std::max(n, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> merged(order.size());
    for (int width = 1; width < n; width *= 2) {
        for (int lo = 0; lo < n; lo += 2 * width) {
            const int mid = std::min(lo + width, n);
            const int hi = std::min(lo + 2 * width, n);
            int i = lo;
            int j = mid;
            int k = lo;
            while (i < mid && j < hi) {
                if (compare(order[static_cast<std::size_t>(j)], order[static_cast<std::size_t>(i)]) < 0)
                    merged[static_cast<std::size_t>(k++)] = order[static_cast<std::size_t>(j++)];
                else
                    merged[static_cast<std::size_t>(k++)] = order[static_cast<std::size_t>(i++)];
            }
            while (i < mid)
                merged[static_cast<std::size_t>(k++)] = order[static_cast<std::size_t>(i++)];
            while (j < hi)
                merged[static_cast<std::size_t>(k++)] = order[static_cast<std::size_t>(j++)];
        }
        order.swap(merged);
    }
    return order;
}

}  // namespace platform
