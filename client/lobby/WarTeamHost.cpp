#include "client/lobby/WarTeamHost.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/social/MyWarTeam.h"

namespace korvath {

int16_t IsExistMyhost() {
    const RoomRef& room = Catalog().CurRoom;
    if (!room || room->roomType != 1) return -1;
    // A deleted slot is never the user's: its row would stand first for a
    // host that is gone. An empty war-team name matches an empty side. The
    // table's index answers without a walk, for a new host whose side
    // matches asks at every arrival.
    const HostTable& table = Hosts();
    return static_cast<int16_t>(table.RoomHosts.FirstWithSide(MyWarTeam().TeamName, table.HostNum));
}

}  // namespace korvath
