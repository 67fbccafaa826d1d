#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

class cls_room;

// The caption of the current game's map `mapId`: its file name for kind 0,
// its display name otherwise; "" when no map of the game has that id.
QString GetMapName(int16_t mapId, uint8_t captionKind);

// The id of the first map of the room's own map group whose file name is
// exactly `mapFile`; 0 when none.
int16_t FindRoomMapIndex(int16_t gamePosition, const cls_room& room, const QString& mapFile);

// The ping picture of the first server of the current game with that
// address; "" (no picture) when none has it.
QString GetPingPicFromIP(int32_t address);

}  // namespace korvath
