#include "client/catalog/RoomBuckets.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LeadRooms.h"
#include "client/catalog/RoomTree.h"

namespace korvath {
namespace {

GameInfo* GameAt(int16_t gameIndex) { return Catalog().GameList.HeldAt(gameIndex); }

void FileRoom(int16_t gameIndex, const RoomRef& room) {
    Add2AllGameRoom(gameIndex, room);
    if (room->show != 0) Add2GameEspecialRoom(gameIndex, room);
}

}  // namespace

void SeparateRoom() {
    // A position of the list without a game record is an empty game: no rooms.
    const OneBasedArray<GameInfo>& games = Catalog().GameList;
    for (const auto& [position, game] : games.Held()) SeparateGameRoom(static_cast<int16_t>(position));
}

void SeparateGameRoom(int16_t gameIndex) {
    const GameInfo* game = GameAt(gameIndex);
    if (!game || game->roomCount <= 0) return;
    // A room not made yet is empty: it files into no bucket and has no lead state.
    WalkGameRooms(*game, [gameIndex](const RoomRef& room) {
        FileRoom(gameIndex, room);
        return false;
    });
}

void SeparateGameSubRoom(int16_t gameIndex, const RoomRef& room) {
    if (!GameAt(gameIndex) || !room || room->subnum < 1) return;
    WalkSubRooms(*room, [gameIndex](const RoomRef& sub) {
        FileRoom(gameIndex, sub);
        return false;
    });
}

void Add2GameEspecialRoom(int16_t gameIndex, const RoomRef& room) {
    GameInfo* game = GameAt(gameIndex);
    if (!game || !room) return;
    if (RoomBucket* bucket = game->shown.Write(room->rtype)) bucket->Append(room);
}

void Add2AllGameRoom(int16_t gameIndex, const RoomRef& room) {
    GameInfo* game = GameAt(gameIndex);
    if (!game || !room) return;
    if (SetRoomLeadState(*room)) game->leadChanged = true;
    if (RoomBucket* bucket = game->all.Write(room->rtype)) bucket->Append(room);
}

}  // namespace korvath
