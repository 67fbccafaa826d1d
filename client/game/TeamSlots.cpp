#include "client/game/TeamSlots.h"

#include "client/shellmain/ShellMainState.h"

namespace korvath {

TeamRecord& Team() {
    static TeamRecord team;
    return team;
}

bool CheckTeamLeader() {
    const TeamRecord& team = Team();
    const TeamSlot& leader = team.TeamSlots[0];
    return team.TeamKind == 3 && leader.inUse && leader.number == ShellMain().MyInfo.playerinfo.number;
}

}  // namespace korvath
