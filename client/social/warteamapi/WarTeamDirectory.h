#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace korvath {

// One war team as the directory lists it.
struct WarTeamInfo {
    int32_t TeamId = 0;
    int32_t ServerTeamId = 0;
    QString TeamName;
    QString TeamInfo;
    uint8_t ListValue = 0;
    QString LeaderName;
};

// The directory of other war teams, counted from 1: index 0 is a blank
// entry that the directory never shows.
struct WarTeamDirectoryState {
    QList<WarTeamInfo> OtherWarTeam{WarTeamInfo{}};
};

// The one instance; tests reset it with `WarTeamDirectory() = {}`.
WarTeamDirectoryState& WarTeamDirectory();

// Empties the directory down to its blank entry 0.
void ClearOtherWarTeam();

}  // namespace korvath
