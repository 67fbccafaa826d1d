#pragma once

#include "client/catalog/cls_room.h"

#include <vector>

namespace korvath {

// Orders match rooms by time state in place: running rooms first, then rooms
// not begun, then ended ones, rooms without times behind them. Within a
// group each position makes at most one exchange with an earlier position
// of its group (running: the first that ends earlier; not begun: the first
// that begins later; ended: the first that ends later), so a group comes
// out only roughly sorted: running rooms ending 4, 5, 6 end as 6, 4, 5. A
// position of a group holding a room of another state first takes one from
// behind the group: the first one for the running group; for the others
// every such room behind the group passes through the position in turn, so
// it keeps the last one and the others move up by one place.
//
// That is the result of an exchange procedure whose scans grow with the
// square of the rooms; here each position costs log n. Every room must be
// there (no empty reference).
void OrderMatchRoomsByTime(std::vector<RoomRef>& rooms);

}  // namespace korvath
