#include "RoomDataFixture.h"
#include "client/catalog/MatchRooms.h"
#include "client/catalog/OnlineCounts.h"
#include "client/catalog/RoomTimes.h"

#include <QTimeZone>
#include <cstdlib>
#include <random>

namespace catalogtest {
namespace {

using korvath::ConvertSertime2str;
using korvath::GetLimitTime;

// 2010-05-01 00:00 in UTC+8.

class RoomTimes : public RoomDataTest {};

TEST_F(RoomTimes, CaptionsAtTheirThresholds) {
    const int64_t now = kMidnight + 10 * 3600;  // 10:00
    SetNow(now);
    struct Case {
        int64_t beginIn;
        const char* caption;
    } cases[] = {{60, "即将开始"},
                 {61, "1分钟后开始"},
                 {3600, "60分钟后开始"},
                 {3601, "1小时0分钟后开始"},
                 {5400, "1小时30分钟后开始"},
                 {7200, "2小时0分钟后开始"},
                 {7201 + 8 * 3600, "今日20:00 开始"},  // not the threshold itself: the wording
                 {7201, "今日12:00 开始"},
                 {16 * 3600, "明天02:00 开始"},
                 {40 * 3600, "后天02:00 开始"},
                 {4 * 86400, "2010-05-05 10:00 开始"}};
    for (const Case& c : cases) {
        bool ended = true;
        EXPECT_EQ(GetLimitTime(static_cast<int32_t>(now + c.beginIn), static_cast<int32_t>(now + c.beginIn + 100),
                               ended),
                  QString::fromUtf8(c.caption))
            << c.beginIn;
        EXPECT_FALSE(ended);
    }
    bool ended = false;
    EXPECT_EQ(GetLimitTime(static_cast<int32_t>(now - 10), static_cast<int32_t>(now - 1), ended),
              QStringLiteral("已结束"));
    EXPECT_TRUE(ended);
    EXPECT_EQ(GetLimitTime(static_cast<int32_t>(now - 10), static_cast<int32_t>(now + 25 * 3600), ended),
              QStringLiteral("25小时0分钟后结束"));
    EXPECT_FALSE(ended);
    EXPECT_EQ(GetLimitTime(static_cast<int32_t>(now - 10), static_cast<int32_t>(now + 30), ended),
              QStringLiteral("即将结束"));
    EXPECT_EQ(GetLimitTime(static_cast<int32_t>(now), static_cast<int32_t>(now), ended), QString());
    EXPECT_FALSE(ended);
}

TEST_F(RoomTimes, DatesAreChinaTimeWhateverTheMachineZone) {
    const QByteArray saved = qgetenv("TZ");
    for (const char* zone : {"UTC", "America/New_York"}) {
        qputenv("TZ", zone);
        tzset();
        EXPECT_EQ(ConvertSertime2str(0, 0), QStringLiteral("1970-01-01 08:00:00")) << zone;
        EXPECT_EQ(ConvertSertime2str(1272717005, 1), QStringLiteral("2010-05-01 20:30")) << zone;
        EXPECT_EQ(ConvertSertime2str(1272717005, 9), QStringLiteral("2010-05-01 20")) << zone;
        EXPECT_EQ(ConvertSertime2str(1272717005, 5), QStringLiteral("2010")) << zone;
    }
    EXPECT_EQ(ConvertSertime2str(2147483647, 0), QString());
    if (saved.isNull()) {
        qunsetenv("TZ");
    } else {
        qputenv("TZ", saved);
    }
    tzset();
}

TEST_F(RoomTimes, TimeStatesAtTheEdges) {
    SetNow(1000);
    EXPECT_EQ(korvath::GetRoomTimeState(1000, 2000), korvath::kTimeRunning);
    EXPECT_EQ(korvath::GetRoomTimeState(500, 1000), korvath::kTimeEnded);
    EXPECT_EQ(korvath::GetRoomTimeState(1001, 2000), korvath::kTimeNotBegun);
    EXPECT_EQ(korvath::GetRoomTimeState(500, 500), korvath::kTimeNone);
}

class MatchFile : public RoomDataTest {
protected:
    void SetUp() override {
        RoomDataTest::SetUp();
        AddGames(2);
        SetNow(100000);
    }
    static QString File(int gameId, const QString& rooms) {
        return QStringLiteral("<?xml version=\"1.0\"?><root><g id=\"%1\">%2</g></root>").arg(gameId).arg(rooms);
    }
    static QString Entry(int roomId, int64_t st, int64_t et, const QString& extra = {}) {
        return QStringLiteral("<r id=\"%1\"><a st=\"%2\" et=\"%3\" %4/></r>").arg(roomId).arg(st).arg(et).arg(extra);
    }
};

TEST_F(MatchFile, SortsRunningNotBegunEndedAndKeepsTimelessRoomsLast) {
    for (int id = 1; id <= 7; ++id) AddRoom(2, 3, id);
    // Running rooms ending 4, 5, 6 (in thousands past now) come out 6, 4, 5.
    QString rooms = Entry(2, 90000, 104000) + Entry(3, 90000, 105000) + Entry(5, 90000, 106000);
    rooms += Entry(1, 100500, 200000) + Entry(4, 50000, 60000) + Entry(7, 100400, 200000);
    ASSERT_TRUE(korvath::UpdateMatchRoom(2, File(2, rooms)));
    EXPECT_EQ(ShownIds(2, 3), (std::vector<int32_t>{5, 3, 2, 7, 1, 4, 6}));
    // One exchange per position: running rooms ending 4, 5, 6 become 6, 4, 5.
    for (int id = 11; id <= 13; ++id) AddRoom(1, 3, id);
    ASSERT_TRUE(korvath::UpdateMatchRoom(
        1, File(1, Entry(11, 90000, 104000) + Entry(12, 90000, 105000) + Entry(13, 90000, 106000))));
    EXPECT_EQ(ShownIds(1, 3), (std::vector<int32_t>{13, 11, 12}));
}

// The ordering procedure as the rooms' times decide it, one exchange at a
// time: what the bucket's order must come out as, however it is computed.
std::vector<int32_t> ExchangedByTime(std::vector<korvath::RoomRef> r) {
    const auto n = static_cast<int>(r.size());
    const auto state = [&](int i) { return r[i - 1]->timeState; };
    const auto exchange = [&](int i, int j) { std::swap(r[i - 1], r[j - 1]); };
    int c2 = 0, c1 = 0, c4 = 0;
    for (const auto& room : r) {
        c2 += room->timeState == korvath::kTimeRunning;
        c1 += room->timeState == korvath::kTimeNotBegun;
        c4 += room->timeState == korvath::kTimeEnded;
    }
    for (int i = 1; i <= n && i <= c2 + c1 + c4; ++i) {
        if (i <= c2) {
            for (int j = c2 + 1; state(i) != korvath::kTimeRunning && j <= n; ++j) {
                if (state(j) == korvath::kTimeRunning) exchange(i, j);
            }
            for (int j = 1; j <= i; ++j) {
                if (r[i - 1]->etime > r[j - 1]->etime) {
                    exchange(i, j);
                    break;
                }
            }
        } else {
            const bool later = i <= c2 + c1;
            const int32_t wanted = later ? korvath::kTimeNotBegun : korvath::kTimeEnded;
            const int from = later ? c2 + 1 : c2 + c1 + 1;
            if (state(i) != wanted) {
                for (int j = later ? c2 + c1 + 1 : c2 + c1 + c4 + 1; j <= n; ++j) {
                    if (state(j) == wanted) exchange(i, j);
                }
            }
            for (int j = from; j <= i; ++j) {
                const bool before = later ? r[i - 1]->btime < r[j - 1]->btime : r[i - 1]->etime < r[j - 1]->etime;
                if (before) {
                    exchange(i, j);
                    break;
                }
            }
        }
    }
    std::vector<int32_t> ids;
    for (const auto& room : r) ids.push_back(room->roomid);
    return ids;
}

// Buckets of every mix of states and of many equal times come out of the
// sort as the one-exchange-at-a-time procedure leaves them.
TEST_F(MatchFile, OrdersEveryMixAsTheExchangeProcedureDoes) {
    std::mt19937 random(77);
    const int32_t states[] = {korvath::kTimeNone, korvath::kTimeNotBegun, korvath::kTimeRunning, korvath::kTimeEnded};
    for (int trial = 0; trial < 400; ++trial) {
        Game(1).shown.Write(3)->rooms.clear();
        const int n = static_cast<int>(random() % 14);
        std::vector<korvath::RoomRef> rooms;
        for (int id = 1; id <= n; ++id) {
            rooms.push_back(AddRoom(1, 3, id));
            rooms.back()->timeState = states[random() % 4];
            rooms.back()->btime = static_cast<int32_t>(random() % 4);
            rooms.back()->etime = static_cast<int32_t>(random() % 4);
        }
        const std::vector<int32_t> expected = ExchangedByTime(rooms);
        korvath::SortMatchRoom(1);
        ASSERT_EQ(ShownIds(1, 3), expected) << "trial " << trial;
    }
}

TEST_F(MatchFile, AppliesTheLastEntryToTheFirstMatchRoomOnly) {
    const auto first = AddRoom(1, 3, 9);
    const auto second = AddRoom(1, 3, 9);
    const QString rooms = QStringLiteral(
        "<r id=\"9\"><a st=\"1\" et=\"2\" p=\"奖品一\" id=\"101\" final=\"1\" lt=\"5\"/>"
        "<a st=\"99000\" et=\"200000\" p=\"奖品二\" id=\"102\" final=\"300\" lt=\"7\"/></r>");
    ASSERT_TRUE(korvath::UpdateMatchRoom(1, File(1, rooms)));
    EXPECT_EQ(first->btime, 99000);
    EXPECT_EQ(first->prize, QStringLiteral("奖品二"));
    EXPECT_EQ(first->actIdx, 102);
    EXPECT_EQ(first->final, 1);  // 300 leaves 8 bits: the field keeps its value
    EXPECT_EQ(first->autoWinTime, 7);
    EXPECT_EQ(first->timeState, korvath::kTimeRunning);
    EXPECT_EQ(second->timeState, korvath::kTimeNone);
}

TEST_F(MatchFile, RefusesAnotherGameOrNoXmlWithoutChange) {
    const auto room = AddRoom(1, 3, 9);
    room->prize = QStringLiteral("old");
    for (const QString& text : {File(2, Entry(9, 1, 99999999)), QString(), QStringLiteral("not xml"),
                                QStringLiteral("<root><x id=\"1\"/></root>")}) {
        EXPECT_FALSE(korvath::UpdateMatchRoom(1, text)) << text.toStdString();
    }
    EXPECT_EQ(room->prize, QStringLiteral("old"));
    EXPECT_EQ(room->etime, 0);
}

TEST_F(MatchFile, RecommendedRoomMarksTheGameChanged) {
    const auto room = AddRoom(1, 3, 9);
    room->tuijian = true;
    ASSERT_TRUE(korvath::UpdateMatchRoom(1, File(1, Entry(9, 99000, 200000))));
    EXPECT_TRUE(Game(1).leadChanged);
    ASSERT_TRUE(korvath::UpdateMatchRoom(1, File(1, Entry(9, 99000, 200000))));
    EXPECT_FALSE(Game(1).leadChanged);  // already recommended
}

class OnlineFile : public MatchFile {};

TEST_F(OnlineFile, CountsGoToTheFirstRoomWithTheId) {
    const auto common = AddRoom(1, 1, 5);
    const auto match = AddRoom(1, 3, 5);
    const auto twice = AddRoom(1, 2, 6);
    const auto parent = AddRoom(1, 3, 7);
    const auto subs = AddSubRooms(parent, {71, 72});
    // Sub-rooms are in the all-room bucket too.
    for (const auto& sub : subs) Game(1).all.Write(3)->Append(sub);
    const auto untouched = AddRoom(1, 4, 8);
    untouched->playerNum = 9;
    // A later entry decides even without a count, or with one past 32 bits.
    const auto uncounted = AddRoom(1, 1, 10);
    const auto overflow = AddRoom(1, 1, 11);
    const QString file = File(1, QStringLiteral("<r id=\"5\" n=\"12\"/><r id=\"6\" n=\"1\"/><r id=\"6\" n=\"3\"/>"
                                                "<r id=\"7\" n=\"500\"/><e id=\"71\" n=\"4\"/><r id=\"72\" n=\"6\"/>"
                                                "<r id=\"99\" n=\"9999999999\"/><r id=\"10\" n=\"4\"/><r id=\"10\"/>"
                                                "<r id=\"11\" n=\"4\"/><r id=\"11\" n=\"9999999999\"/>"));
    ASSERT_TRUE(korvath::UpdateOnlinePlayerNum(1, file));
    EXPECT_EQ(common->playerNum, 12);
    EXPECT_EQ(match->playerNum, 0);
    EXPECT_EQ(twice->playerNum, 3);
    EXPECT_EQ(parent->playerNum, 10);
    EXPECT_EQ(untouched->playerNum, 0);
    EXPECT_EQ(uncounted->playerNum, 0);
    EXPECT_EQ(overflow->playerNum, 0);

    for (const QString& refused : {File(2, QStringLiteral("<r id=\"5\" n=\"1\"/>")), QString()}) {
        EXPECT_FALSE(korvath::UpdateOnlinePlayerNum(1, refused));
    }
    EXPECT_EQ(common->playerNum, 12);
}

}  // namespace
}  // namespace catalogtest
