#include "client/ui/clsFastCollection.h"
#include "client/ui/cls_ListItem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace korvath {
namespace {

using Collection = clsFastCollection<int>;

std::shared_ptr<int> Value(int v) { return std::make_shared<int>(v); }

std::vector<int> Contents(const Collection& c) {
    std::vector<int> out;
    for (int32_t i = 1; i <= c.Count(); ++i) out.push_back(*c.Item(i));
    return out;
}

TEST(FastCollection, GrowsAndShrinksInBlocksOfAThousand) {
    Collection c;
    EXPECT_EQ(c.Capacity(), 0);
    for (int i = 1; i <= 1000; ++i) c.Add(Value(i));
    EXPECT_EQ(c.Capacity(), 1000);
    c.Add(Value(1001));
    EXPECT_EQ(c.Capacity(), 2000);
    c.Remove(1);
    EXPECT_EQ(c.Count(), 1000);
    EXPECT_EQ(c.Capacity(), 2000);
    c.Remove(1);
    EXPECT_EQ(c.Count(), 999);
    EXPECT_EQ(c.Capacity(), 1000);
    EXPECT_EQ(*c.Item(1), 3);
    EXPECT_EQ(*c.Item(999), 1001);

    // Emptying one by one keeps the last block; Clear on an empty collection changes nothing.
    while (c.Count() > 0) c.Remove(c.Count());
    EXPECT_EQ(c.Capacity(), 1000);
    c.Clear();
    EXPECT_EQ(c.Capacity(), 1000);
}

TEST(FastCollection, InsertsBeforeAPositionAndIgnoresPositionsOutOfRange) {
    Collection c;
    c.Add(Value(1));
    c.Add(Value(2));
    c.Add(Value(0), 1);
    c.Add(Value(3), 4);   // count + 1 appends
    c.Add(Value(9), 99);  // beyond appends too
    c.Add(Value(5), 3);
    EXPECT_EQ(Contents(c), (std::vector<int>{0, 1, 5, 2, 3, 9}));

    c.Remove(0);
    c.Remove(7);
    EXPECT_EQ(c.Count(), 6);
    EXPECT_EQ(c.Item(0), nullptr);
    EXPECT_EQ(c.Item(7), nullptr);
}

// Inserts, removals and moves anywhere, thousands of them, read back as a
// plain array that moves its later references at every change reads: every
// position, the first position of each object (an object held twice too),
// and the storage the array would have, in blocks of a thousand.
TEST(FastCollection, ChangesAnywhereReadBackAsAnArrayThatShiftsItsSlots) {
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        Collection c;
        std::vector<std::shared_ptr<int>> array;
        int32_t capacity = 0;
        std::mt19937 random(seed);
        const auto check = [&](int step) {
            ASSERT_EQ(c.Count(), static_cast<int32_t>(array.size())) << step;
            ASSERT_EQ(c.Capacity(), capacity) << step;
            for (size_t i = 0; i < array.size(); ++i) ASSERT_EQ(c.Item(static_cast<int32_t>(i + 1)), array[i]) << step;
            for (size_t i = 0; i < array.size(); i += 97) {
                const auto first = std::find(array.begin(), array.end(), array[i]) - array.begin();
                ASSERT_EQ(c.IndexOf(array[i].get()), first + 1) << step;
            }
        };
        const auto twice = Value(-1);
        for (int step = 0; step < 12000; ++step) {
            const auto count = static_cast<int32_t>(array.size());
            // Growing for 3000 steps, then shrinking for 3000, so that blocks and runs come and go.
            const bool grow = std::uniform_int_distribution<int>(0, 9)(random) < (step % 6000 < 3000 ? 8 : 2);
            if (count > 0 && step % 4 == 1) {
                // A move to anywhere, or past either end to the end.
                const int32_t from = std::uniform_int_distribution<int32_t>(1, count)(random);
                const int32_t to = std::uniform_int_distribution<int32_t>(-1, count + 1)(random);
                c.Move(from, to);
                const auto moved = array[static_cast<size_t>(from - 1)];
                array.erase(array.begin() + (from - 1));
                array.insert(to < 1 || to > count ? array.end() : array.begin() + (to - 1), moved);
            } else if (grow || count == 0) {
                const auto value = step % 500 == 0 ? twice : Value(step);
                // A third of the rows go to the end, as a list's rows mostly do.
                const int32_t at = step % 3 == 0 ? -1 : std::uniform_int_distribution<int32_t>(-1, count + 2)(random);
                c.Add(value, at);
                if (count == capacity) capacity += 1000;
                const int32_t into = at < 1 || at > count + 1 ? count : at - 1;
                array.insert(array.begin() + into, value);
            } else {
                const int32_t at = step % 3 == 0 ? count : std::uniform_int_distribution<int32_t>(1, count)(random);
                c.Remove(at);
                array.erase(array.begin() + (at - 1));
                if (count - 1 < capacity - 1000) capacity -= 1000;
            }
            if (step % 250 == 0) check(step);
        }
        check(12000);
        EXPECT_EQ(c.IndexOf(Value(0).get()), 0) << "an object not held";
        array.clear();
        while (c.Count() > 0) c.Remove(1);
        EXPECT_EQ(twice.use_count(), 1) << "every reference released";
    }
}

TEST(FastCollection, HoldsOneReferencePerStoredObject) {
    Collection c;
    auto shared = Value(7);
    c.Add(shared);
    c.Add(Value(8), 1);
    EXPECT_EQ(shared.use_count(), 2);
    c.Remove(2);
    EXPECT_EQ(shared.use_count(), 1);
    c.Add(shared);
    c.Clear();
    EXPECT_EQ(shared.use_count(), 1);
    EXPECT_EQ(c.Capacity(), 0);
}

TEST(ListRow, CellsAreSharedAndOutOfRangeReadsGiveNone) {
    cls_ListItem row;
    EXPECT_EQ(row.SubItem(0), nullptr);
    row.SetFontSize(10);  // no cells: nothing happens

    auto first = std::make_shared<cls_Item>();
    row.AddColumnItem(first);
    row.AddColumnItem(std::make_shared<cls_Item>());
    EXPECT_EQ(row.Count(), 2);
    EXPECT_EQ(row.SubItem(-1), nullptr);
    EXPECT_EQ(row.SubItem(2), nullptr);
    EXPECT_EQ(row.DrawIndex, 0);

    first->text = QStringLiteral("changed after adding");
    EXPECT_EQ(row.SubItem(0)->text, QStringLiteral("changed after adding"));
    row.SetForeColor(0x00FF00);
    row.SetFontSize(14);
    EXPECT_EQ(row.SubItem(1)->ForeColor, 0x00FF00u);
    EXPECT_EQ(first->FontSize, 14.f);
}

}  // namespace
}  // namespace korvath
