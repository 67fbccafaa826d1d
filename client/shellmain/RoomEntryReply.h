#pragma once

#include <QStringList>

namespace korvath {

// The room server's reply to the entry request (type 2). "0" makes the room
// being entered current, writes the room configuration file, remembers the
// room, opens its page (1-3 the room page asking for its hosts and videos, 4
// the video page asking for its videos), asks for the game's key layout and
// sends a party invitation waiting for this room; 127 changes nothing; any
// other result shuts the entering box and shows the server's text.
void RecMsg_2(const QStringList& Msg);

}  // namespace korvath
