#pragma once

#include <cstdint>

namespace korvath {

// The replay library announces the video offered to War3 on the LAN until
// it is withdrawn. The library itself withdraws a video once the War3 on this
// machine has left it and its data is complete; a video whose data still
// streams stays on offer, so that War3 can join it again from its LAN list.
// What the library cannot see is the game's program ending before War3
// joined: that withdrawal is the client's.

// The program of game `gameId` has ended: withdraws the offer made with that
// game, whether or not War3 ever joined the video.
void OfferedGameEnded(int32_t gameId);

}  // namespace korvath
