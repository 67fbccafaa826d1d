#pragma once

#include "client/catalog/cls_room.h"

#include <array>
#include <cstddef>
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
    // Most trees are a few levels deep: their walk keeps its levels here and
    // asks for no memory; deeper levels go to `deep`.
    constexpr std::size_t kShallow = 8;
    std::array<Level, kShallow> shallow;
    std::vector<Level> deep;
    std::size_t depth = 0;
    const auto push = [&](Level level) {
        if (depth < kShallow) {
            shallow[depth] = level;
        } else {
            deep.push_back(level);
        }
        ++depth;
    };
    push({&top, 1});
    while (depth > 0) {
        Level& level = depth <= kShallow ? shallow[depth - 1] : deep.back();
        if (level.next > level.room->subnum) {
            if (depth > kShallow) deep.pop_back();
            --depth;
            continue;
        }
        const RoomRef sub = level.room->Get_subRoom(level.next++);
        if (!sub) continue;
        if (visit(sub)) return true;
        if (sub->subnum >= 1) push({sub.get(), 1});
    }
    return false;
}

}  // namespace korvath
