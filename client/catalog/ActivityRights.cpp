#include "client/catalog/ActivityRights.h"

#include "client/catalog/ActivityChainLinks.h"
#include "client/catalog/LoginGrants.h"

#include <QHash>

namespace korvath {
namespace {

constexpr int32_t kMatchRoom = 3;

// The user's entitlement for every activity the login names, from the first
// record of each: a filter looks its rooms up here instead of walking the
// records once per room.
class Entitlements {
public:
    Entitlements() {
        const LoginGrants& login = MyLogin();
        for (int i = 1; i <= login.actNum; ++i) {
            const ActRight* right = login.Act(i);
            if (right && !flags_.contains(right->actId)) flags_.insert(right->actId, right->rightFlag != 0 ? 1 : 2);
        }
    }
    uint8_t Of(int32_t actId) const { return flags_.value(actId, 3); }

private:
    QHash<int32_t, uint8_t> flags_;
};

bool MayEnter(const cls_room& room, const Entitlements& rights) {
    if (room.rtype != kMatchRoom) return true;
    if (rights.Of(room.actIdx) != 3) return false;
    return room.frontActIdx == 0 || rights.Of(room.frontActIdx) == 1;
}

}  // namespace

uint8_t CheckActivityRight(int32_t actId) { return Entitlements().Of(actId); }

void FilterActivityRooms(RoomBucket& rooms) {
    const Entitlements rights;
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
