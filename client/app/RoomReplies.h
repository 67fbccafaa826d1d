#pragma once

#include <QStringList>

namespace korvath {

class ReceiveDispatch;

// The room server's replies on the game link that entering a room and
// keeping its link alive depend on.

// Entry reply: "0" makes the room being entered current, writes the room
// configuration file, remembers the room, opens its page (1-3 the room page
// asking for its hosts and videos, 4 the video page asking for its videos),
// asks for the game's key layout and sends a party invitation waiting for
// this room; 127 changes nothing; any other result shuts the entering box and
// shows the server's text.
void RecMsg_2(const QStringList& Msg);
// Room keep-alive reply: stamps RoomLink.time while in a room with the link idle.
void RecMsg_29(const QStringList& Msg);

// Registers the room's handlers (2, 5, 6, 7, 14, 29 and the host messages) with the dispatch.
void RegisterRoomReplies(ReceiveDispatch& dispatch);

}  // namespace korvath
