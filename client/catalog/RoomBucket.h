#pragma once

#include "client/catalog/cls_room.h"
#include "client/support/OneBasedArray.h"

#include <cstdint>

namespace korvath {

// An ordered list of rooms of the room tree (positions 1 … count); it owns
// nothing of the rooms and copies nothing.
struct RoomBucket {
    // Counts are 16-bit: a full bucket takes no more rooms.
    static constexpr qsizetype kMaxRooms = 32767;

    OneBasedArray<RoomRef> rooms;

    int16_t count() const { return static_cast<int16_t>(rooms.count()); }
    // The room at `position`, none outside 1 … count.
    RoomRef at(qsizetype position) const {
        const RoomRef* room = rooms.at(position);
        return room ? *room : RoomRef();
    }
    // False, and nothing added, when the bucket is full.
    bool Append(const RoomRef& room) {
        if (rooms.count() >= kMaxRooms) return false;
        rooms.append(room);
        return true;
    }
};

}  // namespace korvath
