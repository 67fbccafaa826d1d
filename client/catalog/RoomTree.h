#pragma once

#include "client/catalog/cls_room.h"

#include <cstdint>
#include <vector>

namespace korvath {

// Visits every room below `top` (not `top` itself) depth first: each room
// before its sub-rooms, a sub-room's own sub-rooms before its next sibling.
// `visit` returns true to stop; the result says whether it did. Any depth is
// walked without recursion.
template <typename Visit>
bool WalkSubRooms(cls_room& top, Visit&& visit) {
    struct Level {
        cls_room* room;
        int32_t next;
    };
    std::vector<Level> levels{{&top, 1}};
    while (!levels.empty()) {
        Level& level = levels.back();
        if (level.next > level.room->subnum) {
            levels.pop_back();
            continue;
        }
        const RoomRef sub = level.room->Get_subRoom(level.next++);
        if (!sub) continue;
        if (visit(sub)) return true;
        if (sub->subnum >= 1) levels.push_back({sub.get(), 1});
    }
    return false;
}

}  // namespace korvath
