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
    const WarTeamInfo& team = MyWarTeam();
    for (int i = 1; i <= team.MemberCount; ++i)
        if (const WarTeamMember* member = team.Member(i); member && member->Name == name) return static_cast<int16_t>(i);
    return 0;
}

}  // namespace korvath
