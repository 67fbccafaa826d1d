#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

class cls_room;

// What the room information view shows of a room: the player count and map
// description, and for a match room its second description ("||" starts a
// new line) and its two links.
struct RoomInfoContent {
    QString players;  // "12/50"
    QString mapDes;
    bool descShown = false;
    QString desc;
    bool listShown = false;  // the prize or promotion list link
    QString listCaption;     // "获奖名单" (tag "1") or "晋级名单" (tag "2")
    QString listTag;
    bool battleShown = false;  // "查询对战信息"
};
RoomInfoContent RoomInfoFor(const cls_room& room);

// A click on link `index` of the view (3 the list with `tag3`, 4 the battle
// list) opens its page of the current room's activity in the popup web window
// centred in the main window of `mainWidth` x `mainHeight` twips, or closes
// that page when it shows. Nothing without a current room.
void OpenRoomInfoLink(int16_t index, const QString& tag3, int32_t mainWidth, int32_t mainHeight);

}  // namespace korvath
