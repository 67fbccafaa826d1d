#include "client/video/frmVideoRoom.h"

#include "client/catalog/GameTable.h"

namespace korvath {

frmVideoRoom::frmVideoRoom() : PageFrame(QLatin1String(kFormName), 2) {}

void frmVideoRoom::ShutDown() {
    hide();
    HidePageAreaUnlessPageCurrent();
}

QString frmVideoRoom::TabCaption() const {
    const RoomRef& room = Catalog().CurRoom;
    return QLatin1Char(' ') + (room ? room->roomName : QString()) + QLatin1Char(' ');
}

}  // namespace korvath
