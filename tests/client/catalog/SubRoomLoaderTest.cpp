/*
 * Writes small game files, loads them with Init_Game_Info and checks the tree of rooms that
 * results. A room's "n" says how many sub-room slots it gets, and the elements r1, r2 and so on
 * fill them by number, at any depth. The tests cover gaps, surplus elements, odd ids, parent links
 * and nesting too deep for recursion. The rooms are then reached through Get_subRoom or, by id,
 * through FindGameRoom.
 */
#include "CatalogFixture.h"

#include "client/catalog/CatalogLoader.h"
#include "client/catalog/RoomLookup.h"

namespace {

using korvath::Init_Game_Info;
using korvath::RoomRef;

using SubRooms = catalogtest::CatalogTest;

TEST_F(SubRooms, EverySlotHoldsARoomAndMissingElementsLeaveItEmpty) {
    WriteGameList(1);
    // Room 1 asks for three slots but offers r02, r3 and r1: slot 1 gets id 11 and slot 3 gets id
    // 13 whatever their order, while slot 2 stays blank because r02 is not r2. Room 2 asks for two
    // and offers three.
    WriteGameFile(1, R"(<num n="2"/>
        <r1 id="1" n="3"><r02 id="99"/><r3 id="13" na="third"/><r1 id="11" na="first"/></r1>
        <r2 id="2" n="2"><r1 id="21"/><r2 id="22"/><r3 id="23"/></r2>)");
    Init_Game_Info();
    const RoomRef top = Game(1).Room(1);
    ASSERT_EQ(top->subnum, 3);
    EXPECT_EQ(top->Get_subRoom(1)->roomName, QStringLiteral("first"));
    // A slot within the count yields a room object even when no element filled it; id 0 and the
    // missing parent tell it from a loaded one.
    const RoomRef empty = top->Get_subRoom(2);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->roomid, 0);
    EXPECT_FALSE(empty->hasFather);
    EXPECT_FALSE(empty->fatherRoom.lock());
    EXPECT_EQ(top->Get_subRoom(3)->roomid, 13);
    EXPECT_TRUE(top->Get_subRoom(3)->hasFather);
    EXPECT_EQ(top->Get_subRoom(3)->fatherRoom.lock(), top);
    // Only names "r<k>" exactly.
    EXPECT_FALSE(korvath::FindGameRoom(1, 99));
    // Elements beyond the room's count are not read.
    EXPECT_FALSE(Game(1).Room(2)->Get_subRoom(3));
    EXPECT_FALSE(korvath::FindGameRoom(1, 23));
}

TEST_F(SubRooms, ASubRoomIdMustBeAWholeNumberAndItsMapGroupIsItsOwn) {
    WriteGameList(1);
    // The same id text is read in two ways: "12abc" gives 12 for a top room but 0 for a sub-room,
    // which accepts only a whole number, though spaces around it are allowed, as " 5 " shows. The
    // two map groups differ so that a sub-room taking its parent's group would be noticed.
    WriteGameFile(1, R"(<mgroop count="2"><g id="1" mdes="parent's" num="0"/><g id="2" mdes="own" num="0"/></mgroop>
        <num n="1"/>
        <r1 id="12abc" mapid="1" n="2"><r1 id="12abc" mapid="2"/><r2 id=" 5 "/></r1>)");
    Init_Game_Info();
    const RoomRef top = Game(1).Room(1);
    EXPECT_EQ(top->roomid, 12);
    EXPECT_EQ(top->Get_subRoom(1)->roomid, 0);
    EXPECT_EQ(top->Get_subRoom(1)->mapDes, QStringLiteral("own"));
    EXPECT_EQ(top->Get_subRoom(1)->MapsIndex, 2);
    EXPECT_EQ(top->Get_subRoom(2)->roomid, 5);
}

TEST_F(SubRooms, NestedSubRoomsPointToTheirOwnParent) {
    WriteGameList(1);
    // Rooms 111 and 112 sit two levels down, and room 12 follows the inner group, so the loader
    // must come back to the outer parent after finishing the inner one.
    WriteGameFile(1, R"(<num n="1"/>
        <r1 id="1" n="2"><r1 id="11" n="2"><r1 id="111"/><r2 id="112"/></r1><r2 id="12"/></r1>)");
    Init_Game_Info();
    const RoomRef top = Game(1).Room(1);
    const RoomRef middle = top->Get_subRoom(1);
    EXPECT_EQ(middle->Get_subRoom(2)->roomid, 112);
    EXPECT_EQ(middle->Get_subRoom(2)->fatherRoom.lock(), middle);
    EXPECT_EQ(middle->fatherRoom.lock(), top);
    EXPECT_EQ(top->Get_subRoom(2)->roomid, 12);
}

TEST_F(SubRooms, ARoomWithoutACountHasNoSubRooms) {
    WriteGameList(1);
    // A missing "n" and n="0" count the same: the child element is there in both rooms, yet it is
    // not read.
    WriteGameFile(1, R"(<num n="2"/><r1 id="1"><r1 id="11"/></r1><r2 id="2" n="0"><r1 id="21"/></r2>)");
    Init_Game_Info();
    for (int r : {1, 2}) {
        EXPECT_EQ(Game(1).Room(r)->subnum, 0);
        EXPECT_FALSE(Game(1).Room(r)->Get_subRoom(1));
    }
}

// Nesting far deeper than any call stack could follow is read, filed and
// searched in full.
TEST_F(SubRooms, DeeplyNestedRoomsAreReadWithoutRecursion) {
    constexpr int kDepth = 100000;
    QByteArray body = "<num n=\"1\"/><r1 id=\"1\" n=\"1\" ct=\"1\" show=\"1\">";
    for (int depth = 1; depth <= kDepth; ++depth) {
        // The ids run from 2 to 30001 and then repeat, so none equals 1 or the 31000 of the
        // deepest room.
        body += "<r1 id=\"" + QByteArray::number(depth % 30000 + 2) + "\" n=\"1\" ct=\"1\" show=\"1\">";
    }
    body += "<r1 id=\"31000\" ct=\"4\" show=\"1\"/>";
    // Runs once more than the nesting loop, because the outermost r1 needs its closing tag too.
    for (int depth = 0; depth <= kDepth; ++depth) body += "</r1>";
    WriteGameList(1);
    WriteGameFile(1, body);
    Init_Game_Info();
    // The file holds 100,001 rooms with ct="1", the top room and those nested in it, so the bucket
    // is filled to its limit.
    EXPECT_EQ(Game(1).all.at(1)->count(), 32767);  // a bucket holds at most 32767 rooms
    // The deepest room alone has ct="4", so its bucket shows that the loader got to the bottom
    // even though bucket 1 was full.
    ASSERT_EQ(Game(1).shown.at(4)->count(), 1);
    const RoomRef deepest = korvath::FindGameRoom(1, 31000);
    ASSERT_TRUE(deepest);
    EXPECT_EQ(Game(1).shown.at(4)->at(1), deepest);
}

TEST_F(SubRooms, AbsurdNestingInsideATextNodeIsHarmless) {
    QByteArray text;
    for (int depth = 0; depth < 100000; ++depth) text += "<a>";
    text += "127.0.0.1";
    for (int depth = 0; depth < 100000; ++depth) text += "</a>";
    WriteGameList(1);
    // The address lies under 100,000 nested elements, so collecting the text of ip1 must not use a
    // stack frame per level either.
    WriteGameFile(1, "<ip n=\"1\"><ip1>" + text + "</ip1></ip>");
    Init_Game_Info();
    EXPECT_EQ(*Game(1).ipText.at(1), QStringLiteral("127.0.0.1"));
}

}  // namespace
