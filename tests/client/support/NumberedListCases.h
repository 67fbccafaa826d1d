#pragma once

// How a list of numbered elements whose count the file states is read: every
// element whose number lies within the count sits at the position its number
// gives, the positions between stay empty. One table for every list that
// reads this way (the catalogue's lists, the updater's list check, the class
// they share).

#include <cstdint>
#include <set>
#include <vector>

namespace numberedtest {

struct NumberedCase {
    const char* what;
    int32_t stated;                // the count the file states
    std::vector<int32_t> numbers;  // the positions its elements name, in document order
    int32_t count;                 // the list's count after reading
    std::vector<int32_t> filled;   // the positions that hold an element
};

inline const std::vector<NumberedCase>& NumberedCases() {
    static const std::vector<NumberedCase> cases = {
        {"a gap keeps the last element", 3, {1, 3}, 3, {1, 3}},
        {"every element", 3, {1, 2, 3}, 3, {1, 2, 3}},
        {"only the last of the most a list counts", 32767, {32767}, 32767, {32767}},
        {"elements beyond the count are not read", 2, {1, 2, 3}, 2, {1, 2}},
        {"any order, the first of a number counts", 4, {4, 2, 4}, 4, {2, 4}},
        {"a count without elements", 2, {}, 2, {}},
        {"no count", 0, {1}, 0, {}},
    };
    return cases;
}

// The value the element for `number` carries in a case's file: the number
// for its first element, its negative for a later one, so that a reader
// that takes a later element of a number reads the wrong sign.
struct NumberedElementValues {
    int32_t Next(int32_t number) { return seen.insert(number).second ? number : -number; }
    std::set<int32_t> seen;
};

// The positions a reader is asked about: those filled, the first two and the
// last, and one past the end.
inline std::vector<int32_t> PositionsToCheck(const NumberedCase& c) {
    std::set<int32_t> positions(c.filled.begin(), c.filled.end());
    for (int32_t p : {1, 2, c.count, c.count + 1}) {
        if (p >= 1) positions.insert(p);
    }
    return {positions.begin(), positions.end()};
}

// What a position should read: its own number when filled, 0 when empty.
inline int32_t Expected(const NumberedCase& c, int32_t position) {
    for (int32_t p : c.filled) {
        if (p == position) return p;
    }
    return 0;
}

}  // namespace numberedtest
