#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace korvath {

// The list's row sort: a quicksort with the middle key of each range taken
// once as its pivot and Hoare's partition, so rows with equal keys end in the
// order this procedure gives (it is not stable). Returns the new order as
// positions into `keys`.
// sortType 2 compares the numbers at the start of the keys (leading blanks
// skipped, a sign, digits and a fraction, no exponent; 0 when there is none);
// any other type compares the keys as UTF-16 code units.
std::vector<int32_t> SortOrder(const std::vector<QString>& keys, bool ascending, int32_t sortType);

// The same comparison: negative when `a` sorts before `b`, 0 when they are
// equal, positive when `a` sorts after `b`.
int CompareSortKeys(const QString& a, const QString& b, bool ascending, int32_t sortType);

// The order a stable sort gives by that comparison: rows of equal keys keep
// their order. Returns positions into `keys`.
std::vector<int32_t> StableSortOrder(const std::vector<QString>& keys, bool ascending, int32_t sortType);

}  // namespace korvath
