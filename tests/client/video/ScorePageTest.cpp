/*
 * Tests the page that shows one match result at a time from the global history in Scores(). Each
 * test pushes results there, calls Display with an index counted from 1, and reads back places,
 * pictures and the page line. The page reaches its surroundings through callbacks, one that loads
 * head pictures and two that show and close the window, and the fixture records them. Since the
 * history is global, it is emptied before and after each test.
 */
#include "client/video/ScorePage.h"
#include "tests/client/video/ScoreEntries.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

namespace korvath::test {
namespace {

class ScorePageTest : public ::testing::Test {
protected:
    void SetUp() override { Scores() = {}; }
    void TearDown() override { Scores() = {}; }

    // Places 0 to 4 are the left column and hold side 2; side 1 starts at place 5, in the right
    // column.
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (int i = 0; i < ScorePage::kPlaces; ++i)
            if (page_.PlaceAt(i).visible) shown.push_back(i);
        return shown;
    }

    // Declared before page_, whose callbacks write to these three members.
    QStringList loads_;
    int shows_ = 0;
    int shutDowns_ = 0;
    // Answers at once with a picture and notes the request as target and head id: "Score_0_5_9999"
    // is head 9999 for place 5.
    ScorePage page_{[this](int32_t headId, const QString& target) {
                        loads_ << target + QLatin1Char('_') + QString::number(headId);
                        return std::make_shared<const QImage>(1, 1, QImage::Format_RGB32);
                    },
                    {[this] { ++shows_; }, [this] { ++shutDowns_; }}};
};

// Each player takes the next free place of his side, so sides 1, 2, 1, 2, 1 fill 5, 0, 6, 1, 7.
// The left picture is side 2's result: when side 1 won it says lost. A column has five places, so
// a sixth player is left out, and a player of side 0 gets no place.
TEST_F(ScorePageTest, PlayersGoToTheirSidesColumnUnderTheResultPictures) {
    struct Case {
        const char* name;
        int result;
        std::vector<int> sides;
        std::vector<int> shown;
        const char* left;
        const char* right;
    };
    const std::vector<Case> cases = {
        {"side 1 won", 1, {1, 2, 1, 2, 1}, {0, 1, 5, 6, 7}, "frmscore\\lost.gif", "frmscore\\win.gif"},
        {"side 2 won", 2, {2, 1}, {0, 5}, "frmscore\\win.gif", "frmscore\\lost.gif"},
        {"draw", 0, {1, 2}, {0, 5}, "frmscore\\dogfall.gif", "frmscore\\dogfall.gif"},
        {"error", 3, {2, 1}, {0, 5}, "frmscore\\error.gif", "frmscore\\error.gif"},
        {"six of side 2", 2, {2, 2, 2, 2, 2, 2}, {0, 1, 2, 3, 4}, "frmscore\\win.gif", "frmscore\\lost.gif"},
        {"a side 0 player", 1, {0, 1, 2}, {0, 5}, "frmscore\\lost.gif", "frmscore\\win.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scores() = {};
        // A new page for each case, because a page does not read an index again that it already
        // shows. This one also has no callbacks, so heads and window must be optional.
        ScorePage page({});
        QList<test::SamplePlayer> players;
        for (size_t i = 0; i < c.sides.size(); ++i)
            players.append({QStringLiteral("玩家%1").arg(i), static_cast<int32_t>(100 + i), 1, 3, 0, c.sides[i]});
        Scores().ScoreList.append(test::Record(c.result, players));
        Scores().ScoreCount = 1;
        page.Display(1);
        std::vector<int> shown;
        for (int i = 0; i < ScorePage::kPlaces; ++i)
            if (page.PlaceAt(i).visible) shown.push_back(i);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(page.LeftPicture(), QLatin1String(c.left));
        EXPECT_EQ(page.RightPicture(), QLatin1String(c.right));
    }
}

TEST_F(ScorePageTest, PlacesFillInStoredOrderWithTheirLinesAndHeadTargets) {
    PushThreeAgainstTwo();
    PushScore(0, {{QStringLiteral("<b>x</b>"), 7, 5, 1, 0, 2}});
    PushScore(3, {{QStringLiteral("某人"), 8, 6, 2, 0, 1}});
    page_.Display(1);
    EXPECT_EQ(page_.PageLine(), QStringLiteral("1/3"));
    EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 5, 6, 7}));
    const ScorePage::Place& first = page_.PlaceAt(5);
    EXPECT_EQ(first.info[0], QStringLiteral("昵称：风之子"));
    EXPECT_EQ(first.info[1], QStringLiteral("代号：10086"));
    EXPECT_EQ(first.info[2], QStringLiteral("等级：12"));
    EXPECT_TRUE(first.vipVisible);
    EXPECT_EQ(first.info[3], QStringLiteral("vip  ：3"));
    // Place 7 holds a player whose vip is 0, which hides the line instead of showing a zero.
    EXPECT_FALSE(page_.PlaceAt(7).vipVisible);
    EXPECT_EQ(page_.PlaceAt(0).info[0], QStringLiteral("昵称：夜行者"));
    // Heads are asked for in stored order, not by place, so the two columns alternate.
    EXPECT_EQ(loads_, (QStringList{"Score_0_5_9999", "Score_0_0_1", "Score_0_6_10002", "Score_0_1_1", "Score_0_7_1"}));

    page_.Display(2);
    EXPECT_EQ(page_.PageLine(), QStringLiteral("2/3"));
    // The second result has one player, so the other four places of the first one must have been
    // hidden again.
    EXPECT_EQ(Shown(), std::vector<int>{0});
    EXPECT_EQ(page_.PlaceAt(0).info[0], QStringLiteral("昵称：<b>x</b>"));
}

// Only the reading is skipped for an index already shown: no head is loaded twice, yet the window
// is shown on both calls.
TEST_F(ScorePageTest, TheShownIndexIsNotReadAgainButTheWindowShows) {
    PushThreeAgainstTwo();
    page_.Display(1);
    const int loads = loads_.size();
    page_.Display(1);
    EXPECT_EQ(loads_.size(), loads);
    EXPECT_EQ(shows_, 2);
}

// Result 7 has no pictures of its own. Shown first it leaves them empty; shown after result 1 it
// leaves that result's pictures standing. The players are placed by side in both cases.
TEST_F(ScorePageTest, AnUnknownResultKeepsThePictures) {
    PushScore(7, {{QStringLiteral("甲"), 1, 1, 1, 0, 1}});
    PushScore(1, {{QStringLiteral("乙"), 2, 1, 1, 0, 1}});
    PushScore(7, {{QStringLiteral("丙"), 3, 1, 1, 0, 2}});
    page_.Display(1);
    EXPECT_TRUE(page_.LeftPicture().isEmpty());
    EXPECT_TRUE(page_.RightPicture().isEmpty());
    EXPECT_EQ(Shown(), std::vector<int>{5});
    page_.Display(2);
    page_.Display(3);
    EXPECT_EQ(page_.LeftPicture(), QStringLiteral("frmscore\\lost.gif"));
    EXPECT_EQ(page_.RightPicture(), QStringLiteral("frmscore\\win.gif"));
    EXPECT_EQ(Shown(), std::vector<int>{0});
}

// Button 3 goes back, 4 goes forward, 0 closes, and 1 and 2 do nothing here. The steps stop at
// both ends of the history instead of wrapping round.
TEST_F(ScorePageTest, PreviousAndNextStayWithinTheHistory) {
    // An empty page line: nothing to step from.
    page_.ButtonClick(3);
    page_.ButtonClick(4);
    EXPECT_EQ(shows_, 0);

    for (int i = 0; i < 3; ++i) PushScore(1, {{QStringLiteral("甲"), i, 1, 1, 0, 1}});
    page_.Display(1);
    page_.ButtonClick(3);
    EXPECT_EQ(page_.PageLine(), QStringLiteral("1/3"));
    page_.ButtonClick(4);
    page_.ButtonClick(4);
    EXPECT_EQ(page_.PageLine(), QStringLiteral("3/3"));
    // At 3/3 the page line alone would not reveal a repeated Display, so the number of window
    // shows is compared as well.
    const int shows = shows_;
    page_.ButtonClick(4);
    page_.ButtonClick(1);
    page_.ButtonClick(2);
    EXPECT_EQ(shows_, shows);
    page_.ButtonClick(3);
    EXPECT_EQ(page_.PageLine(), QStringLiteral("2/3"));
    EXPECT_EQ(page_.Tag(), QStringLiteral("2"));
    page_.ButtonClick(0);
    EXPECT_EQ(shutDowns_, 1);
    // Closing does not reset the index of the result shown last.
    EXPECT_EQ(page_.Tag(), QStringLiteral("2"));
}

// A button's tag is "2" under the pointer and "1" otherwise. Button 1 marks none of the three.
TEST_F(ScorePageTest, HoverMarksOnlyTheButtonUnderThePointer) {
    struct Case {
        int over;  // -1: the window's ground
        std::array<const char*, 3> tags;  // buttons 0, 3, 4
    };
    const std::vector<Case> cases = {
        {4, {"1", "1", "2"}}, {3, {"1", "2", "1"}}, {0, {"2", "1", "1"}}, {1, {"1", "1", "1"}}, {-1, {"1", "1", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.over);
        // Button 3 is marked first, so each case also proves that the old mark goes away.
        page_.ButtonHover(3);
        if (c.over < 0) page_.BackgroundHover();
        else page_.ButtonHover(c.over);
        EXPECT_EQ(page_.ButtonTag(0), QLatin1String(c.tags[0]));
        EXPECT_EQ(page_.ButtonTag(3), QLatin1String(c.tags[1]));
        EXPECT_EQ(page_.ButtonTag(4), QLatin1String(c.tags[2]));
    }
}

// The index is 1 both times, yet the second Display has to read again, since the entry behind it
// now belongs to another history.
TEST_F(ScorePageTest, AHistoryEmptiedAtLogOutShowsTheNewUsersFirstResult) {
    PushScore(1, {{QStringLiteral("旧用户"), 1, 1, 1, 0, 1}});
    page_.Display(1);
    Scores() = {};
    PushScore(2, {{QStringLiteral("新用户"), 2, 1, 1, 0, 2}});
    page_.Display(1);
    EXPECT_EQ(page_.PlaceAt(0).info[0], QStringLiteral("昵称：新用户"));
    EXPECT_FALSE(page_.PlaceAt(5).visible);
}

// A head that arrives late is taken only if the place still shows a player with that head id.
// Place 5 has changed from 9999 to 10002, so the old head is refused; place 6 is empty, so even
// the right id is refused there.
TEST_F(ScorePageTest, ALateHeadPictureGoesOnlyWhereItsPlayerStillStands) {
    PushScore(1, {{QStringLiteral("甲"), 1, 9999, 1, 0, 1}});
    PushScore(1, {{QStringLiteral("乙"), 2, 10002, 1, 0, 1}});
    page_.Display(1);
    page_.Display(2);
    const auto late = std::make_shared<const QImage>(2, 2, QImage::Format_RGB32);
    EXPECT_FALSE(page_.PutHead(5, 9999, late));
    EXPECT_NE(page_.PlaceAt(5).head, late);
    EXPECT_FALSE(page_.PutHead(6, 10002, late));
    EXPECT_TRUE(page_.PutHead(5, 10002, late));
    EXPECT_EQ(page_.PlaceAt(5).head, late);
}

}  // namespace
}  // namespace korvath::test
