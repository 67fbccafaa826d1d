#pragma once

#include "client/game/team/TeamRecord.h"

namespace korvath {

// The one team record (kept in the game-start state).
TeamRecord& Team();

// The slot at `index`, or null when the index lies outside 0 … 10.
TeamSlot* TeamSlotAt(int index);
// The user's own slot, or null while `MySlot` is not known.
TeamSlot* MyTeamSlot();

// True while the user leads a party: a party whose slot 0 is in use and
// holds the user's public number.
bool CheckTeamLeader();

}  // namespace korvath
