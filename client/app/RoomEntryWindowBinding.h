#pragma once

namespace korvath {

// Puts the real windows behind RoomEntryCalls: the pooled entering and
// team-up boxes and the room list, room, video and help pages. The main
// window does it when it is made.
void InstallRoomEntryWindows();

}  // namespace korvath
