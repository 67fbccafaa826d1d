#pragma once

#include "client/catalog/GameTable.h"
#include "client/catalog/cls_room.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvath {

// Visits every room below `top` (not `top` itself) depth first: each room
// before its sub-rooms, a sub-room's own sub-rooms before its next sibling.
// `visit` returns true to stop; the result says whether it did. Any depth is
// walked without recursion. The walk meets the rooms that exist (those the
// catalogue filled and those asked for since) and makes none: a slot that
// was never filled nor asked for holds an empty room no walk has anything
// to do with, and a file may claim 32767 of them for every room.
template <typename Visit>
bool WalkSubRooms(cls_room& top, Visit&& visit) {
    struct Level {
        cls_room* room;
        qsizetype next;  // the next of the room's held slots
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
    push({&top, 0});
    while (depth > 0) {
        Level& level = depth <= kShallow ? shallow[depth - 1] : deep.back();
        const auto subRooms = level.room->SubRoomSlots().Held();
        if (level.next >= subRooms.size() || subRooms[level.next].position > level.room->subnum) {
            if (depth > kShallow) deep.pop_back();
            --depth;
            continue;
        }
        // A copy: what `visit` does may move the slots.
        const RoomRef sub = subRooms[level.next++].record;
        if (!sub) continue;
        if (visit(sub)) return true;
        if (sub->subnum >= 1) push({sub.get(), 0});
    }
    return false;
}

// Visits every top room of `game` that exists, in position order, each one
// followed by its sub-rooms as WalkSubRooms meets them; makes no room (a top
// room without its element exists only once asked for, see GameInfo::rooms).
template <typename Visit>
bool WalkGameRooms(const GameInfo& game, Visit&& visit) {
    const auto rooms = std::as_const(game.rooms).Held();
    for (qsizetype h = 0; h < rooms.size() && rooms[h].position <= game.roomCount; ++h) {
        const RoomRef top = rooms[h].record;
        if (!top) continue;
        if (visit(top)) return true;
        if (top->subnum >= 1 && WalkSubRooms(*top, visit)) return true;
    }
    return false;
}

}  // namespace korvath
