#include "client/lobby/PlayerLists.h"

namespace korvath {

PlayerListsState& PlayerLists() {
    static PlayerListsState lists;
    return lists;
}

const PlayerRecord* RoomPlayerList::RoomPlayers(int index) const {
    if (index < 1 || index > slots_.size()) return nullptr;
    return &slots_[index - 1];
}

int RoomPlayerList::Put(const PlayerRecord& record) {
    int freeSlot = 0;
    for (int i = 0; i < slots_.size(); ++i) {
        if (slots_[i].name == record.name) {
            slots_[i] = record;
            return i + 1;
        }
        if (freeSlot == 0 && slots_[i].name.isEmpty()) freeSlot = i + 1;
    }
    if (freeSlot != 0) {
        slots_[freeSlot - 1] = record;
        return freeSlot;
    }
    slots_.append(record);
    return static_cast<int>(slots_.size());
}

}  // namespace korvath
