#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace korvath {

// The list's row sort: a quicksort with the middle key of each range taken
// once as its pivot and Hoare's partition, so rows with equal keys end in the
// order this procedure gives (it is not stable). Returns the new order as
// positions into `keys`.
// sortType 2 compares the numbers at the start of the keys; any other type
// compares the keys as UTF-16 code units.
std::vector<int32_t> SortOrder(const std::vector<QString>& keys, bool ascending, int32_t sortType);

// The number at the start of a text: leading blanks skipped, an optional sign,
// digits with an optional fraction; 0 when the text does not start with one.
double LeadingNumber(const QString& text);

}  // namespace korvath
