#include "client/catalog/ExchangeSortOrder.h"

#include "client/catalog/PositionCounts.h"

#include <cstddef>

namespace korvath {

// Why this gives the procedure's order. Step i leaves at i the first of the
// smallest items behind i, and moves each item that was smaller than every
// item before it (a record) to the place of the next record. Items of a
// rank r move only as records, and whether an item is one depends on the
// items of smaller or equal rank alone; so the items of rank r end in the
// order the procedure gives them among the items of rank r or less. There
// every item of rank r is a largest one: it is a record only at the head,
// and then it moves to the place of the first smaller item behind it. So
// while smaller items remain, each smaller item that follows a run of rank r
// items at the head turns that run by one (its first item goes to its end);
// a smaller item at the head goes without moving them. Taking the rank r
// items in their order, item t joins the run at the point the turns have
// reached, and the run turns once more for every smaller item before the
// next rank r item.
std::vector<int32_t> ExchangeSortOrder(const std::vector<int32_t>& ranks) {
    const auto n = static_cast<int32_t>(ranks.size());
    int32_t rankCount = 0;
    for (const int32_t rank : ranks) rankCount = std::max(rankCount, rank + 1);
    // The items of each rank in their order.
    std::vector<std::vector<int32_t>> byRank(static_cast<size_t>(rankCount));
    for (int32_t i = 0; i < n; ++i) byRank[static_cast<size_t>(ranks[static_cast<size_t>(i)])].push_back(i);

    std::vector<int32_t> order;
    order.reserve(static_cast<size_t>(n));
    PositionCounts smaller(n);
    std::vector<int32_t> insertAt;
    std::vector<int32_t> run;
    for (const std::vector<int32_t>& items : byRank) {
        const auto m = static_cast<int32_t>(items.size());
        if (m == 0) continue;
        // Where in the run (of t items so far) item t goes, and the turns
        // after the last one.
        insertAt.assign(static_cast<size_t>(m), 0);
        int64_t head = 0;
        for (int32_t t = 0; t < m; ++t) {
            insertAt[static_cast<size_t>(t)] = static_cast<int32_t>(head);
            const int32_t from = items[static_cast<size_t>(t)] + 1;
            const int32_t to = t + 1 < m ? items[static_cast<size_t>(t) + 1] : n;
            const int32_t between = smaller.Below(to) - smaller.Below(from);
            head = (head + 1 + between) % (t + 1);
        }
        // The run as the insertions leave it: the last item inserted keeps
        // its place, each earlier one takes its place among those left.
        PositionCounts open(m, true);
        run.assign(static_cast<size_t>(m), 0);
        for (int32_t t = m - 1; t >= 0; --t) {
            const int32_t place = open.Kth(insertAt[static_cast<size_t>(t)]);
            run[static_cast<size_t>(place)] = items[static_cast<size_t>(t)];
            open.Add(place, -1);
        }
        for (int32_t k = 0; k < m; ++k) order.push_back(run[static_cast<size_t>((head + k) % m)]);
        for (const int32_t item : items) smaller.Add(item, 1);
    }
    return order;
}

}  // namespace korvath
