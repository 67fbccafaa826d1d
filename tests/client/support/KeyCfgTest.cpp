/*
 * Pins the text form of a key layout, 68 numbers joined by commas, and the lenient number reading
 * beneath it. GetKeyStr and ReadKeyCfg are checked against handwritten text and positions as well
 * as against each other, so an error shared by both directions still shows. The number tests cover
 * the rounding and range rules that decide whether an item replaces a key or leaves it.
 */
#include "client/support/ErrorLog.h"
#include "client/support/KeyCfg.h"
#include "client/support/NumberText.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Written out by hand so that the expected text does not depend on the writer under test. The
// parts add up to 8 + 8 + 12 + 40 = 68 items, the count ReadKeyCfg requires.
QString DefaultText() {
    QStringList items = {"112", "112", "113", "113", "114", "114", "115", "115"};
    for (int i = 0; i < 8; ++i) items << "0";
    items << QStringList{"103", "103", "104", "104", "100", "100", "101", "101", "97", "97", "98", "98"};
    for (int i = 0; i < 40; ++i) items << "0";
    return items.join(',');
}

QStringList Items(int count, const QString& fill = QStringLiteral("0")) {
    QStringList items;
    for (int i = 0; i < count; ++i) items << fill;
    return items;
}

korvath::KeyCfg Default() {
    korvath::KeyCfg rec;
    korvath::DefUserKey(rec);
    return rec;
}

TEST(KeyCfg, DefaultLayoutAndItsText) {
    EXPECT_EQ(korvath::GetKeyStr(Default()), DefaultText());
    korvath::KeyCfg read;
    korvath::ReadKeyCfg(DefaultText(), read);
    EXPECT_EQ(read, Default());
}

TEST(KeyCfg, WrongItemCountGivesTheDefaultLayout) {
    for (const QString& text : {QString(), Items(67).join(','), Items(69).join(',')}) {
        korvath::KeyCfg rec;
        // The default holds 0 here, so the comparison fails if the reader merely leaves the record
        // as it was.
        rec.com34[3] = 7;
        korvath::ReadKeyCfg(text, rec);
        EXPECT_EQ(rec, Default()) << text.toStdString();
    }
}

TEST(KeyCfg, TextPositionsMapToTheInterleavedRecordIndexes) {
    QStringList items = Items(68);
    // The text alternates between heroDef and hero while the record stores one array after the
    // other, so position 1 is hero[0] at index 4.
    items[1] = QStringLiteral("200");
    korvath::KeyCfg rec;
    korvath::ReadKeyCfg(items.join(','), rec);
    EXPECT_EQ(rec.hero[0], 200);
    EXPECT_EQ(rec.at(4), 200);

    // Every code distinct, so each position must land on its own index.
    korvath::KeyCfg distinct;
    for (int i = 0; i < korvath::KeyCfg::kCount; ++i) distinct.at(i) = static_cast<int16_t>(300 + i);
    const QStringList text = korvath::GetKeyStr(distinct).split(',');
    ASSERT_EQ(text.size(), 68);
    // In a block that starts at s and interleaves k arrays of n keys, position s + j belongs to
    // index s + (j % k) * n + j / k. Position 66 lies in the block at 52 with four arrays of four:
    // j is 14, which gives 52 + 2 * 4 + 3 = 63.
    struct Case {
        int position;
        int index;
    } cases[] = {{0, 0},   {7, 7},   {8, 8},   {9, 12},  {14, 11}, {15, 15}, {16, 16}, {17, 22}, {27, 27},
                 {28, 28}, {29, 34}, {38, 33}, {39, 39}, {40, 40}, {41, 44}, {42, 48}, {43, 41}, {51, 51},
                 {52, 52}, {53, 56}, {54, 60}, {55, 64}, {56, 53}, {66, 63}, {67, 67}};
    for (const Case& c : cases) EXPECT_EQ(text.at(c.position), QString::number(300 + c.index)) << c.position;
    korvath::KeyCfg back;
    korvath::ReadKeyCfg(text.join(','), back);
    EXPECT_EQ(back, distinct);
    EXPECT_EQ(distinct.com33[0], 300 + 60);
}

TEST(KeyCfg, ItemsAreLeadingNumbersAndOverflowKeepsTheKey) {
    QStringList items = Items(68);
    items[0] = QStringLiteral("70000");   // heroDef(0): out of range
    items[1] = QStringLiteral("65.5");    // hero(0): halves to even
    items[2] = QStringLiteral(" 66abc");  // heroDef(1)
    items[3] = QStringLiteral("x");       // hero(1): no number
    items[4] = QStringLiteral("-9");
    // Starting from the default gives heroDef[0] the value 112, which shows that an overflowing
    // item keeps the old key, while an item without a number writes 0.
    korvath::KeyCfg rec = Default();
    QStringList log;
    korvath::SetLogSink([&](const QString& line) { log << line; });
    korvath::ReadKeyCfg(items.join(','), rec);
    // The sink refers to the local list, so it is removed before the list goes out of scope.
    korvath::SetLogSink(nullptr);
    EXPECT_EQ(rec.heroDef[0], 112);
    EXPECT_EQ(rec.hero[0], 66);
    EXPECT_EQ(rec.heroDef[1], 66);
    EXPECT_EQ(rec.hero[1], 0);
    EXPECT_EQ(rec.heroDef[2], -9);
    // One line for the one overflow; the items after it were still read.
    EXPECT_EQ(log, QStringList{QStringLiteral("ReadKeyCfg  mod_function:  err6 = Overflow")});
    EXPECT_EQ(korvath::GetKeyStr(rec).split(',').at(4), QStringLiteral("-9"));
}

TEST(NumberText, LeadingNumberRules) {
    struct Case {
        const char* text;
        double value;
    } cases[] = {{"", 0},   {"abc", 0},    {"12ab", 12},   {"  -3", -3},  {"+.5", 0.5},
                 {"2.0", 2}, {"1e3x", 1000}, {"1e", 1},     {"-", 0},      {"7,8", 7}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(korvath::LeadingNumber(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(korvath::ReadNumber<int16_t>(QStringLiteral("2.5")), 2);
    EXPECT_EQ(korvath::ReadNumber<int16_t>(QStringLiteral("3.5")), 4);
    // The range is judged after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes 32768
    // and does not.
    EXPECT_EQ(korvath::ReadNumber<int16_t>(QStringLiteral("32767.4")), 32767);
    EXPECT_EQ(korvath::ReadNumber<int16_t>(QStringLiteral("32767.5")), std::nullopt);
    EXPECT_EQ(korvath::ReadNumber<int16_t>(QStringLiteral("1e999")), std::nullopt);
    EXPECT_EQ(korvath::ReadNumber<int32_t>(QStringLiteral("-2147483648")), INT32_MIN);
    // 64-bit bounds: 2^63 does not fit although double(INT64_MAX) equals it.
    EXPECT_EQ(korvath::ReadNumber<int64_t>(QStringLiteral("9223372036854775808")), std::nullopt);
    // This is 2^63 - 1024, the largest double below 2^63, so it must still be accepted.
    EXPECT_EQ(korvath::ReadNumber<int64_t>(QStringLiteral("9223372036854774784")), INT64_C(9223372036854774784));
    EXPECT_EQ(korvath::ReadNumber<int64_t>(QStringLiteral("-9223372036854775808")), INT64_MIN);
    EXPECT_EQ(korvath::ReadNumber<uint64_t>(QStringLiteral("18446744073709551616")), std::nullopt);
    EXPECT_EQ(korvath::ReadNumber<uint32_t>(QStringLiteral("-1")), std::nullopt);
}

}  // namespace
