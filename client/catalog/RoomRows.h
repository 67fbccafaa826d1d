#pragma once

#include "client/catalog/GetPingPicByPingValue.h"
#include "client/ui/Picture.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace korvath {

class cls_ListItem;
class cls_room;
class ucList;
struct GameInfo;

// Packed colours of the room-list rows (red in the lowest byte).
constexpr uint32_t kRoomRowColour = 16776960;  // RGB(0, 255, 255)
constexpr uint32_t kRoomEndedColour = 9013641;  // RGB(137, 137, 137)
constexpr uint32_t kSignUpColour = 15919109;    // RGB(5, 232, 242)
constexpr int16_t kNoPing = 300;

// A skin picture by its path relative to the skin folder.
using SkinPictureLookup = std::function<Picture(const QString& path)>;

// A row key "Game<id>_R<room>" taken apart as every reader of the room list
// reads it: split at "_", the game id after "Game" in the first piece, the
// room id after "R" in the second, each the leading number of its text (none
// reads 0). Absent unless there are exactly two pieces, and when a number
// leaves its width: a room id past 16 bits would otherwise name a wrapped,
// other room.
struct RoomRowKey {
    int32_t gameId = 0;
    int16_t roomId = 0;
};
std::optional<RoomRowKey> ReadRoomRowKey(const QString& key);
// The key of a room's row in a list built for game `gameId`.
QString RoomRowKeyText(int32_t gameId, int32_t roomId);

// The ping a room's row shows: the lowest among the room's servers, the
// first listed server being the first candidate (position 0 counting as no
// answer); 300 when the game has no servers.
int16_t RoomRowPing(const GameInfo& game, const cls_room& room);

// Writes the cells every refresh rewrites: players, sign-up link, condition,
// time caption, prize and the row colour (grey once the activity ended).
void FillRoomRowCells(cls_ListItem& row, const cls_room& room);

// Refreshes every row of the room list from the room records and the ping
// tables. A row whose key is not "Game<id>_R<room>" with both parts known is
// left as it was; the ping cells change only when the shown ping does.
void UpdateRoomInfo(ucList& lvRoom, const SkinPictureLookup& picture);

}  // namespace korvath
