#pragma once

#include "client/catalog/cls_room.h"

#include <cstdint>
#include <pugixml.hpp>

namespace korvath {

struct GameInfo;

// A top room takes the number its `id` starts with; a sub-room's `id` must be
// a number as a whole.
enum class RoomIdReading { LeadingNumber, WholeNumber };

// Fills the room's catalogue fields from the attributes of its element, read
// in one walk over them (an absent element reads as one without attributes),
// and answers its `mapid`: the id of the map group the room names. Sub-room
// counts above 32767 are read as 32767, the most a room can hold.
int16_t ReadRoomElement(pugi::xml_node element, cls_room& room, RoomIdReading idReading);

// Copies the map fields of the game's map group at `position` (1-based, as
// MapGroupPositions finds it) into the room; a room without a group
// (position 0) keeps them empty.
void ApplyMapGroup(const GameInfo& game, int16_t position, cls_room& room);

}  // namespace korvath
