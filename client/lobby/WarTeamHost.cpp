#include "client/lobby/WarTeamHost.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/cls_room.h"
#include "client/social/MyWarTeam.h"

namespace korvath {

int16_t IsExistMyhost() {
    const RoomRef& room = Catalog().CurRoom;
    if (!room || room->roomType != 1) return -1;
    const QString& team = MyWarTeam().TeamName;
    // Without a war team no host is the user's; a deleted slot never is.
    if (team.isEmpty()) return -1;
    const HostTable& table = Hosts();
    for (int i = 0; i < table.HostNum && i < table.RoomHosts.size(); ++i) {
        const HostRecord& host = table.RoomHosts[i];
        if (host.inUse != 0 && (host.teamName1 == team || host.teamName2 == team)) return i;
    }
    return -1;
}

}  // namespace korvath
