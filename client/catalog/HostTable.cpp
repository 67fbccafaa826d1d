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

int16_t GetHostIndex(uint16_t hostId, uint8_t mode) {
    HostTable& table = Hosts();
    if (mode == 0) {
        for (int i = 0; i < table.HostNum; ++i)
            if (table.RoomHosts.value(i).hostId == hostId) return i;
        return -1;
    }
    if (mode != 1) return -1;
    for (int i = 0; i < table.HostNum; ++i)
        if (table.RoomHosts.value(i).inUse == 0) return i;
    // The count is 16-bit: a full table takes no further slot.
    if (table.HostNum == std::numeric_limits<int16_t>::max()) return -1;
    table.RoomHosts.resize(table.HostNum + 1);
    table.RoomHosts[table.HostNum] = HostRecord{};
    return table.HostNum++;
}

}  // namespace korvath
