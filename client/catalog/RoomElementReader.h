#pragma once

#include "client/catalog/cls_room.h"
#include "client/support/clsOperXML.h"

#include <QList>
#include <cstdint>

namespace korvath {

struct GameInfo;

// A top room takes the number its `id` starts with; a sub-room's `id` must be
// a number as a whole.
enum class RoomIdReading { LeadingNumber, WholeNumber };

// Fills the room's catalogue fields from the attributes of its element, read
// in one walk over them (an absent element reads as one without attributes),
// and answers its `mapid`: the id of the map group the room names. Sub-room
// counts above 32767 are read as 32767, the most a room can hold.
int16_t ReadRoomElement(const clsOperXML::Element& element, cls_room& room, RoomIdReading idReading);

// The first child elements of `parent` named "r1" … "r<count>", at positions
// 0 … count - 1; absent where there is none. One pass over the children, so
// that rooms with many sub-rooms load in linear time.
QList<clsOperXML::Element> RoomElements(const clsOperXML::Element& parent, int32_t count);

// Copies the map fields of the game's first map group whose id is `groupId`
// into the room; a room that matches no group keeps them empty.
void ApplyMapGroup(const GameInfo& game, int16_t groupId, cls_room& room);

}  // namespace korvath
