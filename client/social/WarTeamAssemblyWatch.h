#pragma once

#include <cstdint>

namespace korvath {

// The packets of the user's war team (111) come over UDP: one lost datagram
// would leave the team unassembled until the next chat login. An assembly
// still open 30 s after its last packet asks again with 111, at most three
// times, until one completes. Times are program-clock ticks.
class WarTeamAssemblyWatch {
public:
    static constexpr uint32_t kQuietMs = 30000;
    static constexpr int kMostAsks = 3;

    // A packet of the series arrived at `now` (after it was taken in).
    void PacketArrived(uint32_t now);
    // The chat link's keep-alive tick: asks again when the series has been
    // quiet for 30 s and asks are left.
    void Tick(uint32_t now);

    int asked = 0;  // asks since the last complete series
    uint32_t lastPacket = 0;
};

// The one watch; the log-out resets it with `WarTeamWatch() = {}`.
WarTeamAssemblyWatch& WarTeamWatch();

}  // namespace korvath
