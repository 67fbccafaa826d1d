#pragma once

#include "client/social/warteamapi/WarTeamInfo.h"

#include <QHash>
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
// when there is none.
int16_t ReturnIndexInWarTeamByName(const QString& name);

// The index (1 … MemberCount) of each name's first member. It is kept from
// one call to the next while the team's names stay the same, which a call
// checks without hashing a name: a team's member states, arriving in
// several messages that each name hundreds of members, index the team once.
QHash<QString, int16_t> WarTeamIndexesByName();

}  // namespace korvath
