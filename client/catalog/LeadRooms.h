#pragma once

#include "client/catalog/cls_room.h"

#include <cstdint>

namespace korvath {

// Lead categories, the bits of `cls_room::leadState`.
enum LeadBit : int32_t {
    kLeadRecommended = 1,
    kLeadPrize2 = 2,
    kLeadPrize3 = 4,
    kLeadPrize4Or5 = 8,
    kLeadLive = 16,
};

// Recomputes the room's lead categories from its recommendation, category,
// times (against the server clock now), prize kind and live level. True
// exactly when the room has newly become recommended (bit 1 was clear and is
// set now).
bool SetRoomLeadState(cls_room& room);

}  // namespace korvath
