#include "client/social/warteamapi/WarTeamDirectory.h"

namespace korvath {

WarTeamDirectoryState& WarTeamDirectory() {
    static WarTeamDirectoryState state;
    return state;
}

void ClearOtherWarTeam() { WarTeamDirectory().OtherWarTeam.clear(); }

}  // namespace korvath
