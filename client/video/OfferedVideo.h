#pragma once

#include <cstdint>

namespace korvath {

// The replay library announces the video offered to War3 on the LAN until
// the client withdraws it. The offer goes once War3 is done with the video,
// so that War3 does not list a replay that has ended.

// Once per enter-room tick: withdraws the offer when the War3 that joined the
// offered video has left it (the replay ended, or War3 left the game or quit).
void WatchOfferedVideo();

// The program of game `gameId` has ended: withdraws the offer made with that
// game, whether or not War3 ever joined the video.
void OfferedGameEnded(int32_t gameId);

}  // namespace korvath
