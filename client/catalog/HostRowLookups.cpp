#include "client/catalog/HostRowLookups.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/GetPingPicByPingValue.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/cls_room.h"

namespace korvath {
namespace {

const GameInfo* CurrentGame() { return Catalog().GameList.at(FindGameIdx(Catalog().CurGameId)); }

}  // namespace

QString GetMapName(int16_t mapId, uint8_t captionKind) {
    const GameInfo* game = CurrentGame();
    if (!game) return QString();
    for (int g = 1; g <= game->mapGroupCount; ++g) {
        const MapGroup* group = game->mapGroups.at(g);
        if (!group) break;
        for (int k = 1; k <= group->num; ++k) {
            const int16_t* mid = group->mid.at(k);
            if (!mid || *mid != mapId) continue;
            const QString* caption = captionKind == 0 ? group->mna.at(k) : group->caption.at(k);
            return caption ? *caption : QString();
        }
    }
    return QString();
}

int16_t FindRoomMapIndex(int16_t gamePosition, const cls_room& room, const QString& mapFile) {
    const GameInfo* game = Catalog().GameList.at(gamePosition);
    const MapGroup* group = game ? game->mapGroups.at(room.MapsIndex) : nullptr;
    if (!group) return 0;
    for (int k = 1; k <= room.mapNum; ++k) {
        const QString* name = group->mna.at(k);
        const int16_t* mid = group->mid.at(k);
        if (name && mid && *name == mapFile) return *mid;
    }
    return 0;
}

QString GetPingPicFromIP(int32_t address) {
    const GameInfo* game = CurrentGame();
    if (!game) return QString();
    for (int k = 1; k <= game->ipCount; ++k) {
        const int32_t* value = game->ipValue.at(k);
        if (!value || *value != address) continue;
        return GetPingPicByPingValue(static_cast<int16_t>(game->ping.value(k)));
    }
    return QString();
}

}  // namespace korvath
