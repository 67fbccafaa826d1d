#pragma once

namespace korvath {

// Points the social side's calls into the room page at the lobby: the room
// page's friend tab and the room's player cache. Main does it at the start.
void InstallSocialRoomCalls();

}  // namespace korvath
