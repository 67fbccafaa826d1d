#pragma once

#include "client/support/clsOperXML.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace korvath {

// The numbered child elements of one element ("r1", "r2", … or "tp0", "tp1",
// …) that fill the positions 1 … count of a list whose count the file states,
// found in one pass over the children instead of one look-up by name per
// position. Every position keeps the element its number names, whatever
// other numbers are missing; a position without one is empty. What this
// holds grows with the elements the parent holds, never with the count it
// states, so a reader that builds records for the held positions only costs
// what the file holds.
class NumberedElements {
public:
    // Position p (1 … count) is read from the first child element named
    // `prefix` followed by p - 1 + `firstNumber` in plain decimal.
    NumberedElements(const clsOperXML::Element& parent, const char* prefix, int32_t claimed, int32_t firstNumber = 1);

    // The stated count; 0 when it is below 1.
    int32_t count() const { return count_; }

    // The positions that hold an element, ascending: position(0) < position(1)
    // < … < position(held() - 1), each read from element(i).
    int32_t held() const { return static_cast<int32_t>(held_.size()) + (single_.second ? 1 : 0); }
    int32_t position(int32_t i) const { return Held(i).first; }
    clsOperXML::Element element(int32_t i) const { return parent_.Sibling(Held(i).second); }
    // The same element as a bare node, for a reader that needs no reference
    // keeping its document alive.
    pugi::xml_node node(int32_t i) const { return Held(i).second; }

    // The element at `position`; absent where the parent has none of that
    // number, and outside 1 … count.
    clsOperXML::Element at(int32_t position) const;

private:
    using Numbered = std::pair<int32_t, pugi::xml_node>;

    const Numbered& Held(int32_t i) const { return single_.second ? single_ : held_[static_cast<size_t>(i)]; }

    clsOperXML::Element parent_;
    int32_t count_ = 0;
    // A list holding one element (a room's one sub-room, a group's one map)
    // keeps it here, without a list of its own: a large catalogue reads tens
    // of thousands of them.
    Numbered single_{0, {}};
    std::vector<Numbered> held_;
};

}  // namespace korvath
