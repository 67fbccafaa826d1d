#include "client/catalog/ActivityRights.h"

#include "client/catalog/ActivityChainLinks.h"
#include "client/catalog/LoginGrants.h"

namespace korvath {
namespace {

constexpr int32_t kActivityRightsMatchRoom = 3;

bool MayEnter(const cls_room& room, const LoginGrants& rights) {
    if (room.rtype != kActivityRightsMatchRoom) return true;
    if (rights.RightOf(room.actIdx) != 3) return false;
    return room.frontActIdx == 0 || rights.RightOf(room.frontActIdx) == 1;
}

}  // namespace

uint8_t CheckActivityRight(int32_t actId) { return MyLogin().RightOf(actId); }

void FilterActivityRooms(RoomBucket& rooms) {
    const LoginGrants& rights = MyLogin();
    OneBasedArray<RoomRef> kept;
    for (const RoomRef& room : rooms.rooms) {
        if (room && MayEnter(*room, rights)) kept.append(room);
    }
    rooms.rooms = kept;
}

void SetRoomFrontNextActId(cls_room* room) {
    if (room) ActivityChainLinks().Link(*room);
}

}  // namespace korvath
