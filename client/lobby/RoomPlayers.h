#pragma once

#include "client/shellmain/PlayerRecord.h"

#include <QString>
#include <cstdint>

namespace korvath {

// Puts a room player into the room's list and onto tab 0 of the room player
// panel. Answers 1 when his name was listed (the slot is updated), 2 when he
// took a free slot, 3 when the list grew for him, 0 when the list is full
// (32767 slots; nothing changes, logged).
int16_t AddPlayer2pList(const PlayerRecord& p);

// Empties the room's player list (total 0) and the panel's tab 0 with it.
void ClearRoomPlayers();

// Caches the details of a player unless his name is cached already, and
// brings the player card up to date: a card showing only his name shows the
// details in place; a card showing another player is hidden.
void AddPlayer2XRoom(const PlayerRecord& p);

// Shows the card of a cached name at (x, y) and answers true; for a name not
// cached shows only the name and answers false.
bool ShowPlayerInRoom(const QString& name, int32_t x, int32_t y);

}  // namespace korvath
