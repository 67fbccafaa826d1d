#pragma once

#include "client/catalog/HostRecord.h"
#include "client/catalog/HostSlots.h"

#include <cstdint>

namespace korvath {

// The hosts of the room the user is in, and the user's own host.
struct HostTable {
    uint16_t HostListRoomId = 0;  // room of the list held; 0 after a reset
    int16_t HostNum = 0;         // slots 0 … HostNum - 1, used and free
    HostSlots RoomHosts;
    uint16_t MyHostId = 0;  // 0: in no host
    uint8_t MyHostRole = 0;  // 1 owner, 2 leader of team 1, 3 leader of team 2, 0 member or none

    // The slot at `index`, none outside 0 … HostNum - 1.
    HostRecord* Slot(int32_t index);
    const HostRecord* Slot(int32_t index) const;
};

// The one instance; a room entry resets it with `Hosts() = {}`.
HostTable& Hosts();

// Mode 0: the first slot carrying `hostId`, deleted or not. Mode 1: the first
// free slot, the table growing by one when none is free (-1 once it holds
// 32767 slots). Any other mode, or nothing found: -1.
int16_t GetHostIndex(uint16_t hostId, uint8_t mode);

}  // namespace korvath
