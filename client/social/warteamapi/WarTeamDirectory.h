#pragma once

#include "client/social/warteamapi/WarTeamInfo.h"

#include <QList>

namespace korvath {

// The directory of other war teams, counted from 1: index 0 is a blank
// entry that the directory never shows. Page p holds the entries
// (p - 1) x 8 + 1 to (p - 1) x 8 + 8.
struct WarTeamDirectoryState {
    QList<WarTeamInfo> OtherWarTeam{WarTeamInfo{}};
};

// The one instance; tests reset it with `WarTeamDirectory() = {}`.
WarTeamDirectoryState& WarTeamDirectory();

// Empties the directory down to its blank entry 0.
void ClearOtherWarTeam();

}  // namespace korvath
