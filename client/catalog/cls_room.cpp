#include "client/catalog/cls_room.h"

#include "client/catalog/RoomArena.h"
#include "client/support/ErrorLog.h"

namespace korvath {

cls_room::~cls_room() {
    // A catalogue may nest rooms thousands deep; releasing them one level per
    // call frame would exhaust the stack.
    std::vector<RoomRef> pending = std::move(subRooms_);
    while (!pending.empty()) {
        RoomRef room = std::move(pending.back());
        pending.pop_back();
        if (room && room.use_count() == 1) {
            for (RoomRef& sub : room->subRooms_) pending.push_back(std::move(sub));
            room->subRooms_.clear();
        }
    }
}

void cls_room::Re_subRoom(int16_t num) {
    if (num <= 0) return;
    std::vector<RoomRef> fresh(static_cast<size_t>(num));
    subRooms_.swap(fresh);
}

template <typename Make>
RoomRef cls_room::SubRoom(int32_t index, Make&& make) {
    if (index < 1 || index > subnum) return {};
    if (static_cast<size_t>(index) > subRooms_.size()) {
        LogError(QStringLiteral("Get_subRoom  cls_room"), 9, QStringLiteral("Subscript out of range"));
        return {};
    }
    RoomRef& slot = subRooms_[static_cast<size_t>(index) - 1];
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
