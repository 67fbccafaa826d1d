#pragma once

#include "client/catalog/RoomBucket.h"
#include "client/catalog/cls_room.h"

#include <QHash>
#include <QString>
#include <cstdint>

namespace korvath {

// Look-ups in the game table and the room tree. They change nothing, and
// answer 0, none or "" when they find nothing.

// Position (1 … GameNum) of the first game with this id; 0 when none. A
// position without a game record is an empty game, of id 0. Answered through
// the catalogue's index of ids (GameIdIndex), which follows the list's changes.
int16_t FindGameIdx(int32_t gameId);

// The room with this id in the first game with this id: top room 1, its
// sub-rooms depth first, then top room 2 and its tree, and so on; the first
// match wins. None when nothing matches. Only rooms that exist are searched
// (WalkGameRooms): a position the catalogue left empty and nobody asked for
// has no room yet.
RoomRef FindGameRoom(int32_t gameId, int16_t roomId);

// Searches the rooms below `room` (not `room` itself) in the same order; on a
// match sets `result` and answers true, otherwise leaves `result` as it was.
bool FindRoomByid(cls_room& room, RoomRef& result, int16_t roomId);

// Adds to `rooms` each room of the bucket whose id it does not hold yet, in
// bucket order. A reader of a file or page fills it once from the buckets it
// would search, in their order, and looks each entry up by id: every id then
// names the room a search would find first.
void AddFirstRoomsById(const RoomBucket& bucket, QHash<int32_t, RoomRef>& rooms);

// Dotted address of the server the game link connects to for the room: its
// chosen server `fastIP` when that is one of the game's servers, else the
// first position of its `ip` list that is; "" when there is none.
QString GetContectIP(int32_t gameId, const cls_room* room);

}  // namespace korvath
