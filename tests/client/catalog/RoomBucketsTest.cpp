#include "CatalogFixture.h"

#include "client/catalog/CatalogLoader.h"
#include "client/catalog/RoomBuckets.h"

namespace {

using korvath::RoomBucket;

// Room ids of a bucket, in bucket order.
QList<int32_t> Ids(const RoomBucket& bucket) {
    QList<int32_t> ids;
    for (const korvath::RoomRef& room : bucket.rooms) ids.append(room->roomid);
    return ids;
}

class Buckets : public catalogtest::CatalogTest {
protected:
    void Load(const QByteArray& body) {
        WriteGameList(1);
        WriteGameFile(1, body);
        korvath::Init_Game_Info();
    }
    const RoomBucket& Shown(int rtype) { return *Game(1).shown.at(rtype); }
    const RoomBucket& All(int rtype) { return *Game(1).all.at(rtype); }
};

TEST_F(Buckets, ShownBucketsFollowTheWholeTreeInCatalogueOrder) {
    Load(R"(<num n="2"/>
        <r1 id="1" ct="3" show="1" n="2">
          <r1 id="11" ct="3" show="1" n="1"><r1 id="111" ct="3" show="1"/></r1>
          <r2 id="12" ct="3" show="1"/>
        </r1>
        <r2 id="2" ct="3" show="1"/>)");
    EXPECT_EQ(Ids(Shown(3)), (QList<int32_t>{1, 11, 111, 12, 2}));
    EXPECT_EQ(Ids(All(3)), (QList<int32_t>{1, 11, 111, 12, 2}));
}

TEST_F(Buckets, EachRoomGoesByItsOwnCategoryAndShowFlag) {
    Load(R"(<num n="5"/>
        <r1 id="1" ct="1" show="0"/>
        <r2 id="2" ct="5" show="1"/>
        <r3 id="3" ct="0" show="1"/>
        <r4 id="4" ct="6" show="1"/>
        <r5 id="5" ct="3" show="1" n="3">
          <r1 id="51" ct="1" show="1"/><r3 id="53" ct="4" show="0"/><r4 id="54" ct="1" show="1"/></r5>)");
    EXPECT_EQ(Ids(Shown(1)), (QList<int32_t>{51}));
    EXPECT_EQ(Ids(All(1)), (QList<int32_t>{1, 51}));
    EXPECT_EQ(Ids(Shown(5)), (QList<int32_t>{2}));
    EXPECT_EQ(Ids(Shown(3)), (QList<int32_t>{5}));
    EXPECT_EQ(Shown(4).count(), 0);
    EXPECT_EQ(Ids(All(4)), (QList<int32_t>{53}));
    int total = 0;
    for (const RoomBucket& bucket : Game(1).shown) total += bucket.count();
    for (const RoomBucket& bucket : Game(1).all) total += bucket.count();
    EXPECT_EQ(total, 7);  // categories 0 and 6, 5 in `all`, and the empty slot 2 go nowhere
}

TEST_F(Buckets, BucketsHoldTheRoomsOfTheTreeItself) {
    Load(R"(<num n="1"/><r1 id="1" ct="3" show="1" n="1"><r1 id="11" ct="3" show="1"/></r1>)");
    Shown(3).at(2)->playerNum = 42;
    EXPECT_EQ(Game(1).Room(1)->Get_subRoom(1)->playerNum, 42);
    EXPECT_EQ(All(3).at(2)->playerNum, 42);
}

TEST_F(Buckets, GamesWithoutRoomsAndPositionsOutsideTheTableFileNothing) {
    WriteGameList(1);
    korvath::Init_Game_Info();
    for (const RoomBucket& bucket : Game(1).shown) EXPECT_EQ(bucket.count(), 0);
    const auto room = std::make_shared<korvath::cls_room>();
    room->rtype = 1;
    for (int16_t position : {int16_t{0}, int16_t{2}}) {
        korvath::Add2AllGameRoom(position, room);
        korvath::Add2GameEspecialRoom(position, room);
    }
    EXPECT_EQ(All(1).count(), 0);
    EXPECT_EQ(Shown(1).count(), 0);
}

TEST_F(Buckets, FilingRaisesLeadChangedForANewlyRecommendedRoom) {
    Load(R"(<num n="2"/><r1 id="1" ct="2" show="0" v="1"/><r2 id="2" ct="3" show="1" v="5"/>)");
    EXPECT_TRUE(Game(1).leadChanged);
    EXPECT_EQ(Game(1).Room(1)->leadState, 1);
    EXPECT_EQ(Game(1).Room(2)->leadState, 0);  // a match room with no times yet

    Load(R"(<num n="1"/><r1 id="1" ct="3" show="1" v="5" pt="2"/>)");
    EXPECT_FALSE(Game(1).leadChanged);
    EXPECT_EQ(Game(1).Room(1)->leadState, 2);
}

}  // namespace
