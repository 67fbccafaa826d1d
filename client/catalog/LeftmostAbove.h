#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace korvath {

// Values at positions 0 … n - 1, each unset until given, answering the first
// position up to a bound whose value lies strictly above a threshold, in
// logarithmic time (a segment tree of maxima).
class LeftmostAbove {
public:
    explicit LeftmostAbove(int32_t n);

    void Set(int32_t position, int64_t value);
    // The first position of 0 … last whose value is above `threshold`; -1
    // when none is.
    int32_t First(int32_t last, int64_t threshold) const;

private:
    int32_t Find(size_t node, int32_t from, int32_t to, int32_t last, int64_t threshold) const;

    int32_t leaves_ = 1;
    std::vector<int64_t> maxima_;  // node 1 the root, node k's children 2k and 2k + 1
};

}  // namespace korvath
