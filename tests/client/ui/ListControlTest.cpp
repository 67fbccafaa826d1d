#include "FakeListSurface.h"
#include "client/ui/ListSort.h"
#include "client/ui/ucList.h"

#include <QHash>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace korvath {
namespace {

using test::FakeListSurface;

// A list 334 x 286 with 22-pixel rows (13 slots), a name column, a link
// column at x 135 and a check-picture column at x 237, and `rows` rows.
class ListFixture : public ::testing::Test {
protected:
    void Fill(int rows) {
        list.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
        list.AddHeadItem(130);
        list.AddHeadItem(101);
        list.AddHeadItem(60, 2, 0, 12, 0xFFFFFF, false, true);
        for (int i = 0; i < rows; ++i) {
            list.Add(QStringLiteral("row%1").arg(i));
            auto row = list.ListItem(i);
            row->SubItem(0)->text = QStringLiteral("row%1").arg(i);
            row->SubItem(1)->text = QStringLiteral("link");
            row->SubItem(1)->Link = true;
            row->SubItem(2)->Picture = check;
        }
        list.Refresh();
        list.ItemClick = [this] { events << QStringLiteral("click"); };
        list.ItemDblClick = [this] { events << QStringLiteral("dblclick"); };
        list.ItemLinkClick = [this](int16_t& i) { events << QStringLiteral("link %1").arg(i); };
        list.ItemCheckClick = [this](int16_t& i) { events << QStringLiteral("check %1").arg(i); };
        list.ItemMouseDown = [this](int16_t& b, int16_t&, float&, float&) {
            const auto selected = list.SelectItem();
            events << QStringLiteral("down %1 %2").arg(b).arg(selected ? selected->Key : QStringLiteral("none"));
        };
    }
    double SlotY(int slot) const { return slot * 22 + 10; }

    FakeListSurface surface;
    ucList list{&surface};
    Picture check = test::MakePicture(16, 16);
    QStringList events;
};

TEST_F(ListFixture, PressSelectsThenClickTestsTheSelectedRowsBoxesAtTheReleaseHeight) {
    surface.widths[QStringLiteral("link")] = 18;
    Fill(8);
    list.FrameMouseDown(2, 0, 50, SlotY(3));  // right button selects too
    list.FrameClick(140, SlotY(5));           // released two rows lower, on the link box of that slot
    list.FrameClick(250, SlotY(3));           // the check picture lies at 259..275
    list.FrameClick(260, SlotY(3));
    list.FrameDblClick(50, SlotY(3));
    EXPECT_EQ(events, (QStringList{"down 2 row3", "click", "link 1", "click", "click", "check 2", "dblclick"}));
    EXPECT_TRUE(list.ListItem(3)->Selected);
}

TEST_F(ListFixture, NothingHappensBelowTheLastRow) {
    Fill(3);
    list.FrameMouseDown(1, 0, 50, SlotY(5));
    list.FrameClick(50, SlotY(5));
    list.FrameDblClick(50, SlotY(5));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(list.SelectItem(), nullptr);
    list.FrameMouseDown(1, 0, 50, SlotY(1));
    list.FrameMouseDown(1, 0, 50, SlotY(2));
    EXPECT_FALSE(list.ListItem(1)->Selected);
    EXPECT_TRUE(list.ListItem(2)->Selected);
}

TEST_F(ListFixture, HoverTurnsThePointerIntoAHandOverALink) {
    surface.widths[QStringLiteral("link")] = 18;
    Fill(3);
    list.FrameMouseMove(140, SlotY(1));
    EXPECT_EQ(list.HoverRow(), list.ListItem(1));
    EXPECT_TRUE(list.PointerIsHand());
    list.FrameMouseMove(200, SlotY(1));
    EXPECT_FALSE(list.PointerIsHand());
    list.FrameMouseMove(140, SlotY(7));  // below the rows: nothing changes
    EXPECT_EQ(list.HoverRow(), list.ListItem(1));
}

TEST_F(ListFixture, DeletingTheSelectedOrHoveredRowForgetsIt) {
    Fill(5);
    list.SetSelectItem(2);
    list.FrameMouseMove(50, SlotY(2));
    const auto removed = list.ListItem(2);
    list.Delete(2);
    EXPECT_EQ(list.SelectItem(), nullptr);
    EXPECT_EQ(list.HoverRow(), nullptr);
    EXPECT_FALSE(removed->Selected);

    list.SetSelectItem(0);
    list.DeleteFormKey(QStringLiteral("row0"));
    EXPECT_EQ(list.SelectItem(), nullptr);
    EXPECT_EQ(list.ListCount(), 3);

    // Another row's deletion keeps the selection.
    list.SetSelectItem(0);
    list.Delete(2);
    EXPECT_EQ(list.SelectItem(), list.ListItem(0));
}

TEST_F(ListFixture, DeleteFormKeyTakesOnlyTheUpperOfTwoRowsWithTheKey) {
    Fill(3);
    list.Add(QStringLiteral("row0"));
    list.DeleteFormKey(QStringLiteral("row0"));
    EXPECT_EQ(list.ListCount(), 3);
    EXPECT_EQ(list.ListItem(0)->Key, QStringLiteral("row1"));
    EXPECT_EQ(list.ListItem(2)->Key, QStringLiteral("row0"));
    list.DeleteFormKey(QStringLiteral("ROW1"));  // keys compare exactly
    list.Delete(-1);
    list.Delete(3);
    EXPECT_EQ(list.ListCount(), 3);
}

TEST_F(ListFixture, SetSelectItemNeitherScrollsNorRaisesAndClearForgetsEverything) {
    Fill(20);
    list.SetSelectItem(18);
    EXPECT_EQ(list.TopRow(), 0);
    EXPECT_TRUE(events.isEmpty());
    list.SetSelectItem(20);
    EXPECT_EQ(list.SelectItem(), list.ListItem(18));

    list.ViewUp(5);
    list.Clear();
    EXPECT_EQ(list.ListCount(), 0);
    EXPECT_EQ(list.SelectItem(), nullptr);
    EXPECT_EQ(list.TopRow(), 0);
    // Nothing is hidden any more: no thumb.
    EXPECT_FALSE(list.PartRects().thumbVisible);
    EXPECT_EQ(list.PartRects().thumb.top(), list.TrackTop());
}

// Rows leave a list of 13 slots: the view never reaches past the last row,
// and the thumb is as long and as far down as the rows left make it (the
// free track is 256 pixels, from 15 to 271).
TEST(ListControl, TheViewAndTheThumbFollowTheRowsThatAreLeft) {
    const struct {
        const char* what;
        int16_t scroll;  // rows scrolled down in 20 before the rows leave
        int leave;       // rows deleted from the end, one at a time
        int32_t top;
        bool thumb;
        int thumbTop, thumbHeight;
    } cases[] = {
        {"at the end, one row leaves", 7, 1, 6, true, 15 + 256 - 124, 124},
        {"at the end, all but the page leave", 7, 7, 0, false, 15, 0},
        {"at the end, fewer than the page are left", 7, 10, 0, false, 15, 0},
        {"short of the end, the view stays", 2, 1, 2, true, 15 + 44, 124},
        {"short of the end, the view comes back to the last row", 5, 3, 4, true, 15 + 256 - 168, 168},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeListSurface surface;
        ucList list(&surface);
        list.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
        list.AddHeadItem(130);
        for (int i = 0; i < 20; ++i) list.Add();
        list.ViewUp(c.scroll);
        for (int i = 0; i < c.leave; ++i) list.Delete(static_cast<int16_t>(list.ListCount() - 1));
        const int rows = list.ListCount();
        EXPECT_EQ(list.TopRow(), c.top);
        // A view at the end shows the last row in its bottom slot.
        if (c.top == std::max(0, rows - 13)) {
            EXPECT_EQ(list.ListItem(rows - 1)->DrawIndex, std::min(rows, 13) - 1);
        }
        EXPECT_EQ(list.PartRects().thumbVisible, c.thumb);
        EXPECT_EQ(list.PartRects().thumb.top(), c.thumbTop);
        if (c.thumb) {
            EXPECT_EQ(list.PartRects().thumb.height(), c.thumbHeight);
        }
    }
}

TEST_F(ListFixture, ViewUpAndViewDownStopAtTheEnds) {
    Fill(20);  // 13 slots: the last page starts at row 7
    struct Step {
        bool up;
        int16_t rows;
        int32_t top;
    };
    const Step steps[] = {{false, 1, 0}, {true, 2, 2}, {false, 3, 0}, {true, 9, 7}, {true, 1, 7}, {false, 1, 6}};
    for (const Step& s : steps) {
        s.up ? list.ViewUp(s.rows) : list.ViewDown(s.rows);
        EXPECT_EQ(list.TopRow(), s.top) << (s.up ? "up " : "down ") << s.rows;
    }
}

TEST_F(ListFixture, AnArrowHeldStepsOneRowPerTick) {
    Fill(30);
    list.DownBarPressed();
    EXPECT_EQ(list.TopRow(), 0);  // the first step comes one tick after the press
    for (int ms = 80; ms <= 1000; ms += ucList::kTimerBarMs) list.TimerBarTick();
    list.ArrowReleased();
    EXPECT_EQ(list.TopRow(), 12);
    EXPECT_FALSE(list.TimerBarRunning());
    list.UpBarPressed();
    list.TimerBarTick();
    EXPECT_EQ(list.TopRow(), 11);
}

TEST_F(ListFixture, TheWheelScrollsOneRowPerNotch) {
    Fill(20);
    list.WheelNotch(-1);
    list.WheelNotch(-1);
    EXPECT_EQ(list.TopRow(), 2);
    list.WheelNotch(1);
    EXPECT_EQ(list.TopRow(), 1);
}

TEST_F(ListFixture, DraggingTheThumbKeepsTheGrabbedPointUnderThePointer) {
    Fill(20);  // thumb 102 high, travel 154 over 7 hidden rows: 22 pixels a row
    list.ThumbPressed(30);
    list.ThumbMoved(30 + 44);
    EXPECT_EQ(list.TopRow(), 2);
    EXPECT_EQ(list.PartRects().thumb.top(), 15 + 44);
    list.ThumbMoved(30 + 500);  // held at the end of the track
    EXPECT_EQ(list.TopRow(), 7);
    EXPECT_EQ(list.PartRects().thumb.top(), 15 + 154);
    list.ThumbReleased();
    list.ThumbMoved(0);
    EXPECT_EQ(list.TopRow(), 7);
}

// The first row with the key and its position, by a walk over the rows.
std::pair<ucList::Row, int32_t> WalkForKey(const ucList& list, const QString& key) {
    for (int32_t i = 0; i < list.ListCount(); ++i)
        if (list.ListItem(i)->Key == key) return {list.ListItem(i), i};
    return {nullptr, -1};
}

TEST_F(ListFixture, KeyLookUpsFindTheFirstRowOfTheKeyThroughEveryChange) {
    Fill(6);
    list.Add(QStringLiteral("row2"));  // a second row with the key, before the index exists
    const QStringList keys{"row0", "row2", "row5", "new", "", "absent"};
    const auto expectWalk = [&](const char* after) {
        for (const QString& key : keys) {
            const auto [row, index] = WalkForKey(list, key);
            EXPECT_EQ(list.KeyItem(key), row) << after << ": " << key.toStdString();
            EXPECT_EQ(list.KeyIndex(key), index) << after << ": " << key.toStdString();
        }
    };
    expectWalk("filled");
    list.Add(QStringLiteral("new"));
    list.Add();
    list.Add(QStringLiteral("new"));
    expectWalk("added");
    list.Delete(2);  // the first "row2": the later one is found now
    list.DeleteFormKey(QStringLiteral("new"));
    expectWalk("deleted");
    list.SortList(0, false);  // rows with the same key change places
    expectWalk("sorted");
    list.Delete(static_cast<int16_t>(list.KeyIndex(QStringLiteral("row2"))));
    expectWalk("the last of a key deleted");
    list.Clear();
    expectWalk("cleared");
    list.Add(QStringLiteral("row0"));
    expectWalk("added after the clear");
    list.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
    expectWalk("made anew");
}

// A list that paints late and a list that paints at once, given the same
// changes: the late one paints nothing until asked, then once what the
// other shows, while its layout is current throughout.
TEST(ListControl, APaintLaterListPaintsOnceWhatAListThatPaintsAtOnceShows) {
    FakeListSurface nowSurface, laterSurface;
    ucList now(&nowSurface), later(&laterSurface);
    later.SetPaintLater(true);
    const auto both = [&](const std::function<void(ucList&)>& change) {
        change(now);
        change(later);
    };
    both([](ucList& list) {
        list.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
        list.AddHeadItem(130);
        list.AddHeadItem(101);
    });
    both([](ucList& list) {
        for (int i = 0; i < 30; ++i) {
            list.Add(QStringLiteral("row%1").arg(i));
            list.ListItem(i)->SubItem(0)->text = QStringLiteral("row%1").arg(i);
            list.ListItem(i)->SubItem(1)->text = QString::number(i);
            list.Refresh();
        }
        list.Delete(0);
        list.ViewUp(3);
        list.DeleteFormKey(QStringLiteral("row7"));
        list.SortList(1, false);
    });
    EXPECT_TRUE(laterSurface.painted.isEmpty());
    EXPECT_GT(laterSurface.paintRequests, 0);
    EXPECT_EQ(later.PartRects().thumb, now.PartRects().thumb);
    for (int i = 0; i < now.ListCount(); ++i) EXPECT_EQ(later.ListItem(i)->DrawIndex, now.ListItem(i)->DrawIndex) << i;

    later.PaintPending();
    EXPECT_EQ(laterSurface.painted, nowSurface.painted);
    laterSurface.painted.clear();
    later.PaintPending();
    EXPECT_TRUE(laterSurface.painted.isEmpty()) << "nothing was left";

    // What the pointer paints lands on the late painting, as on the other.
    both([](ucList& list) {
        list.Delete(1);
        list.FrameMouseMove(50, 2 * 22 + 10);
        list.FrameMouseDown(1, 0, 50, 3 * 22 + 10);
    });
    EXPECT_EQ(laterSurface.painted, nowSurface.painted);
}

// Sorts asked for later collapse into one, done when the order is next
// read: a list that sorts late shows what a list sorting once at that moment
// shows, with the texts and rows it holds by then. Equal keys are many, so
// that a second sort would move them again.
TEST(ListControl, SortsLeftForLaterAreDoneOnceWhenTheOrderIsRead) {
    FakeListSurface nowSurface, laterSurface;
    ucList now(&nowSurface), later(&laterSurface);
    now.SetPaintLater(true);
    later.SetPaintLater(true);
    for (ucList* list : {&now, &later}) {
        list->Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
        list->AddHeadItem(130);
        list->AddHeadItem(101);
        for (int i = 0; i < 30; ++i) {
            list->Add(QStringLiteral("row%1").arg(i % 25));
            list->ListItem(i)->SubItem(0)->text = QStringLiteral("row%1").arg(i);
            list->ListItem(i)->SubItem(1)->text = QStringLiteral("bac").mid(i % 3, 1);
        }
        list->PaintPending();
    }
    laterSurface.paintRequests = 0;

    // The texts change between the sorts asked for, as a member's state
    // does between two messages; a row added goes after the sorted rows.
    const QList<std::pair<int, QString>> changes{{4, "a"}, {17, "c"}, {25, "a"}, {0, "c"}};
    QList<std::pair<ucList::Row, QString>> laterChanges;
    for (const auto& [row, text] : changes) laterChanges.append({later.ListItem(row), text});
    for (const auto& [row, text] : laterChanges) {
        row->SubItem(1)->text = text;
        later.SortLater(1);
    }
    EXPECT_EQ(laterSurface.paintRequests, 1) << "one paint asked for";
    for (const auto& [row, text] : changes) now.ListItem(row)->SubItem(1)->text = text;
    now.SortList(1);
    for (ucList* list : {&now, &later}) {
        list->Add(QStringLiteral("late"));
        list->ListItem(30)->SubItem(1)->text = QStringLiteral("a");
    }
    EXPECT_EQ(later.ListItem(30)->Key, QStringLiteral("late"));
    now.SortList(1);
    later.SortLater(1);

    // Which of two rows with a key comes first is the sorted order's answer.
    const auto first = WalkForKey(now, QStringLiteral("row3")).first;
    EXPECT_EQ(later.KeyItem(QStringLiteral("row3"))->SubItem(0)->text, first->SubItem(0)->text);
    const ucList& reader = later;
    ASSERT_EQ(reader.ListCount(), now.ListCount());
    for (int i = 0; i < now.ListCount(); ++i)
        EXPECT_EQ(reader.ListItem(i)->SubItem(0)->text, now.ListItem(i)->SubItem(0)->text) << i;
    later.PaintPending();
    now.PaintPending();
    EXPECT_EQ(laterSurface.painted, nowSurface.painted);

    // Cleared rows take their sort with them.
    later.SortLater(1);
    later.Clear();
    later.Add(QStringLiteral("b"));
    later.Add(QStringLiteral("a"));
    later.ListItem(0)->SubItem(1)->text = QStringLiteral("b");
    later.ListItem(1)->SubItem(1)->text = QStringLiteral("a");
    EXPECT_EQ(later.ListItem(0)->Key, QStringLiteral("b"));
}

// A stable sort kept a few rows at a time: through rows added, texts
// changed (named with Unsorted), rows removed by key, several of them
// between two sorts, the list reads as a stable sort of its rows in the
// order they stood, the rows of a text keeping their order, and a key that
// several rows share finds the first of them; a sort on another column in
// between is undone whole by the next.
TEST(ListControl, AStableSortKeptAFewRowsAtATimeReadsAsAStableSort) {
    FakeListSurface surface;
    ucList list(&surface);
    list.SetPaintLater(true);
    list.Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
    list.AddHeadItem(130);
    list.AddHeadItem(101);
    // The model: names in the order the rows stand, each name's text and
    // key; a row's name is in its first cell, and one key in 40 rows.
    std::vector<QString> model;
    QHash<QString, QString> text;
    QHash<QString, QString> keyOf;
    uint32_t seed = 83;
    const auto pick = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    const auto firstKeyed = [&](const QString& key) {
        return std::find_if(model.begin(), model.end(), [&](const QString& name) { return keyOf[name] == key; });
    };
    const QStringList texts{"在线", "离线", ""};
    int made = 0;
    for (int step = 0; step < 3000; ++step) {
        for (int change = pick(4); change >= 0; --change) {
            const int kind = pick(20);
            if (kind < 8 || model.empty()) {
                const QString name = QStringLiteral("f%1").arg(made);
                keyOf[name] = QStringLiteral("k%1").arg(made++ % 40);
                const ucList::Row row = list.Add(keyOf[name]);
                row->SubItem(0)->text = name;
                row->SubItem(1)->text = text[name] = texts[pick(3)];
                model.push_back(name);
            } else if (kind < 16) {
                const int at = pick(static_cast<int>(model.size()));
                const ucList::Row row = list.ListItem(at);
                row->SubItem(1)->text = text[model[static_cast<size_t>(at)]] = texts[pick(3)];
                list.Unsorted(row);
            } else if (kind < 19) {
                const QString key = keyOf[model[static_cast<size_t>(pick(static_cast<int>(model.size())))]];
                list.DeleteFormKey(key);
                model.erase(firstKeyed(key));
            } else {
                list.SortList(0);
                std::vector<QString> keys(model.begin(), model.end());
                const std::vector<int32_t> exchange = SortOrder(keys, true, 1);
                std::vector<QString> sorted;
                for (const int32_t position : exchange) sorted.push_back(model[static_cast<size_t>(position)]);
                model = sorted;
            }
        }
        list.SortStable(1);
        std::stable_sort(model.begin(), model.end(), [&](const QString& a, const QString& b) { return text[a] < text[b]; });
        if (pick(8) != 0) continue;
        ASSERT_EQ(list.ListCount(), static_cast<int>(model.size())) << step;
        for (int r = 0; r < list.ListCount(); ++r)
            ASSERT_EQ(list.ListItem(r)->SubItem(0)->text, model[static_cast<size_t>(r)]) << step << " row " << r;
        for (int k = 0; k < 40; ++k) {
            const QString key = QStringLiteral("k%1").arg(k);
            const auto first = firstKeyed(key);
            const ucList::Row row = list.KeyItem(key);
            ASSERT_EQ(row ? row->SubItem(0)->text : QString(), first == model.end() ? QString() : *first) << step << " " << k;
        }
    }
}

// Clears the list and gives it `rows` rows with the keys and texts of `tag`.
void BuildRows(ucList& list, int rows, const QString& tag) {
    list.Clear();
    for (int i = 0; i < rows; ++i) {
        list.Add(QStringLiteral("%1%2").arg(tag).arg(i));
        list.ListItem(i)->SubItem(0)->text = QStringLiteral("%1 %2").arg(tag).arg(i);
        list.ListItem(i)->SubItem(1)->text = QString::number(i % 7);
    }
    list.Refresh();
}

// A rebuild in place leaves the list as Clear followed by adding the same
// rows in their new order leaves a twin: the rows and their first rows by
// key, no selection or hover, the view at the top, the thumb (kept at its
// length when the rows fit the view), and the painting. The rows taken out
// include the selected one and one of two rows sharing a key; a row put in
// before the other one becomes the key's first.
TEST(ListControl, ARebuildInPlaceReadsBackAsAClearAndTheRowsAddedAgain) {
    const struct {
        const char* name;
        std::vector<int> out;                        // rows taken out, by their first position
        std::vector<std::pair<int, QString>> in;     // rows put in: position, key
        QStringList expected;
    } cases[] = {
        {"a few rows move",
         {3, 12, 20},
         {{0, "n1"}, {2, "r5"}, {28, "n2"}},
         QStringList{"n1", "r0", "r5", "r1", "r2", "r4", "r5", "r6", "r7", "r8", "r9", "r10", "r11", "r13", "r14",
                     "r15", "r16", "r17", "r18", "r19", "r21", "r22", "r23", "r24", "r25", "r26", "r27", "r28", "n2",
                     "r29"}},
        {"the rows come to fit the view", {}, {{1, "n1"}}, QStringList{"r0", "n1", "r1", "r2", "r3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeListSurface inPlaceSurface, twinSurface;
        ucList inPlace(&inPlaceSurface), twin(&twinSurface);
        const int rows = c.expected.size() < 13 ? 4 : 30;
        for (ucList* list : {&inPlace, &twin}) {
            list->SetPaintLater(true);
            list->Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
            list->AddHeadItem(130);
            list->AddHeadItem(101);
            BuildRows(*list, 40, QStringLiteral("r"));  // a thumb for 40 rows
            BuildRows(*list, rows, QStringLiteral("r"));
            if (rows == 30) list->ListItem(20)->Key = QStringLiteral("r5");
            list->KeyItem(QStringLiteral("r5"));
            list->ViewUp(10);
            list->SetSelectItem(12 % rows);
            list->FrameMouseMove(50, 10);
            list->PaintPending();
        }
        const ucList::Row selected = inPlace.SelectItem();
        std::vector<ucList::Row> out;
        for (int i : c.out) out.push_back(inPlace.ListItem(i));
        inPlace.RebuildInPlace([&](ucList::RowEditor& edit) {
            for (const ucList::Row& row : out) edit.Remove(row);
            for (const auto& [at, key] : c.in) edit.Insert(at, key)->SubItem(0)->text = key + QStringLiteral(" new");
        });
        QStringList keys, texts;
        for (int i = 0; i < inPlace.ListCount(); ++i) {
            keys << inPlace.ListItem(i)->Key;
            texts << inPlace.ListItem(i)->SubItem(0)->text;
        }
        EXPECT_EQ(keys, c.expected);
        twin.Clear();
        for (int i = 0; i < keys.size(); ++i) {
            twin.Add(keys[i]);
            twin.ListItem(i)->SubItem(0)->text = texts[i];
            twin.ListItem(i)->SubItem(1)->text = inPlace.ListItem(i)->SubItem(1)->text;
        }
        twin.Refresh();
        for (const QString& key : QStringList{"r5", "n1", "r12", "r29"})
            EXPECT_EQ(inPlace.KeyIndex(key), twin.KeyIndex(key)) << key.toStdString();
        EXPECT_EQ(inPlace.SelectItem(), nullptr);
        EXPECT_FALSE(selected->Selected);
        EXPECT_EQ(inPlace.HoverRow(), nullptr);
        EXPECT_EQ(inPlace.TopRow(), 0);
        EXPECT_EQ(inPlace.PartRects().thumb, twin.PartRects().thumb);
        EXPECT_EQ(inPlace.PartRects().thumbVisible, twin.PartRects().thumbVisible);
        EXPECT_EQ(inPlace.TrackTravel(), twin.TrackTravel());
        inPlace.PaintPending();
        twin.PaintPending();
        EXPECT_EQ(inPlaceSurface.painted, twinSurface.painted);
    }
}

// What a row shows and what the list keeps of it, cell by cell.
QStringList RowState(const ucList::Row& row) {
    QStringList state{row->Key, QString::number(row->Selected), QString::number(row->DrawIndex)};
    for (int c = 0; c < row->Count(); ++c) {
        const cls_Item& cell = *row->Cell(c);
        state << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                     .arg(cell.cType)
                     .arg(cell.Alig)
                     .arg(cell.ForeColor)
                     .arg(cell.FontSize)
                     .arg(cell.Tag, cell.text)
                     .arg(cell.Picture != nullptr)
                     .arg(cell.Link)
                     .arg(cell.FontUnderLine + 2 * cell.Checked);
    }
    return state;
}

// A refill leaves the list as Clear followed by the same Adds leaves a twin,
// however many rows it held, whatever its old rows' cells were given, and
// with a row or a cell held outside the list: those keep what they show,
// and the rows no one else holds are made over rather than made anew.
TEST(ListControl, ARefillReadsBackAsAClearAndTheRowsAddedAgainAndLeavesHeldRowsAlone) {
    for (const std::pair<int, int>& sizes : {std::pair{12, 5}, std::pair{5, 12}, std::pair{30, 30}}) {
        const int held = sizes.first;
        const int refilled = sizes.second;
        SCOPED_TRACE(QStringLiteral("%1 rows refilled with %2").arg(held).arg(refilled).toStdString());
        FakeListSurface refillSurface, twinSurface;
        ucList refill(&refillSurface), twin(&twinSurface);
        for (ucList* list : {&refill, &twin}) {
            list->SetPaintLater(true);
            list->Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
            list->AddHeadItem(130);
            list->AddHeadItem(101, 1, 2, 10, 0x00FFFF, true);
            list->AddHeadItem(60, 2, 0, 12, 0xFFFFFF, false, true);
            BuildRows(*list, held, QStringLiteral("old"));
            list->KeyItem(QStringLiteral("old1"));
        }
        // The old rows' cells given everything a cell holds.
        const Picture picture = test::MakePicture(8, 8);
        for (int i = 0; i < held; ++i) {
            const ucList::Row row = refill.ListItem(i);
            row->SetFontSize(20);
            row->SetForeColor(0x123456);
            for (int c = 0; c < row->Count(); ++c) {
                cls_Item& cell = *row->Cell(c);
                cell.Tag = QStringLiteral("tag");
                cell.Picture = picture;
                cell.Link = true;
                cell.Alig = 1;
            }
        }
        refill.SetSelectItem(2);
        refill.FrameMouseMove(50, 10);
        refill.ViewDown(3);
        refill.PaintPending();
        const ucList::Row heldRow = refill.ListItem(0);
        const std::shared_ptr<cls_Item> heldCell = refill.ListItem(1)->SubItem(2);
        const QStringList heldRowState = RowState(heldRow);
        const QString heldCellTag = heldCell->Tag;
        std::vector<const cls_ListItem*> before;
        for (int i = 0; i < held; ++i) before.push_back(refill.ListItem(i).get());

        const auto add = [&](ucList& list) {
            for (int i = 0; i < refilled; ++i) {
                list.Add(QStringLiteral("new%1").arg(i))->SubItem(0)->text = QStringLiteral("new %1").arg(i);
            }
        };
        refill.Refill(refilled, [&] { add(refill); });
        refill.Refresh();
        twin.Clear();
        add(twin);
        twin.Refresh();

        ASSERT_EQ(refill.ListCount(), refilled);
        for (int i = 0; i < refilled; ++i) EXPECT_EQ(RowState(refill.ListItem(i)), RowState(twin.ListItem(i))) << i;
        for (const QString& key : QStringList{"new0", "new4", "old1", "old3"})
            EXPECT_EQ(refill.KeyIndex(key), twin.KeyIndex(key)) << key.toStdString();
        EXPECT_EQ(refill.SelectItem(), nullptr);
        EXPECT_EQ(refill.HoverRow(), nullptr);
        EXPECT_EQ(refill.TopRow(), 0);
        EXPECT_EQ(refill.PartRects().thumb, twin.PartRects().thumb);
        refill.PaintPending();
        twin.PaintPending();
        EXPECT_EQ(refillSurface.painted, twinSurface.painted);

        EXPECT_EQ(RowState(heldRow), heldRowState) << "a row held outside the list is not made over";
        EXPECT_EQ(heldCell->Tag, heldCellTag) << "nor a row whose cell is held outside";
        int madeOver = 0;
        for (int i = 0; i < refilled; ++i)
            madeOver += std::count(before.begin() + 2, before.end(), refill.ListItem(i).get());
        EXPECT_EQ(madeOver, std::min(held - 2, refilled));
    }
}

// Removals by key on a list that paints late wait for the next read, yet
// everything read back is what the same removals on a list that paints at
// once give: the count at once, the view's top row, the thumb, the
// selection, the rows, their slots and the painting, with a sort asked for
// in between and a key two rows share.
TEST(ListControl, RowsRemovedByKeyOnAPaintLaterListReadBackAsOnAListThatPaintsAtOnce) {
    FakeListSurface nowSurface, laterSurface;
    ucList now(&nowSurface), later(&laterSurface);
    later.SetPaintLater(true);
    for (ucList* list : {&now, &later}) {
        list->Init(nullptr, 334, 286, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
        list->AddHeadItem(130);
        list->AddHeadItem(101);
        for (int i = 0; i < 40; ++i) {
            list->Add(i == 30 ? QStringLiteral("row12") : QStringLiteral("row%1").arg(i));
            list->ListItem(i)->SubItem(0)->text = QStringLiteral("row%1").arg(i);
            list->ListItem(i)->SubItem(1)->text = QStringLiteral("bac").mid(i % 3, 1);
        }
        list->Refresh();
        list->ViewUp(40);  // scrolled to the end, so removals pull the view up
        list->SetSelectItem(35);
        list->PaintPending();
    }
    nowSurface.painted.clear();
    laterSurface.painted.clear();
    const auto removed = later.ListItem(35);
    for (ucList* list : {&now, &later}) {
        for (const int i : {35, 2, 38, 27}) list->DeleteFormKey(QStringLiteral("row%1").arg(i));
        list->DeleteFormKey(QStringLiteral("gone"));
        if (list == &now) list->SortList(1);
        else list->SortLater(1);
        list->DeleteFormKey(QStringLiteral("row12"));  // the upper of two, in the sorted order
        list->DeleteFormKey(QStringLiteral("row20"));
    }
    EXPECT_TRUE(laterSurface.painted.isEmpty());
    const ucList& reader = later;
    EXPECT_EQ(reader.ListCount(), 34);
    EXPECT_EQ(later.TopRow(), now.TopRow());
    EXPECT_EQ(later.PartRects().thumb, now.PartRects().thumb);
    EXPECT_EQ(later.PartRects().thumbVisible, now.PartRects().thumbVisible);
    EXPECT_EQ(later.SelectItem(), nullptr);
    EXPECT_FALSE(removed->Selected);
    ASSERT_EQ(reader.ListCount(), now.ListCount());
    for (int i = 0; i < now.ListCount(); ++i) {
        EXPECT_EQ(reader.ListItem(i)->SubItem(0)->text, now.ListItem(i)->SubItem(0)->text) << i;
        // Rows the other list placed in its view only between the removals
        // were never placed here; the view's rows are the same.
        if (now.ListItem(i)->DrawIndex >= 0) {
            EXPECT_EQ(reader.ListItem(i)->DrawIndex, now.ListItem(i)->DrawIndex) << i;
        }
    }
    EXPECT_EQ(removed->DrawIndex, -1) << "a removed row leaves the view";
    EXPECT_EQ(later.KeyIndex(QStringLiteral("row12")), now.KeyIndex(QStringLiteral("row12")));
    later.PaintPending();
    EXPECT_EQ(laterSurface.painted, nowSurface.painted);
}

TEST(ListControl, ATrackWithoutRoomKeepsTheThumbAtTheTopAndDragsNothing) {
    FakeListSurface surface;
    ucList list(&surface);
    // 60 pixels with 22-pixel rows: the arrows leave room for less than three rows.
    list.Init(nullptr, 200, 60, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 22);
    list.AddHeadItem(100);
    for (int i = 0; i < 10; ++i) list.Add();
    EXPECT_LE(list.TrackTravel(), 0);
    list.ViewUp(4);
    EXPECT_EQ(list.PartRects().thumb.top(), list.TrackTop());
    list.ThumbPressed(5);
    list.ThumbMoved(40);
    EXPECT_EQ(list.TopRow(), 4);
    EXPECT_EQ(list.PartRects().thumb.top(), list.TrackTop());
}

}  // namespace
}  // namespace korvath
