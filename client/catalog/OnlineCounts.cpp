#include "client/catalog/OnlineCounts.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/MatchRooms.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/WebFileReply.h"
#include "client/support/NumberText.h"

#include <QHash>

namespace korvath {

bool UpdateOnlinePlayerNum(int32_t gameId, const QString& xmlstring) {
    const WebFileReply reply(xmlstring);
    if (reply.GameId() != gameId) return false;
    const int16_t idx = FindGameIdx(gameId);
    const GameInfo* game = Catalog().GameList.at(idx);
    const platform::XmlElement g = reply.G();
    if (!game || !g) return false;
    // Each entry finds its room here, the first of its id in the buckets'
    // order, instead of searching the buckets once per entry.
    QHash<int32_t, RoomRef> rooms;
    for (const RoomBucket& bucket : game->all) {
        for (const RoomRef& room : bucket.rooms) {
            if (room) room->playerNum = 0;
        }
        AddFirstRoomsById(bucket, rooms);
    }
    for (const platform::XmlElement& entry : WebFileReply::Children(g)) {
        const std::optional<int32_t> roomId = ReadNumber<int32_t>(entry.Attribute(QStringLiteral("id")));
        if (!roomId) continue;
        // Every entry decides its room's count, the later of two included: one
        // without a count, or with one past 32 bits, counts 0.
        const int32_t n = ReadNumber<int32_t>(entry.Attribute(QStringLiteral("n"))).value_or(0);
        if (const RoomRef room = rooms.value(*roomId)) room->playerNum = n;
    }
    UpdateEspecialMatchRoomInfo(idx);
    return true;
}

}  // namespace korvath
