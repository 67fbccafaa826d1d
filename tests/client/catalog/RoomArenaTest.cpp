#include "client/catalog/RoomArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using korvath::RoomArena;
using korvath::RoomRef;

// Enough rooms to fill several blocks, the first ones small and the later ones
// large, so that the hand-over from one block to the next is crossed.
constexpr int kRooms = 20000;

TEST(RoomArena, RoomsAreSeparateFreshAndOutliveTheArenaHandle) {
    std::vector<RoomRef> rooms;
    {
        const std::shared_ptr<RoomArena> arena = RoomArena::Create();
        for (int i = 0; i < kRooms; ++i) {
            RoomRef room = arena->NewRoom();
            ASSERT_TRUE(room);
            // Every room starts as a default one, whatever the block held.
            ASSERT_EQ(room->roomid, 0);
            ASSERT_TRUE(room->roomName.isNull());
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(room.get()) % alignof(korvath::cls_room), 0u);
            room->roomid = i;
            room->roomName = QString::number(i);
            room->Re_subRoom(1);
            room->subnum = 1;
            // Sub-rooms from the arena, as the loader makes them.
            room->Get_subRoom(1, *arena)->roomid = -i;
            rooms.push_back(std::move(room));
        }
    }
    // The arena handle is gone: the rooms keep their memory, and no room
    // wrote over another.
    for (int i = 0; i < kRooms; ++i) {
        ASSERT_EQ(rooms[static_cast<size_t>(i)]->roomid, i);
        ASSERT_EQ(rooms[static_cast<size_t>(i)]->roomName, QString::number(i));
        ASSERT_EQ(rooms[static_cast<size_t>(i)]->Get_subRoom(1)->roomid, -i);
    }
    // A room held on its own keeps the arena after all others are released.
    const RoomRef kept = rooms[kRooms / 2]->Get_subRoom(1);
    rooms.clear();
    EXPECT_EQ(kept->roomid, -(kRooms / 2));
    kept->roomName = QStringLiteral("still here");
    EXPECT_EQ(kept->roomName, QStringLiteral("still here"));
}

}  // namespace
