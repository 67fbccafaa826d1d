#pragma once

#include "client/support/clsOperXML.h"

#include <cstdint>
#include <vector>

namespace korvath {

// The numbered child elements of one element ("r1", "r2", … or "tp0", "tp1",
// …) that fill the positions of a list whose length the file states, found in
// one pass over the children instead of one look-up by name per position.
// The stated count is clamped to the numbered child elements the parent
// holds (of any number): a count costs no more than the elements behind it,
// and a file that holds as many elements as it counts reads as before.
class NumberedElements {
public:
    // Position p (1 … count) is read from the first child element named
    // `prefix` followed by p - 1 + `firstNumber` in plain decimal.
    NumberedElements(const clsOperXML::Element& parent, const char* prefix, int32_t claimed, int32_t firstNumber = 1);

    // The stated count, clamped to 0 … the parent's numbered child elements.
    int32_t count() const { return count_; }
    // The element at `position`; absent where the parent has none of that
    // number, and outside 1 … count.
    clsOperXML::Element at(int32_t position) const;

private:
    clsOperXML::Element parent_;
    int32_t count_ = 0;
    // A list of one (a room's one sub-room, a group's one map) keeps its
    // element here, without a list of its own: a large catalogue reads
    // tens of thousands of them.
    pugi::xml_node single_;
    std::vector<pugi::xml_node> nodes_;
};

}  // namespace korvath
