#pragma once

#include "client/catalog/RoomBucket.h"
#include "client/catalog/cls_room.h"

#include <QHash>
#include <QString>
#include <cstdint>

namespace korvath {

struct GameInfo;

// Packed colours of the lead rows (red in the lowest byte).
constexpr uint32_t kLeadWhite = 0xFFFFFF;
constexpr uint32_t kLeadRed = 0x0000FF;
constexpr uint32_t kLeadGrey = 0x808080;

// The lead list of category bit 1, 2, 4, 8 or 16 of a game; null for any
// other bit.
RoomBucket* LeadList(GameInfo& game, int32_t category);
const RoomBucket* LeadList(const GameInfo& game, int32_t category);

// Rebuilds the five lead lists of the game from its shown match rooms (their
// sub-rooms in their place when they have some) and gold rooms, filters the
// recommended list by the user's activity rights and orders each by time.
void UpdateLead(int32_t gameId);

// Sorts the list as an exchange sort does (rooms of equal keys end in the
// order it gives them), in n log n: mode 1 recommendation level first
// (higher first), then earlier begin; mode 2 earlier begin first, then
// higher level. Other modes and lists of fewer than two rooms stay as they
// are.
void SortLeadRooms(RoomBucket& rooms, uint8_t mode);

// Regroups the list against the server clock: current (gold rooms, running
// match rooms), later, ended, each sorted by mode 1; rooms of other
// categories follow in their earlier order, so the list stays a permutation.
void SortLeadByTime(RoomBucket& rooms);

// Sorts one lead list of the game on the lead page's request.
void SortLeadList(int32_t category, int32_t gameId, uint8_t mode);

// The first room with this id in the lead list of the current game; none
// when the user is in no game or the category is no lead bit.
RoomRef FindLeadRoom(int16_t roomId, int32_t category);
// The same for every id at once: the rooms of that lead list by id, each id
// naming the room FindLeadRoom finds. A page refresh looks its rows up here
// instead of searching the list once per row.
QHash<int32_t, RoomRef> LeadRoomsById(int32_t category);

// The time caption of a lead row and its colour.
void CapitionColByTime(const cls_room& room, uint32_t& colour, QString& caption);

// The skin picture ("reuse\ping<level>.ico") of a recommendation level 1 to
// 5; empty for any other level.
QString GetPingPicTuijiandu(int16_t level);

}  // namespace korvath
