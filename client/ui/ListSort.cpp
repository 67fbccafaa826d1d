#include "client/ui/ListSort.h"

#include "client/support/NumberText.h"

#include <algorithm>
#include <utility>

namespace korvath {
namespace {

int CompareUnits(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

int CompareSortKeys(const QString& a, const QString& b, bool ascending, int32_t sortType) {
    int c = 0;
    if (sortType == 2) {
        const double x = LeadingNumberWithoutExponent(a);
        const double y = LeadingNumberWithoutExponent(b);
        c = x < y ? -1 : (x > y ? 1 : 0);
    } else {
        c = CompareUnits(a, b);
    }
    return ascending ? c : -c;
}

std::vector<int32_t> StableSortOrder(const std::vector<QString>& keys, bool ascending, int32_t sortType) {
    std::vector<int32_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
        return CompareSortKeys(keys[a], keys[b], ascending, sortType) < 0;
    });
    return order;
}

std::vector<int32_t> SortOrder(const std::vector<QString>& keys, bool ascending, int32_t sortType) {
    const int32_t n = static_cast<int32_t>(keys.size());
    std::vector<int32_t> order(n);
    for (int32_t i = 0; i < n; ++i) order[i] = i;
    if (n < 2) return order;

    std::vector<double> numbers;
    if (sortType == 2) {
        numbers.reserve(n);
        for (const QString& key : keys) numbers.push_back(LeadingNumberWithoutExponent(key));
    }
    // True when the row at original position a sorts before the one at b.
    auto before = [&](int32_t a, int32_t b) {
        const int c = sortType == 2 ? (numbers[a] < numbers[b] ? -1 : (numbers[a] > numbers[b] ? 1 : 0))
                                    : CompareUnits(keys[a], keys[b]);
        return ascending ? c < 0 : c > 0;
    };

    // The ranges are disjoint, so the order in which they are sorted does not
    // change the result; an explicit stack keeps deep partitions off the call stack.
    std::vector<std::pair<int32_t, int32_t>> ranges{{0, n - 1}};
    while (!ranges.empty()) {
        const auto [lo, hi] = ranges.back();
        ranges.pop_back();
        const int32_t pivot = order[(lo + hi) / 2];
        int32_t i = lo;
        int32_t j = hi;
        do {
            while (before(order[i], pivot)) ++i;
            while (before(pivot, order[j])) --j;
            if (i <= j) {
                std::swap(order[i], order[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (i < hi) ranges.emplace_back(i, hi);
        if (lo < j) ranges.emplace_back(lo, j);
    }
    return order;
}

}  // namespace korvath
