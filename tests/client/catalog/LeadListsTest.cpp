/*
 * Checks how a game's rooms reach its lead lists, how those lists are sorted, captioned and
 * searched, and how activity rights thin them out. The list tests follow one path: set the clock,
 * add rooms, let SetRoomLeadState mark each room, then have UpdateLead fill the lists that
 * LeadList and FindLeadRoom read. The clock comes first because a match room's mark depends on the
 * current time. The rights tests work on the shared login record instead, where CheckActivityRight
 * looks up an activity and FilterActivityRooms drops rooms accordingly.
 */
#include "RoomDataFixture.h"
#include "client/catalog/ActivityRights.h"
#include "client/catalog/LeadLists.h"
#include "client/catalog/LeadRooms.h"
#include "client/catalog/LoginGrants.h"

#include <random>

namespace catalogtest {
namespace {

using korvath::RoomRef;

// 2010-05-01 00:00 in UTC+8.

class LeadLists : public RoomDataTest {
protected:
    // FindLeadRoom takes no game and searches the current one, so CurGameId has to name the game
    // added here.
    void SetUp() override {
        RoomDataTest::SetUp();
        AddGames(1);
        korvath::Catalog().CurGameId = 1;
    }
    static std::vector<int32_t> Ids(const korvath::RoomBucket& list) {
        std::vector<int32_t> ids;
        for (const RoomRef& room : list.rooms) ids.push_back(room->roomid);
        return ids;
    }
    // Position 0 holds a blank record, so the rights start at 1 and actNum is both their number
    // and the position of the last one.
    void Rights(std::initializer_list<std::pair<int32_t, uint8_t>> rights) {
        korvath::LoginGrants& login = korvath::MyLogin();
        login.actRight = {korvath::ActRight{}};
        for (const auto& [id, flag] : rights) login.actRight.append(korvath::ActRight{id, flag});
        login.actNum = static_cast<int16_t>(rights.size());
    }
};

TEST_F(LeadLists, RecommendedMatchRoomsOfTodayOnly) {
    SetNow(kMidnight + 23 * 3600 + 1800);  // 23:30
    const auto today = AddRoom(1, 3, 1);
    today->btime = static_cast<int32_t>(kMidnight + 23 * 3600 + 3000);  // 23:50
    const auto tomorrow = AddRoom(1, 3, 2);
    // Only 40 minutes after now, yet on the next server day: the calendar day decides, not the
    // time left. Both rooms end two days later, so neither is left out for having ended.
    tomorrow->btime = static_cast<int32_t>(kMidnight + 86400 + 600);  // 00:10 next day
    for (const auto& room : {today, tomorrow}) {
        room->etime = static_cast<int32_t>(kMidnight + 2 * 86400);
        room->tuijian = true;
        korvath::SetRoomLeadState(*room);
    }
    korvath::UpdateLead(1);
    EXPECT_EQ(Ids(*korvath::LeadList(Game(1), 1)), std::vector<int32_t>{1});
}

TEST_F(LeadLists, SubRoomsStandForTheirParent) {
    SetNow(1000);
    const auto parent = AddRoom(1, 3, 1);
    parent->PrizeType = 3;
    korvath::SetRoomLeadState(*parent);
    // The parent has the prize type too but must not appear itself; its sub-rooms are judged one
    // by one, so 12, without the prize, stays out.
    const auto subs = AddSubRooms(parent, {11, 12, 13});
    subs[0]->PrizeType = 3;
    subs[2]->PrizeType = 3;
    for (const auto& sub : subs) korvath::SetRoomLeadState(*sub);
    korvath::UpdateLead(1);
    EXPECT_EQ(Ids(*korvath::LeadList(Game(1), 4)), (std::vector<int32_t>{11, 13}));
}

TEST_F(LeadLists, SortsByLevelOrTimeAndGroupsByTime) {
    korvath::RoomBucket list;
    // Each room's id equals its begin time, so the expected ids below can be read as times. Mode 1
    // puts the higher level first and breaks ties by earlier begin: level 5 at 200, then level 3
    // at 100 and 300. Mode 2 goes by begin time first.
    for (auto [level, begin] : {std::pair{3, 300}, {5, 200}, {3, 100}}) {
        auto room = std::make_shared<korvath::cls_room>();
        room->Tuijiandu = static_cast<uint8_t>(level);
        room->btime = begin;
        room->roomid = begin;
        list.Append(room);
    }
    korvath::SortLeadRooms(list, 1);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{200, 100, 300}));
    korvath::SortLeadRooms(list, 2);
    EXPECT_EQ(Ids(list), (std::vector<int32_t>{100, 200, 300}));

    // The groups come out as gold room, match room still to end, ended match room, then the other
    // type. A room whose etime equals now already counts as ended, which puts room 1 behind room
    // 2.
    SetNow(1000);
    korvath::RoomBucket mixed;
    const auto other = AddRoom(1, 1, 9);
    const auto ended = AddRoom(1, 3, 1);
    ended->btime = 10;
    ended->etime = 1000;
    const auto later = AddRoom(1, 3, 2);
    later->btime = 2000;
    later->etime = 3000;
    const auto gold = AddRoom(1, 2, 3);
    for (const auto& room : {other, ended, later, gold}) mixed.Append(room);
    korvath::SortLeadByTime(mixed);
    EXPECT_EQ(Ids(mixed), (std::vector<int32_t>{3, 2, 1, 9}));  // still every room
}

// Rooms of equal keys are common (gold rooms share level and begin time):
// the sort leaves them as the exchange procedure does, position against
// position, whatever the mix of keys.
TEST_F(LeadLists, EqualRoomsEndAsTheExchangeProcedureLeavesThem) {
    // The reference answer: each position is compared with every later one and swapped when the
    // later room sorts strictly first. This is not a stable sort. With begin times 2, 2, 1 and
    // equal levels, the third room swaps with the first, and the two equal rooms end in reverse
    // order, so a stable sort would fail here.
    const auto exchanged = [](std::vector<RoomRef> rooms, uint8_t mode) {
        const auto before = [mode](const korvath::cls_room& j, const korvath::cls_room& i) {
            if (mode == 1) return j.Tuijiandu > i.Tuijiandu || (j.Tuijiandu == i.Tuijiandu && j.btime < i.btime);
            return j.btime < i.btime || (j.btime == i.btime && j.Tuijiandu > i.Tuijiandu);
        };
        for (size_t i = 0; i + 1 < rooms.size(); ++i) {
            for (size_t j = i + 1; j < rooms.size(); ++j) {
                if (before(*rooms[j], *rooms[i])) std::swap(rooms[i], rooms[j]);
            }
        }
        std::vector<int32_t> ids;
        for (const RoomRef& room : rooms) ids.push_back(room->roomid);
        return ids;
    };
    // The fixed seed repeats the same lists on each run. Up to 15 rooms share at most 4 levels and
    // 3 begin times, so ties are frequent, and lists of no rooms or one room occur as well.
    std::mt19937 random(12);
    for (int trial = 0; trial < 600; ++trial) {
        const int n = static_cast<int>(random() % 16);
        const int levels = 1 + static_cast<int>(random() % 4);
        std::vector<RoomRef> rooms;
        korvath::RoomBucket list;
        for (int id = 1; id <= n; ++id) {
            auto room = std::make_shared<korvath::cls_room>();
            room->roomid = id;
            room->Tuijiandu = static_cast<uint8_t>(random() % levels);
            room->btime = static_cast<int32_t>(random() % 3);
            rooms.push_back(room);
            list.Append(room);
        }
        const uint8_t mode = 1 + trial % 2;
        korvath::SortLeadRooms(list, mode);
        ASSERT_EQ(Ids(list), exchanged(rooms, mode)) << "trial " << trial;
    }
}

TEST_F(LeadLists, CaptionsAndFindingRooms) {
    // One minute before the room's end. A begin time of 1 means it is running, shown in white; a
    // begin one second before the end still lies ahead, shown in red. The caption drops the
    // seconds.
    SetNow(1272717005 - 60);
    korvath::cls_room room;
    room.rtype = 3;
    room.btime = 1;
    room.etime = 1272717005;  // 2010-05-01 20:30:05 UTC+8
    uint32_t colour = 0;
    QString caption;
    korvath::CapitionColByTime(room, colour, caption);
    EXPECT_EQ(caption, QStringLiteral("2010-05-01 20:30结束"));
    EXPECT_EQ(colour, korvath::kLeadWhite);
    room.btime = room.etime - 1;
    korvath::CapitionColByTime(room, colour, caption);
    EXPECT_EQ(colour, korvath::kLeadRed);
    room.etime = 5;
    korvath::CapitionColByTime(room, colour, caption);
    EXPECT_EQ(caption, QStringLiteral("已结束"));
    EXPECT_EQ(colour, korvath::kLeadGrey);
    EXPECT_EQ(korvath::GetPingPicTuijiandu(0), QString());
    EXPECT_EQ(korvath::GetPingPicTuijiandu(5), QStringLiteral("reuse\\ping5.ico"));

    const auto gold = AddRoom(1, 2, 7);
    gold->tuijian = true;
    korvath::SetRoomLeadState(*gold);
    korvath::UpdateLead(1);
    EXPECT_EQ(korvath::FindLeadRoom(7, 1), gold);
    EXPECT_EQ(korvath::FindLeadRoom(7, 3), nullptr);
    korvath::Catalog().CurGameId = 0;
    EXPECT_EQ(korvath::FindLeadRoom(7, 1), nullptr);
}

TEST_F(LeadLists, ChainsLinkStagesAndRightsFilterTheRecommendedList) {
    auto chain = [](std::initializer_list<int16_t> ids) {
        korvath::ActIdList list;
        for (int16_t id : ids) list.ids.append(id);
        return list;
    };
    korvath::Catalog().ActIdLists.append(chain({101, 102, 103}));
    std::vector<RoomRef> stages;
    // The -1 shows whether the call wrote anything: the first stage of a chain gets 0, while
    // activity 0 belongs to no chain and keeps -1.
    for (int32_t act : {101, 102, 103, 0}) {
        stages.push_back(AddRoom(1, 3, act));
        stages.back()->actIdx = act;
        stages.back()->frontActIdx = -1;
        korvath::SetRoomFrontNextActId(stages.back().get());
    }
    EXPECT_EQ(stages[0]->frontActIdx, 0);
    EXPECT_EQ(stages[1]->frontActIdx, 101);
    EXPECT_EQ(stages[2]->frontActIdx, 102);
    EXPECT_EQ(stages[3]->frontActIdx, -1);
    // Activity 102 now stands in two chains, second in one and first in the other. The later
    // chain's answer holds, so its predecessor changes from 101 to 0.
    korvath::Catalog().ActIdLists.append(chain({102, 205}));
    korvath::SetRoomFrontNextActId(stages[1].get());
    EXPECT_EQ(stages[1]->frontActIdx, 0);
    // An id's first place in its chain counts; an empty place before it
    // names no stage.
    korvath::ActIdList gapped;
    gapped.ids = korvath::OneBasedArray<int16_t>::Holding(40, 3);
    *gapped.ids.Write(1) = 301;
    *gapped.ids.Write(2) = 302;
    *gapped.ids.Write(4) = 303;
    *gapped.ids.Write(6) = 302;
    korvath::Catalog().ActIdLists.append(gapped);
    // 302 is found at place 2, behind 301, and its repeat at place 6 is ignored. 303 at place 4
    // follows an empty place and so gets 0, as 301 does for being first.
    for (const auto& [act, front] : {std::pair{302, 301}, {303, 0}, {301, 0}}) {
        korvath::cls_room room;
        room.actIdx = act;
        room.frontActIdx = -1;
        korvath::SetRoomFrontNextActId(&room);
        EXPECT_EQ(room.frontActIdx, front) << act;
    }

    // The predecessors are set again on each call because the second chain above left 102 with 0,
    // which would let it pass as a first stage.
    auto filtered = [&] {
        korvath::RoomBucket list;
        list.Append(stages[0]);
        list.Append(stages[2]);
        list.Append(AddRoom(1, 2, 50));
        stages[2]->frontActIdx = 102;
        auto room102 = stages[1];
        room102->frontActIdx = 101;
        list.Append(room102);
        korvath::FilterActivityRooms(list);
        return Ids(list);
    };
    // Without rights only the first stage and the gold room stay. A right to 101 with flag 1
    // removes 101 and lets 102 in, while 103 still waits for 102. With flag 0, 101 goes as well
    // but 102 stays out.
    EXPECT_EQ(filtered(), (std::vector<int32_t>{101, 50}));
    Rights({{101, 1}});
    EXPECT_EQ(filtered(), (std::vector<int32_t>{50, 102}));
    Rights({{101, 0}});
    EXPECT_EQ(filtered(), (std::vector<int32_t>{50}));
    Rights({{7, 0}, {7, 1}});
    // Flag 1 answers 1, flag 0 answers 2 and no record answers 3. Where an activity has two
    // records the first one counts, here the one with flag 0.
    EXPECT_EQ(korvath::CheckActivityRight(7), 2);
    EXPECT_EQ(korvath::CheckActivityRight(8), 3);
}

// The rights read between filters follow the records however they change
// after a look-up: one written where it lies, the count lowered, the records
// replaced whole, all reset.
TEST_F(LeadLists, RightsFollowEveryChangeOfTheRecords) {
    korvath::LoginGrants& login = korvath::MyLogin();
    Rights({{7, 0}, {7, 1}, {9, 1}});
    EXPECT_EQ(korvath::CheckActivityRight(7), 2);
    login.actRight[1].actId = 8;
    EXPECT_EQ(korvath::CheckActivityRight(7), 1);
    EXPECT_EQ(korvath::CheckActivityRight(8), 2);
    // The records of 7 and 9 still lie in the array, but past the count they must not be found.
    login.actNum = 1;
    EXPECT_EQ(korvath::CheckActivityRight(7), 3);
    EXPECT_EQ(korvath::CheckActivityRight(9), 3);
    login.actRight = {korvath::ActRight{}, korvath::ActRight{9, 0}};
    EXPECT_EQ(korvath::CheckActivityRight(8), 3);
    EXPECT_EQ(korvath::CheckActivityRight(9), 2);
    login = {};
    EXPECT_EQ(korvath::CheckActivityRight(9), 3);
}

}  // namespace
}  // namespace catalogtest
