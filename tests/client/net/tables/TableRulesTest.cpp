#include "client/net/tables/TableRules.h"

#include "../NetTestSupport.h"

namespace {

using nettest::Hex;

TEST(TableRulesTest, RepeatedSendTableCountsItsEntriesFromAField) {
    const auto rule = korvath::RepeatedSendTable(3, QStringLiteral("1;2;1;1;"), 1, QStringLiteral("1;1;1;4;"), 5);
    EXPECT_EQ(rule({"5", "2"}), QStringLiteral("13;1;2;1;1;1;1;1;4;1;1;1;4;"));
    for (const QStringList& fields : {QStringList{"5"}, QStringList{"5", "-3"}, QStringList{"5", "x"}}) {
        EXPECT_EQ(rule(fields), QStringLiteral("3;1;2;1;1;")) << fields.join(',').toStdString();
    }
}

TEST(TableRulesTest, CodeTableReadsItsCodeWhereItIsTold) {
    const auto rule = korvath::CodeTable(QStringLiteral("1;1;1;1;"), 1, {0, 5}, {QStringLiteral("1;4;")},
                                         {QStringLiteral("8;0;")});
    EXPECT_EQ(rule(Hex("09 05 00")), QStringLiteral("1;1;1;1;1;4;"));
    EXPECT_EQ(rule(Hex("09 01 00")), QStringLiteral("1;1;1;1;8;0;"));
    EXPECT_EQ(rule(Hex("09")), std::nullopt);
}

TEST(TableRulesTest, ACountFarBeyondTheBodyBuildsNoLongerTableThanFails) {
    const korvath::CountedGroup group{QStringLiteral("1;2;"), 0, 2};
    EXPECT_EQ(korvath::RepeatGroup(Hex("03 00") + QByteArray(7, '\0'), group), QStringLiteral("1;2;").repeated(3));
    // 32767 entries of 2 bytes in a 4-byte array: groups from the fourth on
    // start past the array, and the decode fails at the first of them.
    EXPECT_EQ(korvath::RepeatGroup(Hex("FF 7F 00 00"), group), QStringLiteral("1;2;").repeated(4));
    EXPECT_EQ(korvath::RepeatGroup(Hex("00 80 00 00"), group), std::nullopt);
}

}  // namespace
