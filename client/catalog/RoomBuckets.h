#pragma once

#include "client/catalog/cls_room.h"

#include <cstdint>

namespace korvath {

// Filing the rooms of the room tree into the buckets of their game: the shown
// bucket of their category when they are listed, the all-room bucket of their
// category (1 to 4) in any case, and a first lead state for every room. Game
// positions (1 … GameNum) outside the table are ignored.

// Files the rooms of every game.
void SeparateRoom();
// Files the top rooms of one game and all rooms below them, in catalogue order.
void SeparateGameRoom(int16_t gameIndex);
// Files the rooms below `room`, at every depth.
void SeparateGameSubRoom(int16_t gameIndex, const RoomRef& room);
// Appends the room to the shown bucket of its category (1 to 5).
void Add2GameEspecialRoom(int16_t gameIndex, const RoomRef& room);
// Computes the room's lead state (raising the game's `leadChanged` when the
// room has newly become recommended) and appends it to the all-room bucket of
// its category (1 to 4).
void Add2AllGameRoom(int16_t gameIndex, const RoomRef& room);

}  // namespace korvath
