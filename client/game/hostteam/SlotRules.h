#pragma once

#include "client/game/team/TeamRecord.h"

#include <optional>

namespace korvath {

// Whether the user may open the slot menu on slot `index`: never on the
// user's own slot nor once the game has begun; the host on any slot, the
// team-1 leader on slots 0 … 4, the team-2 leader on slots 0 … 9.
bool MayOpenSlotMenu(int index, int16_t mySlot, uint8_t myHostRole, bool gameBegun);

// The state a slot-menu entry asks for slot `slot`: entry 0 ("打开") opens a
// closed or occupied slot (0), entry 1 ("关闭着的。") closes an open or
// occupied one (1); none when the entry does not apply.
std::optional<uint8_t> SlotMenuRequest(int entry, const TeamSlot& slot);

// The slot a click on group spot `group` (0 team 1, 1 team 2, 2 the extra
// slot) moves the user to: the first free slot of the group after the
// user's own, cyclically; none when none is free or the user's slot is not known.
std::optional<int> GroupSpotTarget(int group, int16_t mySlot, const std::array<TeamSlot, kTeamSlotCount>& team);

}  // namespace korvath
