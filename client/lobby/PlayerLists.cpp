#include "client/lobby/PlayerLists.h"

namespace korvath {

const PlayerRecord* RoomPlayerList::RoomPlayers(int index) const {
    if (index < 1 || index > slots_.size()) return nullptr;
    return &slots_[index - 1];
}

int RoomPlayerList::IndexOf(const QString& name) const {
    if (name.isEmpty()) return free_.empty() ? 0 : *free_.begin();
    return byName_.value(name, 0);
}

int RoomPlayerList::SlotOfSeat(uint16_t seat) const {
    const auto it = bySeat_.constFind(seat);
    return it == bySeat_.cend() || it->empty() ? 0 : *it->begin();
}

void RoomPlayerList::Unindex(int index) {
    const PlayerRecord& record = slots_[index - 1];
    if (record.name.isEmpty()) {
        free_.erase(index);
        return;
    }
    byName_.remove(record.name);
    const auto seat = bySeat_.find(record.seat);
    if (seat == bySeat_.end()) return;
    seat->erase(index);
    if (seat->empty()) bySeat_.erase(seat);
}

void RoomPlayerList::Index(int index) {
    const PlayerRecord& record = slots_[index - 1];
    if (record.name.isEmpty()) {
        free_.insert(index);
        return;
    }
    byName_.insert(record.name, index);
    bySeat_[record.seat].insert(index);
}

int RoomPlayerList::Put(const PlayerRecord& record) {
    if (const int present = IndexOf(record.name); present > 0) {
        const bool wasFree = slots_[present - 1].name.isEmpty();
        Unindex(present);
        slots_[present - 1] = record;
        Index(present);
        if (wasFree && !record.name.isEmpty()) ++RoomPlayerCount;
        return present;
    }
    if (const int free = IndexOf(QString()); free > 0) {
        Unindex(free);
        slots_[free - 1] = record;
        Index(free);
        ++RoomPlayerCount;
        return free;
    }
    slots_.append(record);
    Index(static_cast<int>(slots_.size()));
    ++RoomPlayerCount;
    return static_cast<int>(slots_.size());
}

bool RoomPlayerList::Free(int index) {
    if (index < 1 || index > slots_.size() || slots_[index - 1].name.isEmpty()) return false;
    Unindex(index);
    slots_[index - 1].name.clear();
    slots_[index - 1].seat = 0;
    Index(index);
    --RoomPlayerCount;
    return true;
}

void RoomPlayerList::Clear() {
    slots_.clear();
    byName_.clear();
    bySeat_.clear();
    free_.clear();
    RoomPlayerCount = 0;
    RoomPlayerTotal = 0;
}

void PlayerCacheList::Reset() {
    records_ = {PlayerRecord{}};
    byName_.clear();
}

const PlayerRecord* PlayerCacheList::At(int index) const {
    if (index < 0 || index >= records_.size()) return nullptr;
    return &records_[index];
}

int PlayerCacheList::IndexOf(const QString& name) const { return byName_.value(name, 0); }

int PlayerCacheList::Add(const PlayerRecord& record) {
    if (const int present = IndexOf(record.name); present > 0) return present;
    records_.append(record);
    byName_.insert(record.name, UpperBound());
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
