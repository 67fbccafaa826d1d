#pragma once

#include "client/lobby/PlayerRecord.h"

#include <QList>
#include <cstdint>

namespace korvath {

// The players of the current room, one a slot numbered from 1. An empty name
// marks a free slot; a new player takes the lowest free slot, and only when
// there is none does the list grow by one.
class RoomPlayerList {
public:
    int16_t RoomPlayerNum() const { return static_cast<int16_t>(slots_.size()); }

    // The record of slot `index` (1-based); null outside the list.
    const PlayerRecord* RoomPlayers(int index) const;
    // Puts a record in over the slot of its name, else into the lowest free
    // slot or a new one at the end. Answers the slot.
    int Put(const PlayerRecord& record);
    void Clear() { slots_.clear(); }

private:
    QList<PlayerRecord> slots_;
};

// The room lobby's player lists.
struct PlayerListsState {
    korvath::RoomPlayerList RoomPlayerList;
};

// The one instance; tests reset it with `PlayerLists() = {}`.
PlayerListsState& PlayerLists();

}  // namespace korvath
