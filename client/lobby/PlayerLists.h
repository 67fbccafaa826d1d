#pragma once

#include "client/shellmain/PlayerRecord.h"

#include <QHash>
#include <QList>
#include <cstdint>
#include <set>

namespace korvath {

// The players of the current room, one a slot. An empty name marks a free
// slot; occupied slots have distinct names; a player keeps his slot while he
// stays; a new player takes the lowest free slot, and only when there is none
// does the list grow by one. Slots are numbered from 1.
//
// A room server may list tens of thousands of players: the slots of names,
// of seats and the free slots are kept in indexes beside the list, so that a
// player arriving or leaving costs no walk over the room.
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
    // The first occupied slot of a seat, 0 when none.
    int SlotOfSeat(uint16_t seat) const;
    void Clear();

private:
    // Takes slot `index` (1-based) out of the indexes, or into them.
    void Unindex(int index);
    void Index(int index);

    QList<PlayerRecord> slots_;
    QHash<QString, int> byName_;                // occupied slots
    QHash<uint16_t, std::set<int>> bySeat_;     // occupied slots
    std::set<int> free_;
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
    QHash<QString, int> byName_;  // the index of each cached name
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
