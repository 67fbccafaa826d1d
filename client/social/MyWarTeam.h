#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// The user's own war team; an empty name: the user has none.
struct MyWarTeamRecord {
    QString TeamName;
    int32_t TeamId = 0;  // web number of the team; below 1: no war team
};

// The one instance; the log-out resets it with `MyWarTeam() = {}`.
MyWarTeamRecord& MyWarTeam();

}  // namespace korvath
