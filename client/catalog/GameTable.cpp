#include "client/catalog/GameTable.h"

#include "client/catalog/RoomElementReader.h"

namespace korvath {

RoomRef GameInfo::Room(qsizetype position) const {
    RoomRef* room = position <= roomCount ? rooms.Write(position) : nullptr;
    if (!room) return {};
    if (!*room) {
        *room = std::make_shared<cls_room>();
        ApplyMapGroup(*this, emptyRoomGroup, **room);
    }
    return *room;
}

CatalogState& Catalog() {
    static CatalogState state;
    return state;
}

}  // namespace korvath
