#include "client/social/MyWarTeam.h"

namespace korvath {

MyWarTeamRecord& MyWarTeam() {
    static MyWarTeamRecord team;
    return team;
}

bool& WarTeamInfoAssembling() {
    static bool assembling = false;
    return assembling;
}

}  // namespace korvath
