#pragma once

#include "client/social/warteamapi/WarTeamDirectoryEntries.h"

namespace korvath {

// The directory of other war teams, counted from 1. Page p holds the entries
// (p - 1) x 8 + 1 to (p - 1) x 8 + 8.
struct WarTeamDirectoryState {
    WarTeamDirectoryEntries OtherWarTeam;
};

// The one instance; tests reset it with `WarTeamDirectory() = {}`.
WarTeamDirectoryState& WarTeamDirectory();

// Empties the directory.
void ClearOtherWarTeam();

}  // namespace korvath
