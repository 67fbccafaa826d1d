/*
 * Folds the loaded catalogue into one number by feeding a single digest in a fixed walk: the games
 * in list order, each with its own fields, servers, map groups and rooms, then the activity
 * chains.
 */
#include "bench/catalog/CatalogDigest.h"

#include "bench/BenchRatio.h"
#include "client/catalog/GameTable.h"

namespace bench {
namespace {

void AddRoom(benchratio::Digest& digest, const korvath::cls_room& room) {
    digest.Number(room.roomid).Text(room.roomName);
    // A room goes in before its sub-rooms, and the recursion follows the nesting however deep it
    // is.
    room.ForEachSubRoom([&digest](const korvath::RoomRef& sub) { AddRoom(digest, *sub); });
}

}  // namespace

double HeldCatalogueDigest() {
    benchratio::Digest digest;
    const korvath::CatalogState& catalog = korvath::Catalog();
    for (const korvath::GameInfo& game : catalog.GameList) {
        digest.Number(game.id).Text(game.name).Text(game.ex);
        for (const QString& server : game.ipText) digest.Text(server);
        for (const int32_t server : game.ipValue) digest.Number(server);
        for (const korvath::MapGroup& group : game.mapGroups) {
            digest.Number(group.id).Text(group.mdes);
            for (const QString& map : group.mna) digest.Text(map);
            for (const int16_t map : group.mid) digest.Number(map);
        }
        for (const korvath::RoomRef& room : game.rooms) {
            // Empty room slots add nothing, so a list with gaps digests like one without.
            if (room) AddRoom(digest, *room);
        }
    }
    for (const korvath::ActIdList& chain : catalog.ActIdLists) {
        for (const int16_t id : chain.ids) digest.Number(id);
    }
    return digest.Value();
}

}  // namespace bench
