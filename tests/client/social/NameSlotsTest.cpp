#include "client/social/NameSlots.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace socialtest {
namespace {

// Thousands of positions named from a few thousand names (so that the table
// grows, its entries crowd and many names hold several positions) come and
// go at random; after any change the table finds what a walk of the
// positions finds: the first position of each name and the later ones in
// order, nothing for a name no position holds.
TEST(NameSlotsTest, FindsWhatAWalkOfThePositionsFinds) {
    constexpr int kPositions = 4000;
    std::vector<std::optional<QString>> held(kPositions + 1);  // by position, what the owner holds
    korvath::NameSlots table;
    const korvath::NameSlots::NameAt nameAt = [&held](int16_t position) -> const QString& {
        return *held[static_cast<size_t>(position)];
    };
    std::mt19937 random(89);
    const auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto nameOf = [](int n) { return n == 0 ? QString() : QStringLiteral("名%1").arg(n); };
    const auto expectWalk = [&](int step) {
        std::map<QString, std::vector<int16_t>> walk;
        for (int16_t position = 1; position <= kPositions; ++position)
            if (held[static_cast<size_t>(position)]) walk[*held[static_cast<size_t>(position)]].push_back(position);
        for (int n = 0; n < 2600; n += 1 + pick(7)) {
            const QString name = nameOf(n);
            const auto found = walk.find(name);
            const std::vector<int16_t>* later = table.Later(name, nameAt);
            if (found == walk.end()) {
                ASSERT_EQ(table.First(name, nameAt), 0) << step << " " << n;
                ASSERT_EQ(later, nullptr) << step << " " << n;
                continue;
            }
            ASSERT_EQ(table.First(name, nameAt), found->second.front()) << step << " " << n;
            const std::vector<int16_t> after(found->second.begin() + 1, found->second.end());
            ASSERT_EQ(later ? *later : std::vector<int16_t>(), after) << step << " " << n;
        }
    };
    for (int step = 0; step < 30000; ++step) {
        // Filling for the first half, emptying for the second.
        const bool add = pick(10) < (step < 15000 ? 7 : 3);
        const auto position = static_cast<int16_t>(1 + pick(kPositions));
        std::optional<QString>& at = held[static_cast<size_t>(position)];
        if (add && !at) {
            at = nameOf(pick(2500));
            table.Add(*at, position, nameAt);
        } else if (!add && at) {
            table.Remove(*at, position, nameAt);
            at.reset();
        }
        if (step % 1500 == 0) expectWalk(step);
    }
    expectWalk(30000);
    table.clear();
    EXPECT_EQ(table.First(nameOf(1), nameAt), 0);
}

}  // namespace
}  // namespace socialtest
