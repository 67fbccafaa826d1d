#pragma once

#include "client/catalog/RoomBucket.h"
#include "client/catalog/cls_room.h"

#include <cstdint>

namespace korvath {

// The user's entitlement for an activity, from the first matching record of
// the login: 1 with a non-zero flag, 2 with flag 0, 3 none.
uint8_t CheckActivityRight(int32_t actId);

// Keeps, in order, the rooms the user may still sign up for: every room that
// is no match room; a first stage when he has no entitlement for it; a later
// stage when he has none for it and one with a non-zero flag for the stage
// before.
void FilterActivityRooms(RoomBucket& rooms);

// Links the room to the previous stage of its activity (0 for a first
// stage); a later chain naming the same id overrides an earlier one. A room
// without activity, or whose activity is in no chain, keeps its link.
void SetRoomFrontNextActId(cls_room* room);

}  // namespace korvath
