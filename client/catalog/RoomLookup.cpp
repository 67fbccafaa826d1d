#include "client/catalog/RoomLookup.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomTree.h"
#include "client/support/NumberText.h"

#include <QStringList>

namespace korvath {

int16_t FindGameIdx(int32_t gameId) {
    const CatalogState& catalog = Catalog();
    for (int32_t i = 1; i <= catalog.GameNum(); ++i) {
        if (catalog.GameList.at(i)->id == gameId) return static_cast<int16_t>(i);
    }
    return 0;
}

RoomRef FindGameRoom(int32_t gameId, int16_t roomId) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game || game->roomCount <= 0) return {};
    for (int32_t j = 1; j <= game->roomCount; ++j) {
        const RoomRef top = game->Room(j);
        if (!top) continue;
        if (top->roomid == roomId) return top;
        RoomRef found;
        if (top->subnum >= 1 && FindRoomByid(*top, found, roomId)) return found;
    }
    return {};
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

}  // namespace korvath
