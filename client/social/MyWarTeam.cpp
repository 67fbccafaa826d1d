#include "client/social/MyWarTeam.h"

namespace korvath {

WarTeamInfo& MyWarTeam() {
    static WarTeamInfo team;
    return team;
}

bool& WarTeamInfoAssembling() {
    static bool assembling = false;
    return assembling;
}

int16_t ReturnIndexInWarTeamByName(const QString& name) {
    WarTeamInfo& team = MyWarTeam();
    return team.Members.FirstNamed(name, team.MemberCount);
}

}  // namespace korvath
