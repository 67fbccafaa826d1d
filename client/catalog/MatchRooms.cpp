/*
 * Applies a game's activity reply to its match rooms, then puts the displayed bucket in order and
 * totals its sub-rooms. The reply must name the requested game before anything is touched; its
 * entries are then written into rooms found by id in the game's `all` buckets. Ordering and totals
 * work on the `shown` buckets and come last, because the order depends on the times and states
 * just written. Both of these steps look the game up themselves, so they can also be called on
 * their own.
 */
#include "client/catalog/MatchRooms.h"

#include "client/catalog/ActivityChainLinks.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LeadRooms.h"
#include "client/catalog/MatchRoomOrder.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomTimes.h"
#include "client/catalog/WebFileReply.h"
#include "client/support/NumberText.h"

#include <QHash>
#include <utility>
#include <vector>

namespace korvath {
namespace {

// The same position serves in both `all` and `shown`.
constexpr int kMatchBucket = 3;

// Several entries under one room element are applied in file order, so the last one's prize stays.
void ApplyEntry(cls_room& room, const platform::XmlElement& entry, GameInfo& game, const ActivityChainLinks& links) {
    AssignNumber(room.btime, entry.Attribute(QStringLiteral("st")));
    AssignNumber(room.etime, entry.Attribute(QStringLiteral("et")));
    AssignNumber(room.autoWinTime, entry.Attribute(QStringLiteral("lt")));
    room.prize = entry.Attribute(QStringLiteral("p"));
    AssignNumber(room.actIdx, entry.Attribute(QStringLiteral("id")));
    AssignNumber(room.final, entry.Attribute(QStringLiteral("final")));
    // The state is derived from both times, so it has to follow their assignment.
    room.timeState = GetRoomTimeState(room.btime, room.etime);
    links.Link(room);
    // The flag is only raised here, so one changed room is enough to mark the game, whatever later
    // entries do.
    if (SetRoomLeadState(room)) game.leadChanged = true;
}

}  // namespace

bool UpdateMatchRoom(int32_t gameId, const QString& xmlstring) {
    const WebFileReply reply(xmlstring);
    if (reply.GameId() != gameId) return false;
    const int16_t idx = FindGameIdx(gameId);
    GameInfo* game = Catalog().GameList.HeldAt(idx);
    if (!game) return false;
    // Cleared once per reply, so that afterwards it tells about this reply's entries alone.
    game->leadChanged = false;
    // Each room element finds its room here, the first of its id in the
    // bucket, instead of searching the bucket once per entry.
    QHash<int32_t, RoomRef> matches;
    AddFirstRoomsById(*game->all.at(kMatchBucket), matches);
    const ActivityChainLinks links;
    for (const platform::XmlElement& roomElement : reply.Children(reply.G())) {
        int32_t roomId = 0;
        AssignNumber(roomId, roomElement.Attribute(QStringLiteral("id")));
        // An id without a match room gives an empty reference, and that element's entries are then
        // skipped.
        const RoomRef room = matches.value(roomId);
        for (const platform::XmlElement& entry : reply.Children(roomElement)) {
            if (room) ApplyEntry(*room, entry, *game, links);
        }
    }
    SortMatchRoom(gameId);
    UpdateEspecialMatchRoomInfo(idx);
    return true;
}

void SortMatchRoom(int32_t gameId) {
    GameInfo* game = Catalog().GameList.HeldAt(FindGameIdx(gameId));
    if (!game) return;
    OneBasedArray<RoomRef>& bucket = game->shown.Write(kMatchBucket)->rooms;
    std::vector<RoomRef> rooms;
    rooms.reserve(static_cast<size_t>(bucket.Held().size()));
    for (const RoomRef& room : std::as_const(bucket)) {
        // A bucket with an empty place is left as it is.
        if (!room) return;
        rooms.push_back(room);
    }
    // A bucket may count more places than it holds rooms: with 5 counted and 3 collected, the
    // order stays untouched.
    if (static_cast<qsizetype>(rooms.size()) != bucket.count()) return;
    OrderMatchRoomsByTime(rooms);
    // The vector counts from 0 and the bucket from 1, hence the shift by one.
    for (size_t i = 0; i < rooms.size(); ++i) *bucket.Write(static_cast<qsizetype>(i) + 1) = rooms[i];
}

void UpdateEspecialMatchRoomInfo(int16_t gameIdx) {
    const GameInfo* game = Catalog().GameList.at(gameIdx);
    if (!game) return;
    for (const RoomRef& room : game->shown.at(kMatchBucket)->rooms) {
        // A room without sub-rooms keeps the count it already has.
        if (!room || room->subnum < 1) continue;
        int64_t total = 0;
        // A slot not made yet holds an empty room: nobody in it.
        room->ForEachSubRoom([&total](const RoomRef& sub) { total += sub->playerNum; });
        room->playerNum = static_cast<int32_t>(total);
    }
}

}  // namespace korvath
