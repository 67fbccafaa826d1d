/*
 * Checks the room object by itself, without the loader. Re_subRoom makes the sub-room slots,
 * subnum bounds which of them Get_subRoom gives out, and indexes count from 1. The tests also
 * cover who keeps a sub-room alive and how a very deep tree is released.
 */
#include "client/catalog/cls_room.h"

#include <gtest/gtest.h>

namespace {

using korvath::cls_room;
using korvath::RoomRef;

TEST(Room, AFreshRoomIsEmptyAndHasNoSubRooms) {
    cls_room room;
    EXPECT_EQ(room.roomid, 0);
    EXPECT_TRUE(room.roomName.isEmpty());
    EXPECT_EQ(room.rtype, 0);
    EXPECT_EQ(room.show, 0);
    EXPECT_EQ(room.subnum, 0);
    EXPECT_FALSE(room.hasFather);
    EXPECT_FALSE(room.fatherRoom.lock());
    EXPECT_EQ(room.MapsIndex, 0);
    for (int index : {-1, 0, 1, 2}) EXPECT_FALSE(room.Get_subRoom(index)) << index;
}

TEST(Room, SubRoomSlotsAreBoundBySubnumAndKeepTheirRoom) {
    cls_room room;
    room.Re_subRoom(2);
    room.subnum = 2;
    const RoomRef first = room.Get_subRoom(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(room.Get_subRoom(1), first);
    // Slots must not share one room, or filling one would change the other.
    EXPECT_NE(room.Get_subRoom(2), first);
    for (int index : {-1, 0, 3}) EXPECT_FALSE(room.Get_subRoom(index)) << index;
    // The bound is subnum, not the number of slots.
    room.subnum = 1;
    EXPECT_FALSE(room.Get_subRoom(2));
    // A subnum beyond the slots finds nothing rather than reading past them.
    room.subnum = 5;
    EXPECT_FALSE(room.Get_subRoom(3));
}

TEST(Room, ReSubRoomStartsOverOnlyForAPositiveCount) {
    cls_room room;
    room.Re_subRoom(2);
    room.subnum = 2;
    const RoomRef before = room.Get_subRoom(2);
    // Zero and negative counts leave the existing rooms alone, whereas a positive count replaces
    // them even when the number of slots stays the same.
    for (int16_t ignored : {int16_t{0}, int16_t{-1}}) {
        room.Re_subRoom(ignored);
        EXPECT_EQ(room.Get_subRoom(2), before);
    }
    room.Re_subRoom(2);
    EXPECT_NE(room.Get_subRoom(2), before);
    // A room held elsewhere outlives its slot.
    EXPECT_EQ(before.use_count(), 1);
}

// If each room's destructor released its child in turn, 200,000 nested destructor calls could
// overflow the stack.
TEST(Room, ADeepTreeIsReleasedWithoutExhaustingTheStack) {
    auto top = std::make_shared<cls_room>();
    std::weak_ptr<cls_room> middle;
    std::weak_ptr<cls_room> deepest;
    cls_room* level = top.get();
    for (int depth = 0; depth < 200000; ++depth) {
        level->Re_subRoom(1);
        level->subnum = 1;
        const RoomRef sub = level->Get_subRoom(1);
        if (depth == 100000) middle = sub;
        deepest = sub;
        // The raw pointer stays valid after sub goes out of scope, because the parent's slot still
        // owns the room.
        level = sub.get();
    }
    // Shows that the tree held its deepest room until now; otherwise the expired checks below
    // would prove nothing.
    ASSERT_FALSE(deepest.expired());
    top.reset();
    // Every level went with the top, the deepest included.
    EXPECT_TRUE(middle.expired());
    EXPECT_TRUE(deepest.expired());
}

}  // namespace
