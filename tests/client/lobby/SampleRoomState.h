#pragma once

#include "testkit/room/SampleRoom.h"

namespace lobbytest {

// Puts the sample room into the client's records as the room server's
// lists would leave them: the host table of the room (the war-team name
// rule applied), the room's players, the user's friends and the video list.
void ApplySampleRoom(const testkit::SampleRoomData& room);

}  // namespace lobbytest
