/*
 * Pins the pixel and row arithmetic of ucList with worked numbers, so a change in rounding or
 * margins shows up as a failed expectation. Each test sizes a list through InitPlain, then adds
 * columns and rows where the case needs them, and reads back rectangles, slots or row counts.
 * Tests that measure text or inspect painting hand the list a FakeListSurface, which supplies text
 * widths and records what was drawn. No state is shared between tests.
 */
#include "FakeListSurface.h"
#include "client/ui/ucList.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

using test::FakeListSurface;

void InitPlain(ucList& list, int32_t width, int32_t height, int32_t rowHeight) {
    list.Init(nullptr, width, height, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, rowHeight);
}

TEST(ListGeometry, InitCountsAPartlyVisibleLastRowAsASlot) {
    struct Case {
        int32_t height, rowHeight, pageRows;
    };
    // The slot count is the height divided by the row height, rounded up: 286/22 is exactly 13,
    // while 282/26 leaves a remainder after 10 rows and gives 11.
    for (const Case& c : {Case{286, 22, 13}, Case{282, 26, 11}, Case{26, 26, 1}}) {
        ucList list;
        InitPlain(list, 334, c.height, c.rowHeight);
        EXPECT_EQ(list.PageRows(), c.pageRows) << c.height << "/" << c.rowHeight;
    }
}

TEST(ListGeometry, ColumnsFollowTheRequestedWidthsAndAreCutAtTheBar) {
    ucList list;
    InitPlain(list, 334, 286, 22);
    for (int32_t width : {130, 101, 101, 50}) list.AddHeadItem(width);
    struct Expected {
        int32_t x, width;
    };
    // Each x is the previous x plus the requested width plus 1, starting at 4: 4+130+1=135, then
    // 237, then 339. Only the width is cut, so the third column ends at 237+71=308, and the
    // fourth, which starts beyond that, gets 0 rather than a negative width.
    const Expected expected[] = {{4, 130}, {135, 101}, {237, 71}, {339, 0}};
    // An assertion rather than an expectation, because the loop below indexes four columns.
    ASSERT_EQ(list.Columns().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.Columns()[i].x, expected[i].x) << "column " << i;
        EXPECT_EQ(list.Columns()[i].width, expected[i].width) << "column " << i;
    }
}

TEST(ListGeometry, PartsAreLaidOutAlongTheRightEdge) {
    ucList list;
    InitPlain(list, 334, 286, 22);
    const ucList::Parts& parts = list.PartRects();
    EXPECT_EQ(parts.upBar, QRect(319, 1, 14, 14));
    EXPECT_EQ(parts.downBar, QRect(319, 271, 14, 14));
    EXPECT_EQ(parts.track, QRect(319, 4, 14, 278));
    EXPECT_EQ(parts.thumb.left(), 321);
    EXPECT_EQ(parts.frame, QRect(1, 1, 318, 284));
    // The thumb's range starts right under the up arrow, 1+14=15, not at the top of the track
    // rectangle.
    EXPECT_EQ(list.TrackTop(), 15);
}

TEST(ListGeometry, ThumbShrinksWithTheHiddenRowsDownToThreeRows) {
    struct Case {
        int32_t rows, topRow;
        bool visible;
        int32_t height, travel, top;
    };
    // The arrows leave 271-15=256 pixels. With 20 rows and 13 slots, 7 are hidden, so travel is
    // 7*22=154 and the thumb 256-154=102. With 30 rows, 17*22 would exceed the space, so the thumb
    // stops at 3*22=66 and travel is 190. At the last top row the thumb's top is 15 plus the
    // travel. The -1 values are never compared.
    const Case cases[] = {
        {13, 0, false, -1, -1, 15},
        {20, 7, true, 102, 154, 169},
        {20, 0, true, 102, 154, 15},
        {30, 17, true, 66, 190, 205},
    };
    for (const Case& c : cases) {
        // Declared before the list so that it is destroyed after it.
        FakeListSurface surface;
        ucList list(&surface);
        InitPlain(list, 334, 286, 22);
        list.AddHeadItem(100);
        for (int32_t i = 0; i < c.rows; ++i) list.Add();
        // The Add that overflows the view shows the thumb before any repaint.
        EXPECT_EQ(list.PartRects().thumbVisible, c.visible) << c.rows << " rows";
        list.ViewUp(static_cast<int16_t>(c.topRow));
        list.Refresh();
        EXPECT_EQ(list.TopRow(), c.topRow);
        if (c.visible) {
            EXPECT_EQ(list.PartRects().thumb.height(), c.height) << c.rows << " rows";
            EXPECT_EQ(list.TrackTravel(), c.travel) << c.rows << " rows";
        }
        EXPECT_EQ(list.PartRects().thumb.top(), c.top) << c.rows << " rows";
    }
}

TEST(ListGeometry, LinkAndCheckBoxesAreHitOnlyStrictlyInside) {
    FakeListSurface surface;
    surface.widths[QStringLiteral("link")] = 18;
    surface.widths[QStringLiteral("a very long link")] = 150;
    ucList list(&surface);
    InitPlain(list, 400, 286, 22);
    const ucList::Column column{135, 101};
    const ucList::Column checkColumn{300, 60};

    cls_Item left;
    left.text = QStringLiteral("link");
    cls_Item centred = left;
    centred.Alig = 2;
    cls_Item rightWide;
    rightWide.text = QStringLiteral("a very long link");
    rightWide.Alig = 1;
    cls_Item check;
    check.Picture = test::MakePicture(16, 16);

    struct Case {
        const char* what;
        ucList::Box box;
        int32_t left, top, right, bottom;
    };
    // A link box is 12 high, centred in its 22-pixel row, hence top 5, plus 44 for slot 2.
    // Centring 18 in 101 leaves 41.5, which lands at 42. The 150-wide link would start left of its
    // column, so it is held to 135..236.
    const Case cases[] = {
        {"left link, slot 0", list.LinkBox(left, column, 0), 135, 5, 153, 17},
        {"left link, slot 2", list.LinkBox(left, column, 2), 135, 49, 153, 61},
        {"centred link", list.LinkBox(centred, column, 0), 177, 5, 195, 17},
        {"right link wider than its column", list.LinkBox(rightWide, column, 0), 135, 5, 236, 17},
        {"check picture", list.CheckBox(check, checkColumn, 0), 322, 3, 338, 19},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.box.left, c.left) << c.what;
        EXPECT_EQ(c.box.top, c.top) << c.what;
        EXPECT_EQ(c.box.right, c.right) << c.what;
        EXPECT_EQ(c.box.bottom, c.bottom) << c.what;
    }
    const ucList::Box link = list.LinkBox(left, column, 0);
    // All edges are excluded, so a box from 135 to 153 takes x from 136 to 152.
    EXPECT_FALSE(link.Contains(135, 10));
    EXPECT_TRUE(link.Contains(136, 10));
    EXPECT_FALSE(link.Contains(153, 10));
    EXPECT_FALSE(link.Contains(140, 5));
    const ucList::Box box = list.CheckBox(check, checkColumn, 0);
    EXPECT_FALSE(box.Contains(322, 10));
    EXPECT_TRUE(box.Contains(323, 10));
    EXPECT_TRUE(box.Contains(337, 10));
    EXPECT_FALSE(box.Contains(338, 10));
}

TEST(ListGeometry, RowsArePaintedInTheirSlotsWithTextCentredInTheRow) {
    FakeListSurface surface;
    ucList list(&surface);
    InitPlain(list, 334, 66, 22);
    list.AddHeadItem(130);
    list.AddHeadItem(60, 2);
    for (const char* name : {"one", "two", "three", "four", "five"}) {
        list.Add();
        auto row = list.ListItem(list.ListCount() - 1);
        row->SubItem(0)->text = QString::fromLatin1(name);
        row->SubItem(1)->Picture = test::MakePicture(16, 16);
    }
    list.ViewUp(1);
    // Three slots fit in 66 pixels, so top row 1 shows items 1 to 3. The picture's x is
    // 135+(60-16)/2=157.
    EXPECT_EQ(surface.painted, (QStringList{"two 4,5", "picture 157,3", "three 4,27", "picture 157,25", "four 4,49",
                                            "picture 157,47"}));
    // Rows of the view and the one slot below it are placed; the rest are taken off.
    EXPECT_EQ(list.ListItem(0)->DrawIndex, 0);  // never shown yet
    // Items 0 and 1 both hold 0 here, so that index alone does not prove a row is in view.
    EXPECT_EQ(list.ListItem(1)->DrawIndex, 0);
    EXPECT_EQ(list.ListItem(4)->DrawIndex, 3);
    list.ViewDown(1);
    // Back at top row 0, item 4 would be in slot 4, past the extra slot 3, so it gets -1.
    EXPECT_EQ(list.ListItem(4)->DrawIndex, -1);
    // Each text cell keeps the size the surface took.
    EXPECT_EQ(list.ListItem(0)->SubItem(0)->FontSize, 12.f);
}

}  // namespace
}  // namespace korvath
