#include "client/catalog/HostRowLookups.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/GetPingPicByPingValue.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/cls_room.h"

namespace korvath {
namespace {

const GameInfo* CurrentGame() { return Catalog().GameList.at(FindGameIdx(Catalog().CurGameId)); }

}  // namespace

// Walks what the lists hold: a group or map position the catalogue left empty
// is an empty group (no maps) or an empty map, met once in the order of the
// positions (OneBasedArray::FirstWhere), however many the counts state.

QString GetMapName(int16_t mapId, uint8_t captionKind) {
    const GameInfo* game = CurrentGame();
    if (!game) return QString();
    for (const auto& [g, group] : game->mapGroups.Held()) {
        if (g > game->mapGroupCount) break;
        const qsizetype k = group.mid.FirstWhere(group.num, [mapId](int16_t mid) { return mid == mapId; });
        if (k == 0) continue;
        const QString* caption = captionKind == 0 ? group.mna.at(k) : group.caption.at(k);
        return caption ? *caption : QString();
    }
    return QString();
}

int16_t FindRoomMapIndex(int16_t gamePosition, const cls_room& room, const QString& mapFile) {
    const GameInfo* game = Catalog().GameList.at(gamePosition);
    const MapGroup* group = game ? game->mapGroups.at(room.MapsIndex) : nullptr;
    if (!group) return 0;
    const qsizetype k = group->mna.FirstWhere(room.mapNum, [&mapFile](const QString& name) { return name == mapFile; });
    const int16_t* mid = group->mid.at(k);
    return mid ? *mid : 0;
}

QString GetPingPicFromIP(int32_t address) {
    const GameInfo* game = CurrentGame();
    if (!game) return QString();
    const qsizetype k = game->ipValue.FirstWhere(game->ipCount, [address](int32_t value) { return value == address; });
    if (k == 0) return QString();
    return GetPingPicByPingValue(static_cast<int16_t>(game->ping.value(k)));
}

}  // namespace korvath
