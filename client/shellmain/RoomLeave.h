#pragma once

#include <QString>

namespace korvath {

// Leaving the room the user is in.

// False, after telling the user, while War3 started by the client for the
// current game runs.
bool CheckLeaveRoom();
// The same, telling the user `text` instead.
bool CheckLeaveRoomMsg(const QString& text);
// Tells the room server, shows the room list for list rooms and resets every
// piece of per-room state. It does not test the War3 state itself.
void LeaveRoom();

}  // namespace korvath
