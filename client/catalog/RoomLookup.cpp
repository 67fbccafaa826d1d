#include "client/catalog/RoomLookup.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomTree.h"
#include "client/support/NumberText.h"

#include <QStringList>

namespace korvath {

int16_t FindGameIdx(int32_t gameId) {
    CatalogState& catalog = Catalog();
    // A position without a record of its own is an empty game, of id 0.
    return static_cast<int16_t>(catalog.GameIds.First(catalog.GameList, gameId));
}

RoomRef FindGameRoom(int32_t gameId, int16_t roomId) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game || game->roomCount <= 0) return {};
    RoomRef found;
    WalkGameRooms(*game, [&](const RoomRef& room) {
        if (room->roomid != roomId) return false;
        found = room;
        return true;
    });
    return found;
}

bool FindRoomByid(cls_room& room, RoomRef& result, int16_t roomId) {
    if (room.subnum <= 0) return false;
    return WalkSubRooms(room, [&](const RoomRef& sub) {
        if (sub->roomid != roomId) return false;
        result = sub;
        return true;
    });
}

QString GetContectIP(int32_t gameId, const cls_room* room) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!room || !game) return {};
    const auto server = [game](int32_t position) -> const QString* {
        return position >= 1 && position <= game->ipCount ? game->ipText.at(position) : nullptr;
    };
    if (const QString* address = server(room->fastIP)) return *address;
    for (const QString& entry : room->ip.split(QLatin1Char(','))) {
        int32_t position = 0;
        AssignNumber(position, entry);
        if (const QString* address = server(position)) return *address;
    }
    return {};
}

void AddFirstRoomsById(const RoomBucket& bucket, QHash<int32_t, RoomRef>& rooms) {
    for (const RoomRef& room : bucket.rooms) {
        if (room && !rooms.contains(room->roomid)) rooms.insert(room->roomid, room);
    }
}

}  // namespace korvath
