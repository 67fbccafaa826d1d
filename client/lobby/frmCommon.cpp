#include "client/lobby/frmCommon.h"

#include "client/catalog/GameTable.h"

namespace korvath {

frmCommon::frmCommon() : PageFrame(QLatin1String(kFormName), 2) {}

QString frmCommon::TabCaption() const {
    const RoomRef& room = Catalog().CurRoom;
    return QLatin1Char(' ') + (room ? room->roomName : QString()) + QLatin1Char(' ');
}

}  // namespace korvath
