/*
 * Keeps partial sums in a tree where both updates and queries move by the lowest set bit of the
 * index, upwards to add and downwards to sum.
 */
#include "client/catalog/PositionCounts.h"

#include <bit>

namespace korvath {

PositionCounts::PositionCounts(int32_t n, bool everyOne) : tree_(static_cast<size_t>(n) + 1, 0) {
    if (!everyOne) return;
    // With every position counted, a node's sum is its width: node 6 covers positions 4 and 5 and
    // holds 2.
    for (int32_t i = 1; i <= n; ++i) tree_[static_cast<size_t>(i)] = i & -i;
}

void PositionCounts::Add(int32_t position, int32_t delta) {
    const auto n = static_cast<int32_t>(tree_.size()) - 1;
    for (int32_t i = position + 1; i <= n; i += i & -i) tree_[static_cast<size_t>(i)] += delta;
}

int32_t PositionCounts::Below(int32_t end) const {
    int32_t sum = 0;
    for (int32_t i = end; i > 0; i -= i & -i) sum += tree_[static_cast<size_t>(i)];
    return sum;
}

int32_t PositionCounts::Kth(int32_t k) const {
    const auto n = static_cast<int32_t>(tree_.size()) - 1;
    int32_t at = 0;
    // Halving steps skip whole nodes while they hold at most k. With five ones and k = 3, node 4
    // is refused, nodes 2 and 3 are taken, and the answer is 3.
    for (int32_t step = static_cast<int32_t>(std::bit_floor(static_cast<uint32_t>(n))); step > 0; step >>= 1) {
        const int32_t next = at + step;
        if (next <= n && tree_[static_cast<size_t>(next)] <= k) {
            at = next;
            k -= tree_[static_cast<size_t>(next)];
        }
    }
    return at;
}

}  // namespace korvath
