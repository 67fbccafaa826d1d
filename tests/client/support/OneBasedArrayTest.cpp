#include "client/support/OneBasedArray.h"

#include <QString>
#include <gtest/gtest.h>

#include <utility>

namespace {

using korvath::OneBasedArray;

// A list counting far more positions than it fills keeps records for those
// filled only; the others read empty without a record being made, and get one
// when written through, while every record made before stays where it was.
TEST(OneBasedArray, AListHoldingFewOfItsPositionsMakesRecordsOnlyWhereWritten) {
    OneBasedArray<QString> list = OneBasedArray<QString>::Holding(32767, 1);
    ASSERT_EQ(list.count(), 32767);
    *list.at(32767) = QStringLiteral("last");
    const QString* last = std::as_const(list).at(32767);
    EXPECT_EQ(list.heldCount(), 1);
    EXPECT_TRUE(std::as_const(list).at(2)->isEmpty());
    EXPECT_FALSE(std::as_const(list).at(32768));
    EXPECT_FALSE(std::as_const(list).at(0));
    int read = 0;
    for (const QString& text : std::as_const(list)) read += text.isEmpty() ? 0 : 1;
    EXPECT_EQ(read, 1);
    EXPECT_EQ(list.heldCount(), 1);

    for (int p = 1; p <= 1000; ++p) *list.at(p) = QString::number(p);
    EXPECT_EQ(list.at(32767), last);
    EXPECT_EQ(*last, QStringLiteral("last"));
    EXPECT_EQ(list.heldCount(), 1001);
    EXPECT_EQ(list.heldPosition(0), 1);
    EXPECT_EQ(list.heldPosition(1000), 32767);

    // A copy is a list of its own with the same positions.
    OneBasedArray<QString> copy = list;
    *copy.at(5) = QStringLiteral("changed");
    EXPECT_EQ(*list.at(5), QStringLiteral("5"));
    EXPECT_FALSE(copy == list);
    *copy.at(5) = QStringLiteral("5");
    EXPECT_TRUE(copy == list);

    list.resize(10);
    EXPECT_EQ(list.count(), 10);
    EXPECT_EQ(list.heldCount(), 10);
    list.append(QStringLiteral("eleventh"));
    EXPECT_EQ(*list.at(11), QStringLiteral("eleventh"));
}

// Lists whose empty positions cost no more than their filled ones keep a
// record for every position, as a list made with a count does.
TEST(OneBasedArray, AListFillingHalfItsPositionsHasEveryRecord) {
    const OneBasedArray<int> list = OneBasedArray<int>::Holding(4, 2);
    EXPECT_EQ(list.heldCount(), 4);
    EXPECT_TRUE(list == OneBasedArray<int>(4));
    EXPECT_EQ(OneBasedArray<int>::Holding(0, 0).count(), 0);
    EXPECT_EQ(OneBasedArray<int>::Holding(-1, 0).count(), 0);
}

}  // namespace
