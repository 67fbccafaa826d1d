/*
 * Feeds ready-made reply texts straight to httpDown_DataArrive, so no network is involved, and
 * reads the effects off the global catalogue and off counters that the fixture hangs on the page
 * callbacks. An accepted reply changes the shared room object first, and the callbacks then show
 * which windows were told. The typewriter tests are plain loops that tick until the call returns
 * false. The last test drives a LeadPage over the same one-room catalogue. Catalogue, login,
 * windows, pages and branches are process-wide, so the fixture resets them before and after each
 * test.
 */
#include "client/catalog/GameTable.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/LeadRooms.h"
#include "client/catalog/LoginGrants.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/ucList.h"
#include "client/video/LeadPage.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/shellmain/NoticeTypewriter.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebDataArrival.h"
#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

namespace korvath::test {
namespace {

// The arrival handler against a one-game table: which replies change the
// rooms and which windows hear of it.
class WebArrival : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        GameInfo game;
        game.id = 1;
        room_ = std::make_shared<cls_room>();
        room_->roomid = 5;
        room_->rtype = 3;
        room_->MaxNum = 100;
        room_->tuijian = true;
        game.rooms.append(room_);
        game.roomCount = 1;
        // The lists of type 3 hold the same shared room as game.rooms, matching its rtype. A reply
        // that changes the room through the catalogue therefore shows up in room_.
        game.all.Write(3)->Append(room_);
        game.shown.Write(3)->Append(room_);
        Catalog().GameList.append(game);
        SetRoomInfoRefresh([this] { ++refreshes_; });
        ArrivalPages& pages = WebArrivalPages();
        // These callbacks capture the fixture, so they must be gone before it dies; TearDown drops
        // them through Reset.
        pages.roomInfoShown = [this] { return roomPageShown_; };
        pages.setRoomInfoValue = [this](const QString& caption) { value_ = caption; };
        pages.leadLoaded = [] { return true; };
        pages.leadVisible = [] { return true; };
        pages.refreshLeadList = [this] { ++leadRefreshes_; };
    }
    void TearDown() override { Reset(); }
    static void Reset() {
        Catalog() = {};
        ShellMain() = {};
        ProgramWindows() = {};
        MyLogin() = {};
        WebArrivalPages() = {};
        ClearDataArriveBranches();
        SetRoomInfoRefresh({});
    }
    // Builds a player count reply for room 5 of game 1, the one room in the table. Online(12)
    // carries n="12", which should end up as playerNum 12.
    static QString Online(int n) {
        return QStringLiteral("<?xml version=\"1.0\" encoding=\"gb2312\"?><o><g id=\"1\"><r id=\"5\" n=\"%1\"/></g></o>")
            .arg(n);
    }

    platform::FakeClock clock_{0};
    RoomRef room_;
    bool roomPageShown_ = true;
    int refreshes_ = 0;
    int leadRefreshes_ = 0;
    QString value_;
};

TEST_F(WebArrival, OnlineRepliesRewriteRowsAndTheRoomPanel) {
    Catalog().CurRoom = room_;
    httpDown_DataArrive(12, QStringLiteral("online_1"), 2, Online(12), {});
    EXPECT_EQ(room_->playerNum, 12);
    EXPECT_EQ(refreshes_, 1);
    // The caption is playerNum over MaxNum, here 12 over 100.
    EXPECT_EQ(value_, QStringLiteral("12/100"));

    // Failed transfers, HEAD replies, refused files and unknown keys change nothing.
    httpDown_DataArrive(11, QStringLiteral("online_1"), 2, Online(30), {});
    // Each call departs from the accepted one in a single argument besides the new count 30: the
    // first number, the third number, the file, or the key. With online_2 the file still names
    // game 1, but the key asks for a game that is not in the table.
    httpDown_DataArrive(12, QStringLiteral("online_1"), 8, Online(30), {});
    httpDown_DataArrive(12, QStringLiteral("online_1"), 2, QString(), {});
    httpDown_DataArrive(12, QStringLiteral("online_2"), 2, Online(30), {});
    httpDown_DataArrive(12, QStringLiteral("online"), 2, Online(30), {});
    httpDown_DataArrive(12, QStringLiteral("video_1"), 2, Online(30), {});
    EXPECT_EQ(room_->playerNum, 12);
    EXPECT_EQ(refreshes_, 1);

    // A hidden room panel keeps its old caption even though the reply says 13.
    roomPageShown_ = false;
    httpDown_DataArrive(12, QStringLiteral("online_1"), 2, Online(13), {});
    EXPECT_EQ(value_, QStringLiteral("12/100"));
}

TEST_F(WebArrival, MatchRepliesFollowTheFilesGameForTheLeadPage) {
    MyLogin().serverTime = 1000;
    Catalog().CurGameId = 0;  // left the room: the file's own game still counts
    const QString file = QStringLiteral("<a><g id=\"1\"><r id=\"5\"><e st=\"900\" et=\"5000\"/></r></g></a>");
    // Server time 1000 lies between st 900 and et 5000, so room 5 enters lead list 1 and the lead
    // page is refreshed once.
    httpDown_DataArrive(12, QStringLiteral("match_1"), 2, file, {});
    EXPECT_EQ(leadRefreshes_, 1);
    EXPECT_EQ(Catalog().GameList.at(1)->lead.at(1)->count(), 1);
    EXPECT_EQ(refreshes_, 1);
    // Room 5 is already in the lead list, so the lead page is left alone, while the room info
    // refresh still runs and goes from 1 to 2.
    httpDown_DataArrive(12, QStringLiteral("match_1"), 2, file, {});  // nothing newly recommended
    EXPECT_EQ(leadRefreshes_, 1);
    EXPECT_EQ(refreshes_, 2);
}

TEST_F(WebArrival, InstalledBranchesTakeTheirKind) {
    QStringList heard;
    // The branch is registered under the part of the key before the first underscore, yet it
    // receives the whole key. It refers to the local list, and TearDown clears it before another
    // test can send a reply.
    SetDataArriveBranch(QStringLiteral("Main"), [&](int16_t, const QString& tag, int32_t, const QString&,
                                                    const QByteArray&) { heard << tag; });
    httpDown_DataArrive(12, QStringLiteral("Main_0_0_1234"), 4, {}, {});
    EXPECT_EQ(heard, QStringList{QStringLiteral("Main_0_0_1234")});
}

TEST(NoticeTypewriter, TypesLineAfterLineAndStops) {
    const QStringList lines = {QStringLiteral("0123456789"), QString(), QStringLiteral("abcde"),
                               QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")};
    NoticeLabels labels;
    int ticks = 0;
    while (DoCharOneAndOneEx(lines.mid(0, 3), labels)) ++ticks;
    // One tick types one character: 10 for the first line and 5 for the third. The empty line
    // costs no tick and just hides its label.
    EXPECT_EQ(ticks, 15);  // the 16th tick found nothing
    EXPECT_EQ(labels[0].caption, QStringLiteral("0123456789"));
    EXPECT_FALSE(labels[1].visible);
    EXPECT_EQ(labels[2].caption, QStringLiteral("abcde"));
    // The tag ends as the number of characters typed, 5 for abcde.
    EXPECT_EQ(labels[2].tag, QStringLiteral("5"));

    NoticeLabels six;
    ticks = 0;
    while (DoCharOneAndOneEx(lines, six)) ++ticks;
    // 10 + 0 + 5 + 1 makes 16.
    EXPECT_EQ(ticks, 16);  // lines 4 and 5 are never typed
    EXPECT_EQ(six[3].caption, QStringLiteral("x"));
}

}  // namespace
}  // namespace korvath::test

namespace korvath::test {
namespace {

TEST_F(WebArrival, TheLeadPageRowsFollowTheLeadList) {
    ucList rows;
    LeadPage::AddColumns(rows);
    LeadPage lead(rows, {}, {[] { return true; }, {}, {}});
    Catalog().War3GameId = 1;
    Catalog().CurGameId = 1;
    MyLogin().serverTime = 1000;
    room_->roomName = QStringLiteral("周末联赛");
    room_->btime = 900;
    room_->etime = 5000;
    room_->prize = QStringLiteral("奖金");
    // The times are filled in first, with 1000 again between 900 and 5000, so the room counts as a
    // lead by the time UpdateLead builds the list that ShowLead reads.
    SetRoomLeadState(*room_);
    UpdateLead(1);
    lead.ShowLead(1, 1);
    ASSERT_EQ(lead.uclInfo.ListCount(), 1);
    // The row key joins game id and room id.
    EXPECT_EQ(lead.uclInfo.ListItem(0)->Key, QStringLiteral("1_5"));
    EXPECT_EQ(lead.uclInfo.ListItem(0)->SubItem(6)->text, QStringLiteral("双击进入"));
    room_->prize = QStringLiteral("新奖金");
    lead.RefreshLeadList();
    EXPECT_EQ(lead.uclInfo.ListItem(0)->SubItem(5)->text, QStringLiteral("新奖金"));
    EXPECT_EQ(lead.uclInfo.ListItem(0)->SubItem(0)->ForeColor, kLeadWhite);
    // Out of the list: the page is rebuilt, now empty.
    Catalog().GameList.Write(1)->lead.Write(1)->rooms.clear();
    lead.RefreshLeadList();
    EXPECT_EQ(lead.uclInfo.ListCount(), 0);
}

}  // namespace
}  // namespace korvath::test
