#include "client/catalog/RoomBuckets.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/LeadRooms.h"
#include "client/catalog/RoomTree.h"

namespace korvath {
namespace {

GameInfo* GameAt(int16_t gameIndex) { return Catalog().GameList.at(gameIndex); }

void FileRoom(int16_t gameIndex, const RoomRef& room) {
    Add2AllGameRoom(gameIndex, room);
    if (room->show != 0) Add2GameEspecialRoom(gameIndex, room);
}

}  // namespace

void SeparateRoom() {
    for (int32_t i = 1; i <= Catalog().GameNum(); ++i) SeparateGameRoom(static_cast<int16_t>(i));
}

void SeparateGameRoom(int16_t gameIndex) {
    const GameInfo* game = GameAt(gameIndex);
    if (!game || game->roomCount <= 0) return;
    for (int32_t r = 1; r <= game->roomCount; ++r) {
        const RoomRef room = game->Room(r);
        if (!room) continue;
        FileRoom(gameIndex, room);
        if (room->subnum >= 1) SeparateGameSubRoom(gameIndex, room);
    }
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
    if (RoomBucket* bucket = game->shown.at(room->rtype)) bucket->Append(room);
}

void Add2AllGameRoom(int16_t gameIndex, const RoomRef& room) {
    GameInfo* game = GameAt(gameIndex);
    if (!game || !room) return;
    if (SetRoomLeadState(*room)) game->leadChanged = true;
    if (RoomBucket* bucket = game->all.at(room->rtype)) bucket->Append(room);
}

}  // namespace korvath
