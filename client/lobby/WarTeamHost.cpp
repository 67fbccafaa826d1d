#include "client/lobby/WarTeamHost.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/social/MyWarTeam.h"

namespace korvath {

int16_t IsExistMyhost() {
    const RoomRef& room = Catalog().CurRoom;
    if (!room || room->roomType != 1) return -1;
    // Without a war team no host is the user's; a deleted slot never is.
    // The table's index answers without a walk, for a new host of the war
    // team asks at every arrival.
    const HostTable& table = Hosts();
    return static_cast<int16_t>(table.RoomHosts.FirstWithSide(MyWarTeam().TeamName, table.HostNum));
}

}  // namespace korvath
