#pragma once

#include <QStringList>

namespace korvath {

// The room server's keep-alive reply (type 29): stamps RoomLink.time while in
// a room with the link idle.
void RecMsg_29(const QStringList& Msg);

}  // namespace korvath
