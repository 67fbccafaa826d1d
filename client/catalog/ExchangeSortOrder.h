#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace korvath {

// The order an exchange sort leaves items in: for i = 1 … n - 1 and
// j = i + 1 … n, the items at i and j change places when item j comes
// strictly before item i. Items of equal keys end in the order that
// procedure gives them, which no stable sort gives; this finds it in
// n log n instead of the procedure's n².
//
// `ranks` gives each item's key as a rank (a smaller rank comes first,
// equal ranks are equal keys); the answer is the items' indexes in their
// sorted order.
std::vector<int32_t> ExchangeSortOrder(const std::vector<int32_t>& ranks);

// The same for keys compared with operator<.
template <typename Key>
std::vector<int32_t> ExchangeSortOrderOfKeys(const std::vector<Key>& keys) {
    std::vector<Key> distinct = keys;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    std::vector<int32_t> ranks;
    ranks.reserve(keys.size());
    for (const Key& key : keys) {
        ranks.push_back(static_cast<int32_t>(std::lower_bound(distinct.begin(), distinct.end(), key) - distinct.begin()));
    }
    return ExchangeSortOrder(ranks);
}

}  // namespace korvath
