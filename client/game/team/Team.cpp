/*
 * Reaches into the one team record for its slots, where an index outside the range, such as an
 * unset MySlot of -1, gives null, and tells a party's leader by public number.
 */
#include "client/game/team/Team.h"

#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/ShellMainState.h"

namespace korvath {

TeamRecord& Team() { return GameStart().team; }

TeamSlot* TeamSlotAt(int index) {
    if (!IsSlotIndex(index)) return nullptr;
    return &Team().TeamSlots[static_cast<size_t>(index)];
}

TeamSlot* MyTeamSlot() { return TeamSlotAt(Team().MySlot); }

bool CheckTeamLeader() {
    const TeamRecord& team = Team();
    const TeamSlot& leader = team.TeamSlots[0];
    return team.TeamKind == 3 && leader.inUse && leader.number == ShellMain().MyInfo.playerinfo.number;
}

}  // namespace korvath
