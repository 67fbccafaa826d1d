#include "client/social/MyWarTeam.h"

namespace korvath {

MyWarTeamRecord& MyWarTeam() {
    static MyWarTeamRecord team;
    return team;
}

}  // namespace korvath
