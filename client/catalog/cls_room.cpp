/*
 * Manages a room's sub-room slots: sizing them, filling one on first use and taking the tree
 * apart. Both getters share one lookup and differ only in where a new room comes from.
 */
#include "client/catalog/cls_room.h"

#include "client/catalog/RoomArena.h"
#include "client/support/ErrorLog.h"

#include <vector>

namespace korvath {

cls_room::~cls_room() {
    // A catalogue may nest rooms thousands deep; releasing them one level per
    // call frame would exhaust the stack.
    std::vector<RoomRef> pending;
    const auto release = [&pending](OneBasedArray<RoomRef>& subRooms) {
        for (const auto held : subRooms.Held()) {
            if (held.record) pending.push_back(std::move(held.record));
        }
        subRooms.clear();
    };
    release(subRooms_);
    while (!pending.empty()) {
        // Moved out and popped first, because release() appends to the same list.
        RoomRef room = std::move(pending.back());
        pending.pop_back();
        // A count of 1 means this is the last reference: the room's children are taken over, so
        // its own destructor finds no slots to descend into. A room still held elsewhere keeps its
        // sub-rooms.
        if (room && room.use_count() == 1) release(room->subRooms_);
    }
}

void cls_room::Re_subRoom(int16_t num, int32_t filled) {
    if (num <= 0) return;
    subRooms_ = OneBasedArray<RoomRef>::Holding(num, filled);
}

template <typename Make>
RoomRef cls_room::SubRoom(int32_t index, Make&& make) {
    if (index < 1 || index > subnum) return {};
    // `subnum` is set apart from the slots and may exceed them: with subnum 5 and 3 slots, index 4
    // is logged and yields none.
    if (index > subRooms_.count()) {
        LogError(QStringLiteral("Get_subRoom  cls_room"), 9, QStringLiteral("Subscript out of range"));
        return {};
    }
    RoomRef& slot = *subRooms_.Write(index);
    // The new room is stored in the slot, so later calls return the same object.
    if (!slot) slot = make();
    return slot;
}

RoomRef cls_room::Get_subRoom(int32_t index) {
    return SubRoom(index, [] { return std::make_shared<cls_room>(); });
}

RoomRef cls_room::Get_subRoom(int32_t index, RoomArena& arena) {
    return SubRoom(index, [&arena] { return arena.NewRoom(); });
}

}  // namespace korvath
