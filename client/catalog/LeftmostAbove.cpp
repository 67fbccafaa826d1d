#include "client/catalog/LeftmostAbove.h"

#include <algorithm>
#include <limits>

namespace korvath {
namespace {

constexpr int64_t kUnset = std::numeric_limits<int64_t>::min();

}  // namespace

LeftmostAbove::LeftmostAbove(int32_t n) {
    while (leaves_ < n) leaves_ *= 2;
    maxima_.assign(2 * static_cast<size_t>(leaves_), kUnset);
}

void LeftmostAbove::Set(int32_t position, int64_t value) {
    size_t node = static_cast<size_t>(leaves_) + static_cast<size_t>(position);
    maxima_[node] = value;
    for (node /= 2; node >= 1; node /= 2) maxima_[node] = std::max(maxima_[2 * node], maxima_[2 * node + 1]);
}

int32_t LeftmostAbove::First(int32_t last, int64_t threshold) const {
    return last < 0 ? -1 : Find(1, 0, leaves_ - 1, last, threshold);
}

// Within node's span from … to: every subtree wholly inside the bound whose
// maximum is not above the threshold is passed over at once, so the search
// descends one path and the bound's edge.
int32_t LeftmostAbove::Find(size_t node, int32_t from, int32_t to, int32_t last, int64_t threshold) const {
    if (from > last || maxima_[node] <= threshold) return -1;
    if (from == to) return from;
    const int32_t middle = from + (to - from) / 2;
    const int32_t left = Find(2 * node, from, middle, last, threshold);
    return left >= 0 ? left : Find(2 * node + 1, middle + 1, to, last, threshold);
}

}  // namespace korvath
