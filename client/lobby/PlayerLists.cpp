#include "client/lobby/PlayerLists.h"

namespace korvath {

const PlayerRecord* RoomPlayerList::RoomPlayers(int index) const {
    if (index < 1 || index > slots_.size()) return nullptr;
    return &slots_[index - 1];
}

int RoomPlayerList::IndexOf(const QString& name) const {
    for (qsizetype i = 0; i < slots_.size(); ++i)
        if (slots_[i].name == name) return static_cast<int>(i) + 1;
    return 0;
}

int RoomPlayerList::Put(const PlayerRecord& record) {
    if (const int present = IndexOf(record.name); present > 0) {
        const bool wasFree = slots_[present - 1].name.isEmpty();
        slots_[present - 1] = record;
        if (wasFree && !record.name.isEmpty()) ++RoomPlayerCount;
        return present;
    }
    if (const int free = IndexOf(QString()); free > 0) {
        slots_[free - 1] = record;
        ++RoomPlayerCount;
        return free;
    }
    slots_.append(record);
    ++RoomPlayerCount;
    return static_cast<int>(slots_.size());
}

bool RoomPlayerList::Free(int index) {
    if (index < 1 || index > slots_.size() || slots_[index - 1].name.isEmpty()) return false;
    slots_[index - 1].name.clear();
    slots_[index - 1].seat = 0;
    --RoomPlayerCount;
    return true;
}

void RoomPlayerList::Clear() {
    slots_.clear();
    RoomPlayerCount = 0;
    RoomPlayerTotal = 0;
}

void PlayerCacheList::Reset() { records_ = {PlayerRecord{}}; }

const PlayerRecord* PlayerCacheList::At(int index) const {
    if (index < 0 || index >= records_.size()) return nullptr;
    return &records_[index];
}

int PlayerCacheList::IndexOf(const QString& name) const {
    for (qsizetype i = 1; i < records_.size(); ++i)
        if (records_[i].name == name) return static_cast<int>(i);
    return 0;
}

int PlayerCacheList::Add(const PlayerRecord& record) {
    if (const int present = IndexOf(record.name); present > 0) return present;
    records_.append(record);
    return UpperBound();
}

PlayerListsState& PlayerLists() {
    static PlayerListsState state;
    return state;
}

void ForgetRoomPlayers() {
    PlayerListsState& lists = PlayerLists();
    lists.RoomPlayerList = {};
    lists.PlayerCache.Reset();
}

}  // namespace korvath
