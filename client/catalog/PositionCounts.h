#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvath {

// Counts at positions 0 … n - 1 that change one at a time, answering the
// count below a position and where the k-th counted one stands, each in
// logarithmic time (a binary indexed tree).
class PositionCounts {
public:
    // Every position counted once when `everyOne`, else none.
    explicit PositionCounts(int32_t n, bool everyOne = false);

    void Add(int32_t position, int32_t delta);
    // The count at positions 0 … end - 1.
    int32_t Below(int32_t end) const;
    // The position of the counted one that has k counted before it (k from
    // 0), for counts of 0 and 1; n when there are not that many.
    int32_t Kth(int32_t k) const;

private:
    std::vector<int32_t> tree_;  // 1-based: tree_[i] sums the positions i - lowbit(i) … i - 1
};

}  // namespace korvath
