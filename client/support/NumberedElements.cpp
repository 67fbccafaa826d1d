#include "client/support/NumberedElements.h"

#include <cstring>

namespace korvath {
namespace {

constexpr int64_t kBeyondAnyCount = int64_t{1} << 32;

// The number after `prefix` in `name` when the rest is plain decimal without
// a leading zero ("0" itself is one), numbers past any count read as
// kBeyondAnyCount; -1 for any other name.
int64_t NumberAfter(const char* name, const char* prefix, size_t prefixLength) {
    // Letter by letter: a prefix is a letter or two, shorter than a call.
    for (size_t k = 0; k < prefixLength; ++k) {
        if (name[k] != prefix[k]) return -1;
    }
    const char* digits = name + prefixLength;
    if (digits[0] < '0' || digits[0] > '9' || (digits[0] == '0' && digits[1] != '\0')) return -1;
    int64_t number = 0;
    for (const char* c = digits; *c; ++c) {
        if (*c < '0' || *c > '9') return -1;
        if (number < kBeyondAnyCount) number = number * 10 + (*c - '0');
    }
    return number < kBeyondAnyCount ? number : kBeyondAnyCount;
}

}  // namespace

NumberedElements::NumberedElements(const clsOperXML::Element& parent, const char* prefix, int32_t claimed,
                                   int32_t firstNumber)
    : parent_(parent) {
    if (claimed < 1 || !parent) return;
    const size_t prefixLength = std::strlen(prefix);
    const auto numberOf = [&](pugi::xml_node child) {
        return child.type() == pugi::node_element ? NumberAfter(child.name(), prefix, prefixLength) : -1;
    };
    int32_t held = 0;
    for (pugi::xml_node child = parent.node().first_child(); child && held < claimed; child = child.next_sibling()) {
        if (numberOf(child) >= 0) ++held;
    }
    count_ = held;
    if (held > 1) nodes_.resize(static_cast<size_t>(held));
    pugi::xml_node* places = held > 1 ? nodes_.data() : &single_;
    for (pugi::xml_node child = parent.node().first_child(); child && held > 0; child = child.next_sibling()) {
        const int64_t position = numberOf(child) - firstNumber + 1;
        if (position < 1 || position > held) continue;
        pugi::xml_node& slot = places[position - 1];
        if (!slot) slot = child;
    }
}

clsOperXML::Element NumberedElements::at(int32_t position) const {
    if (position < 1 || position > count()) return {};
    return parent_.Sibling(count_ > 1 ? nodes_[static_cast<size_t>(position) - 1] : single_);
}

}  // namespace korvath
