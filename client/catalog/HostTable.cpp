/*
 * Keeps the room's one host table and hands out its slots, by bounds-checked index or through
 * GetHostIndex; a free slot answered in mode 1 is not claimed, so it is answered again until its
 * record is put in use.
 */
#include "client/catalog/HostTable.h"

#include <limits>

namespace korvath {

HostTable& Hosts() {
    static HostTable table;
    return table;
}

HostRecord* HostTable::Slot(int32_t index) {
    if (index < 0 || index >= HostNum || index >= RoomHosts.size()) return nullptr;
    return &RoomHosts[index];
}

const HostRecord* HostTable::Slot(int32_t index) const {
    if (index < 0 || index >= HostNum || index >= RoomHosts.size()) return nullptr;
    return &RoomHosts[index];
}

int16_t GetHostIndex(uint16_t hostId, uint8_t mode) {
    HostTable& table = Hosts();
    if (mode == 0) return static_cast<int16_t>(table.RoomHosts.FirstWithId(hostId, table.HostNum));
    if (mode != 1) return -1;
    if (const int32_t free = table.RoomHosts.FirstFree(table.HostNum); free >= 0) return static_cast<int16_t>(free);
    // The count is 16-bit: a full table takes no further slot.
    if (table.HostNum == std::numeric_limits<int16_t>::max()) return -1;
    table.RoomHosts.resize(table.HostNum + 1);
    // The list may already reach past HostNum, where resize leaves the old record in place.
    table.RoomHosts[table.HostNum] = HostRecord{};
    return table.HostNum++;
}

}  // namespace korvath
