#include "client/shellmain/RoomKeepAliveReply.h"

#include "client/catalog/GameTable.h"
#include "client/shellmain/ShellMainState.h"
#include "platform/clock/Clock.h"

namespace korvath {

void RecMsg_29(const QStringList&) {
    RoomLinkRecord& link = ShellMain().RoomLink;
    // Every reply while the link is healthy moves the stamp on, so the
    // reconnect comes only after two minutes without an answer.
    if (Catalog().CurRoom && link.state == 0) link.time = platform::TimeGetTime();
}

}  // namespace korvath
