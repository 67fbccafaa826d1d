#pragma once

#include "client/shellmain/PlayerRecord.h"

#include <QList>
#include <cstdint>

namespace korvath {

// The players of the current room, one a slot. An empty name marks a free
// slot; occupied slots have distinct names; a player keeps his slot while he
// stays; a new player takes the lowest free slot, and only when there is none
// does the list grow by one. Slots are numbered from 1.
class RoomPlayerList {
public:
    int16_t RoomPlayerNum() const { return static_cast<int16_t>(slots_.size()); }
    int16_t RoomPlayerCount = 0;  // occupied slots
    int32_t RoomPlayerTotal = 0;  // the total of the last listing that started anew

    // The record of slot `index` (1-based); null outside the list.
    const PlayerRecord* RoomPlayers(int index) const;
    // Puts a record in: over the slot of its name when present (an empty name
    // matches the first free slot), else into the lowest free slot or a new
    // one at the end. Answers the slot.
    int Put(const PlayerRecord& record);
    // Frees slot `index`: empty name, seat 0, the other fields kept. False
    // for a slot outside the list or already free.
    bool Free(int index);
    // The slot of a name, 0 when absent.
    int IndexOf(const QString& name) const;
    void Clear();

private:
    QList<PlayerRecord> slots_;
};

// The players whose details were fetched for the player card. Index 0 is a
// placeholder never searched or shown; cached players follow from 1 in the
// order their details first arrived, one record a name.
class PlayerCacheList {
public:
    PlayerCacheList() { Reset(); }

    // Back to the placeholder alone.
    void Reset();
    int UpperBound() const { return static_cast<int>(records_.size()) - 1; }
    const PlayerRecord* At(int index) const;
    // The index of a name (from 1), 0 when absent.
    int IndexOf(const QString& name) const;
    // Adds a name's record when the name is new; a name already cached keeps
    // its first record. Answers its index.
    int Add(const PlayerRecord& record);

private:
    QList<PlayerRecord> records_;
};

// The room lobby's player lists.
struct PlayerListsState {
    korvath::RoomPlayerList RoomPlayerList;
    PlayerCacheList PlayerCache;
};

// The one instance; tests reset it with `PlayerLists() = {}`.
PlayerListsState& PlayerLists();

// Logging out: the room's players and every player looked up are forgotten.
void ForgetRoomPlayers();

}  // namespace korvath
