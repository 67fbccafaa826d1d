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

}  // namespace korvath
