#include "client/catalog/ActivityRights.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"

namespace korvath {
namespace {

constexpr int32_t kMatchRoom = 3;

bool MayEnter(const cls_room& room) {
    if (room.rtype != kMatchRoom) return true;
    if (CheckActivityRight(room.actIdx) != 3) return false;
    return room.frontActIdx == 0 || CheckActivityRight(room.frontActIdx) == 1;
}

}  // namespace

uint8_t CheckActivityRight(int32_t actId) {
    const LoginGrants& login = MyLogin();
    for (int i = 1; i <= login.actNum; ++i) {
        const ActRight* right = login.Act(i);
        if (right && right->actId == actId) return right->rightFlag != 0 ? 1 : 2;
    }
    return 3;
}

void FilterActivityRooms(RoomBucket& rooms) {
    OneBasedArray<RoomRef> kept;
    for (const RoomRef& room : rooms.rooms) {
        if (room && MayEnter(*room)) kept.append(room);
    }
    rooms.rooms = kept;
}

void SetRoomFrontNextActId(cls_room* room) {
    if (!room || room->actIdx <= 0) return;
    // The chains the catalogue holds: a chain position it left empty is a
    // chain of no ids, which links nothing.
    for (const ActIdList& chain : Catalog().ActIdLists) {
        const qsizetype j = chain.ids.FirstWhere(chain.count(), [room](int16_t id) { return id == room->actIdx; });
        if (j == 0) continue;
        room->frontActIdx = j == 1 ? 0 : *chain.ids.at(j - 1);
    }
}

}  // namespace korvath
