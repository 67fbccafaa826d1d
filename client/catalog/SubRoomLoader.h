#pragma once

#include "client/catalog/cls_room.h"
#include "client/support/clsOperXML.h"

#include <cstdint>

namespace korvath {

class MapGroupPositions;

// Reads the sub-rooms of `fatherRoom` from the children "r1" … "r<num>" of its
// element `node`, and theirs below them, depth first in catalogue order. The
// room gets `num` slots (at most 32767); slot k holds the room read from
// "r<k>", and a slot without its element an empty room, made only when first
// asked for: a count far above the elements held costs what they cost. `gameIndex` (the game's position) names the map groups the
// sub-rooms pick, found through `groups` when given. Any depth of nesting is
// read without recursion. `xml` is the document the elements come from; they
// keep it with them, so it is not read again. The rooms come from `arena`
// when one is given.
void Init_SubRoom_List(const clsOperXML& xml, const clsOperXML::Element& node, int32_t num,
                       const RoomRef& fatherRoom, int16_t gameIndex, RoomArena* arena = nullptr,
                       const MapGroupPositions* groups = nullptr);

}  // namespace korvath
