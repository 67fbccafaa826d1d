#include "client/ui/clsFastCollection.h"
#include "client/ui/cls_ListItem.h"

#include <gtest/gtest.h>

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

// Removing many at once keeps the order of the rest, releases what leaves
// and shrinks the storage as the same removals one at a time do.
TEST(FastCollection, RemovesManyInOnePassAsOneAtATimeWould) {
    Collection many, single;
    for (int i = 1; i <= 2500; ++i) {
        many.Add(Value(i));
        single.Add(Value(i));
    }
    const auto dropped = [](const int* v) { return *v % 3 != 0 || *v > 2400; };
    auto kept = many.Item(3);
    auto gone = many.Item(1);
    many.RemoveWhere(dropped);
    for (int32_t i = single.Count(); i >= 1; --i)
        if (dropped(single.Peek(i))) single.Remove(i);
    EXPECT_EQ(Contents(many), Contents(single));
    EXPECT_EQ(many.Count(), 800);
    EXPECT_EQ(many.Capacity(), single.Capacity());
    EXPECT_EQ(kept.use_count(), 2);
    EXPECT_EQ(gone.use_count(), 1);

    many.RemoveWhere([](const int*) { return false; });
    EXPECT_EQ(many.Count(), 800);
    many.RemoveWhere([](const int*) { return true; });
    EXPECT_EQ(many.Count(), 0);
    EXPECT_EQ(many.Capacity(), 1000);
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
