#include "client/support/NumberedElements.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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
    // The children that may fill a position, in document order, gathered in
    // the one walk over the children: a second walk would meet every child
    // of a long list again, far apart in memory. The list keeps its memory
    // from one use to the next.
    thread_local std::vector<std::pair<int64_t, pugi::xml_node>> found;
    found.clear();
    int32_t held = 0;
    for (pugi::xml_node child = parent.node().first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const int64_t number = NumberAfter(child.name(), prefix, prefixLength);
        if (number < 0) continue;
        held = std::min(held + 1, claimed);
        const int64_t position = number - firstNumber + 1;
        if (position < 1 || position > claimed) continue;
        if (claimed == 1) {
            // The first element of the one position: nothing after it changes the list.
            single_ = child;
            break;
        }
        found.emplace_back(position, child);
    }
    count_ = held;
    if (held > 1) nodes_.resize(static_cast<size_t>(held));
    pugi::xml_node* places = held > 1 ? nodes_.data() : &single_;
    for (const auto& [position, child] : found) {
        if (position > held) continue;
        pugi::xml_node& slot = places[position - 1];
        if (!slot) slot = child;
    }
}

clsOperXML::Element NumberedElements::at(int32_t position) const {
    if (position < 1 || position > count()) return {};
    return parent_.Sibling(count_ > 1 ? nodes_[static_cast<size_t>(position) - 1] : single_);
}

}  // namespace korvath
