#include "FakeListSurface.h"
#include "client/support/NumberText.h"
#include "client/ui/ListSort.h"
#include "client/ui/ucList.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

QStringList Sorted(const QStringList& keys, bool ascending, int32_t sortType) {
    const std::vector<QString> input(keys.begin(), keys.end());
    QStringList out;
    for (int32_t position : SortOrder(input, ascending, sortType)) out << keys[position];
    return out;
}

TEST(ListSort, OrdersByTheKindOfKey) {
    struct Case {
        const char* what;
        QStringList keys;
        bool ascending;
        int32_t sortType;
        QStringList expected;
    };
    const Case cases[] = {
        // U+5728 sorts before U+79BB; a GBK or pinyin order would reverse them.
        {"text by code unit", {"离线", "在线"}, true, 1, {"在线", "离线"}},
        {"text is case-sensitive", {"b", "B", "a", "A"}, true, 1, {"A", "B", "a", "b"}},
        {"text descending", {"b", "c", "a"}, false, 1, {"c", "b", "a"}},
        {"numbers", {"10", "9", "abc"}, true, 2, {"abc", "9", "10"}},
        {"numbers descending", {"10", " 9", "-1", "2.5x"}, false, 2, {"10", " 9", "2.5x", "-1"}},
        {"unknown kind sorts as text", {"10", "9"}, true, 7, {"10", "9"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Sorted(c.keys, c.ascending, c.sortType), c.expected) << c.what;
}

TEST(ListSort, EqualKeysEndInTheOrderOfTheHoarePartition) {
    // A stable sort would keep b1 before b2; the middle-pivot partition swaps them.
    const std::vector<QString> keys{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")};
    EXPECT_EQ(SortOrder(keys, true, 1), (std::vector<int32_t>{1, 2, 0}));
}

TEST(ListSort, NumberKeysAreTheLeadingNumberWithoutExponent) {
    struct Case {
        const char* text;
        double value;
    };
    for (const Case& c : {Case{"42", 42}, Case{"  7 apples", 7}, Case{"-3.5", -3.5}, Case{"x1", 0}, Case{"", 0},
                          Case{"+", 0}, Case{"1e3", 1}}) {
        EXPECT_EQ(LeadingNumberWithoutExponent(QString::fromUtf8(c.text)), c.value) << c.text;
    }
}

TEST(ListSort, SortListMovesRowsWithTheirStateAndIgnoresPictureColumns) {
    test::FakeListSurface surface;
    ucList list(&surface);
    list.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
    list.AddHeadItem(130);
    list.AddHeadItem(60, 2);
    list.SortList(0);  // no rows: nothing to do
    EXPECT_TRUE(surface.painted.isEmpty());
    for (const char* state : {"离线", "在线", "离线"}) {
        list.Add(QString::number(list.ListCount()));
        list.ListItem(list.ListCount() - 1)->SubItem(0)->text = QString::fromUtf8(state);
    }
    list.SetSelectItem(0);
    const auto selected = list.SelectItem();

    surface.painted.clear();
    list.SortList(1);
    list.SortList(5);
    EXPECT_TRUE(surface.painted.isEmpty());

    list.SortList(0);
    EXPECT_EQ(list.ListItem(0)->Key, QStringLiteral("1"));
    EXPECT_EQ(list.SelectItem(), selected);
    EXPECT_TRUE(selected->Selected);
}

}  // namespace
}  // namespace korvath
