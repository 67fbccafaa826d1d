#pragma once

#include "client/social/warteamapi/WarTeamInfo.h"

#include <QString>
#include <cstdint>

namespace korvath {

// The user's own war team; TeamId below 1: he has none. The log-out resets
// it with `MyWarTeam() = {}`.
WarTeamInfo& MyWarTeam();

// True while the packets of the user's war team are still arriving; the
// log-out sets it back.
bool& WarTeamInfoAssembling();

// The index (1 … MemberCount) of the first member named exactly `name`; 0
// when there is none. Found through the members' name index, not a walk.
int16_t ReturnIndexInWarTeamByName(const QString& name);

}  // namespace korvath
