#include "client/support/NumberedElements.h"

#include <algorithm>
#include <cstring>

namespace korvath {
namespace {

constexpr int64_t kBeyondAnyCount = int64_t{1} << 32;
// A short list copies what it gathered, and the gathering keeps its memory
// for the next list; a long one takes it over.
constexpr size_t kCopiedAtMost = 256;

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
    count_ = claimed;
    const size_t prefixLength = std::strlen(prefix);
    // The elements that fill a position, gathered in the one walk over the
    // children: a second walk would meet every child of a long list again,
    // far apart in memory. The list keeps its memory from one use to the next.
    thread_local std::vector<Numbered> found;
    found.clear();
    bool ascending = true;  // each number above the one before: no repeats, nothing to sort
    for (pugi::xml_node child = parent.node().first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const int64_t number = NumberAfter(child.name(), prefix, prefixLength);
        if (number < 0) continue;
        const int64_t position = number - firstNumber + 1;
        if (position < 1 || position > claimed) continue;
        if (!found.empty() && found.back().first >= position) ascending = false;
        found.emplace_back(static_cast<int32_t>(position), child);
        // Every position filled in order: whatever follows repeats a number.
        if (ascending && found.size() == static_cast<size_t>(claimed)) break;
    }
    if (!ascending) {
        // The first element of each number counts, as a look-up by name finds it.
        const auto byPosition = [](const Numbered& a, const Numbered& b) { return a.first < b.first; };
        std::stable_sort(found.begin(), found.end(), byPosition);
        const auto samePosition = [](const Numbered& a, const Numbered& b) { return a.first == b.first; };
        found.erase(std::unique(found.begin(), found.end(), samePosition), found.end());
    }
    if (found.size() == 1) {
        single_ = found.front();
    } else if (found.size() > kCopiedAtMost) {
        held_.swap(found);
    } else {
        held_.assign(found.begin(), found.end());
    }
}

clsOperXML::Element NumberedElements::at(int32_t position) const {
    if (position < 1 || position > count_) return {};
    if (single_.second) return single_.first == position ? parent_.Sibling(single_.second) : clsOperXML::Element();
    const auto it = std::lower_bound(held_.begin(), held_.end(), position,
                                     [](const Numbered& entry, int32_t p) { return entry.first < p; });
    return it != held_.end() && it->first == position ? parent_.Sibling(it->second) : clsOperXML::Element();
}

}  // namespace korvath
