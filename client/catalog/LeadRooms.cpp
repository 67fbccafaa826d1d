/*
 * Derives a room's lead bits afresh from its own fields and the server clock; as the recommended
 * bit of a match room depends on the time, the result holds for the moment of the call and can
 * differ later with no field changed.
 */
#include "client/catalog/LeadRooms.h"

#include "client/catalog/ServerClock.h"

namespace korvath {
namespace {

constexpr int32_t kGoldRoom = 2;
constexpr int32_t kMatchRoom = 3;

// A recommended match room counts while it runs, and from the start of its
// own day until it begins.
bool MatchRoomIsCurrent(const cls_room& room) {
    const int64_t now = ServerNow();
    if (static_cast<int64_t>(room.etime) - now <= 0) return false;
    return room.btime <= now || ServerDay(room.btime) == ServerDay(now);
}

}  // namespace

bool SetRoomLeadState(cls_room& room) {
    // Taken before the reset below, or every recommended room would be reported as newly so.
    const bool wasRecommended = (room.leadState & kLeadRecommended) != 0;
    room.leadState = 0;
    if (room.tuijian && (room.rtype == kGoldRoom || (room.rtype == kMatchRoom && MatchRoomIsCurrent(room)))) {
        room.leadState |= kLeadRecommended;
    }
    switch (room.PrizeType) {
        case 2:
            room.leadState |= kLeadPrize2;
            break;
        case 3:
            room.leadState |= kLeadPrize3;
            break;
        case 4:
        case 5:
            room.leadState |= kLeadPrize4Or5;
            break;
        default:
            break;
    }
    if (room.zhibolv > 1) room.leadState |= kLeadLive;
    return !wasRecommended && (room.leadState & kLeadRecommended) != 0;
}

}  // namespace korvath
