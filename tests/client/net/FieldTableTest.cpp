/*
 * Checks how the semicolon-separated text of a field table becomes pairs. ParseReceive reads pairs
 * from the start, ParseSend first takes a body length off the front, and Pairs flattens either
 * result to strings, so a missing, extra or reordered pair fails as one list comparison.
 */
#include "client/net/FieldTable.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

using korvath::FieldTable;

// A table's pairs as "kind,width,size" items, the width in brackets so that
// blanks in it show.
QStringList Pairs(const FieldTable& table) {
    QStringList out;
    for (const auto& pair : table.pairs) out << QStringLiteral("%1,[%2],%3").arg(pair.kind).arg(pair.width).arg(pair.size);
    return out;
}

struct TableCase {
    const char* name;
    QString text;
    QStringList pairs;
};

TEST(FieldTableTest, ReadsEveryPairAsItsTextGivesIt) {
    // Kind 1 goes by the width's exact text, so "04" and " 4 " get size 0, while kind 2 reads the
    // width as a number: "007" gives 7, and -3 or a value past the integer range gives 0. The
    // width text itself stays as written in both.
    const TableCase cases[] = {
        {"every kind", "1;4;2;16;4;4;8;0;16;4;", {"1,[4],4", "2,[16],16", "4,[4],4", "8,[0],0", "16,[4],0"}},
        {"integer widths", "1;1;1;2;1;8;1;3;1;16;", {"1,[1],1", "1,[2],2", "1,[8],8", "1,[3],0", "1,[16],0"}},
        {"pair widths", "4;1;4;2;4;8;", {"4,[1],1", "4,[2],2", "4,[8],0"}},
        {"no last separator", "1;4", {"1,[4],4"}},
        {"a kind without its width", "1;4;2;", {"1,[4],4", "2,[],0"}},
        {"an empty item before the end", "1;4;;", {"1,[4],4", "0,[],0"}},
        {"empty text", "", {}},
        {"blanks around numbers", " 1 ; 4 ;2; 16;", {"1,[ 4 ],0", "2,[ 16],16"}},
        {"leading zero: not the integer width", "1;04;2;007;", {"1,[04],0", "2,[007],7"}},
        {"signs", "+1;2;2;-3;", {"1,[2],2", "2,[-3],0"}},
        {"letters after the kind's digits", "1x;4;", {"1,[4],4"}},
        {"numbers past the integer range", "99999999999;4;2;99999999999;", {"0,[4],0", "2,[99999999999],0"}},
        {"a long text width", "2;300;", {"2,[300],300"}},
        {"texts that are not numbers", "a;b;2;x;", {"0,[b],0", "2,[x],0"}},
    };
    for (const TableCase& c : cases) {
        const FieldTable table = FieldTable::ParseReceive(c.text);
        EXPECT_EQ(Pairs(table), c.pairs) << c.name;
        EXPECT_EQ(table.text, c.text) << c.name;
    }
}

TEST(FieldTableTest, SendTableBeginsWithTheBodyLength) {
    const FieldTable table = FieldTable::ParseSend(QStringLiteral("12;1;4;2;8;"));
    EXPECT_EQ(table.bodyLength, 12);
    EXPECT_EQ(Pairs(table), (QStringList{"1,[4],4", "2,[8],8"}));
    // A blank before the number and letters after it do not count, so " 7x" reads as 7.
    EXPECT_EQ(FieldTable::ParseSend(QStringLiteral(" 7x;")).bodyLength, 7);
}

}  // namespace
