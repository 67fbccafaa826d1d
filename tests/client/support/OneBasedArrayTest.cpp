#include "client/support/OneBasedArray.h"

#include <QString>
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>
#include <vector>

namespace {

using korvath::OneBasedArray;

// Reading a list never hands out a writable record: a walk or a look at a
// position cannot make or change one by accident.
static_assert(std::is_same_v<decltype(std::declval<OneBasedArray<int>&>().at(1)), const int*>);
static_assert(std::is_same_v<decltype(*std::declval<OneBasedArray<int>&>().begin()), const int&>);
static_assert(std::is_same_v<decltype(std::declval<const OneBasedArray<int>&>().Held()[0].record), const int&>);

std::vector<std::pair<qsizetype, QString>> HeldOf(const OneBasedArray<QString>& list) {
    std::vector<std::pair<qsizetype, QString>> held;
    for (const auto& [position, text] : list.Held()) held.emplace_back(position, text);
    return held;
}

// A list counting far more positions than it fills keeps records for those
// written only; every other position reads as an empty record, and no read
// or walk makes one.
TEST(OneBasedArray, AListHoldingFewOfItsPositionsMakesRecordsOnlyWhereWritten) {
    OneBasedArray<QString> list = OneBasedArray<QString>::Holding(32767, 1);
    ASSERT_EQ(list.count(), 32767);
    *list.Write(32767) = QStringLiteral("last");
    *list.Write(2) = QStringLiteral("second");
    EXPECT_TRUE(list.at(3)->isEmpty());
    EXPECT_FALSE(list.at(32768));
    EXPECT_FALSE(list.at(0));
    EXPECT_FALSE(list.HeldAt(3));
    EXPECT_FALSE(list.Write(0));

    std::vector<QString> walked;
    for (const QString& text : list) walked.push_back(text);
    EXPECT_EQ(walked, (std::vector<QString>{QStringLiteral("second"), QStringLiteral("last")}));
    for (const auto held : list.Held()) held.record += QLatin1Char('!');
    *list.HeldAt(2) += QLatin1Char('?');
    EXPECT_EQ(HeldOf(list), (std::vector<std::pair<qsizetype, QString>>{{2, QStringLiteral("second!?")},
                                                                         {32767, QStringLiteral("last!")}}));

    // Positions keep their records across growth and shrinking.
    list.append(QStringLiteral("appended"));
    EXPECT_EQ(*list.at(32768), QStringLiteral("appended"));
    list.resize(10);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(HeldOf(list), (std::vector<std::pair<qsizetype, QString>>{{2, QStringLiteral("second!?")}}));
}

// A list whose empty positions cost no more than its filled ones keeps a
// record at every position, as a list made with a count does; it reads, walks
// and compares as the same positions held sparsely do.
TEST(OneBasedArray, DenseAndSparseListsOfTheSamePositionsReadAndCompareAlike) {
    OneBasedArray<int> dense = OneBasedArray<int>::Holding(4, 2);
    EXPECT_EQ(dense.Held().size(), 4);
    EXPECT_TRUE(dense == OneBasedArray<int>(4));
    EXPECT_EQ(OneBasedArray<int>::Holding(0, 0).count(), 0);
    EXPECT_EQ(OneBasedArray<int>::Holding(-1, 0).count(), 0);

    OneBasedArray<int> sparse = OneBasedArray<int>::Holding(4, 1);
    EXPECT_EQ(sparse.Held().size(), 0);
    *dense.Write(3) = 7;
    *sparse.Write(3) = 7;
    EXPECT_TRUE(sparse == dense);
    EXPECT_TRUE(dense == sparse);
    // Holding the empty record at a position reads as not holding it.
    *sparse.Write(1) = 0;
    EXPECT_TRUE(sparse == dense);

    OneBasedArray<int> copy = sparse;
    *copy.Write(4) = 1;
    EXPECT_FALSE(copy == sparse);
    EXPECT_EQ(*sparse.at(4), 0);
    OneBasedArray<int> moved = std::move(copy);
    EXPECT_EQ(*moved.at(4), 1);
}

// FirstWhere answers what a walk over every position would, at the cost of
// the held records: an empty position counts, once, as the empty record.
TEST(OneBasedArray, FirstWhereTestsTheHeldRecordsAndOneEmptyPosition) {
    OneBasedArray<int> sparse = OneBasedArray<int>::Holding(32767, 2);
    *sparse.Write(5) = 9;
    *sparse.Write(32767) = 0;
    OneBasedArray<int> full(QList<int>{4, 0, 9});
    struct Case {
        const OneBasedArray<int>* list;
        int wanted;
        qsizetype last;
        qsizetype expected;
    };
    const Case cases[] = {
        {&sparse, 9, 32767, 5},   // a held record
        {&sparse, 0, 32767, 1},   // the first empty position reads as the empty record
        {&sparse, 9, 4, 0},       // past the last position asked for
        {&sparse, 7, 32767, 0},   // nothing matches
        {&full, 0, 3, 2},         // every position held
        {&full, 9, 2, 0},
        {&sparse, 9, 40000, 5},   // a bound past the count stops at the count
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.list->FirstWhere(c.last, [&](int v) { return v == c.wanted; }), c.expected)
            << "wanted " << c.wanted << " up to " << c.last;
    }
    // Two records and one empty position, never 32767 positions.
    int tested = 0;
    EXPECT_EQ(sparse.FirstWhere([&](int) { return ++tested, false; }), 0);
    EXPECT_EQ(tested, 3);

    OneBasedArray<int> gapFirst = OneBasedArray<int>::Holding(100, 2);
    *gapFirst.Write(1) = 3;
    *gapFirst.Write(50) = 0;
    EXPECT_EQ(gapFirst.FirstWhere([](int v) { return v == 0; }), 2);

    // Held from position 1 on without a gap: the first empty position comes
    // after the last held record.
    OneBasedArray<int> runFirst = OneBasedArray<int>::Holding(100, 2);
    *runFirst.Write(1) = 3;
    *runFirst.Write(2) = 4;
    EXPECT_EQ(runFirst.FirstWhere([](int v) { return v == 0; }), 3);
    EXPECT_EQ(runFirst.FirstWhere(2, [](int v) { return v == 0; }), 0);
}

// Writing a position again changes its one record, whether it is the last
// held position (where a list filled in order writes) or an earlier one.
TEST(OneBasedArray, WritingAHeldPositionAgainKeepsOneRecordThere) {
    OneBasedArray<QString> list = OneBasedArray<QString>::Holding(32767, 2);
    *list.Write(7) = QStringLiteral("a");
    *list.Write(40) = QStringLiteral("b");
    *list.Write(40) = QStringLiteral("c");
    *list.Write(7) = QStringLiteral("d");
    EXPECT_EQ(HeldOf(list), (std::vector<std::pair<qsizetype, QString>>{{7, QStringLiteral("d")},
                                                                         {40, QStringLiteral("c")}}));
}

}  // namespace
