#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// The user's own war team; an empty name: the user has none.
struct MyWarTeamRecord {
    QString TeamName;
    int32_t TeamId = 0;  // web number of the team; below 1: no war team
    int32_t ServerTeamId = 0;  // the server's key of the team in the later team messages
};

// The one instance; the log-out resets it with `MyWarTeam() = {}`.
MyWarTeamRecord& MyWarTeam();

// True while the parts of a war-team record are still arriving; the
// log-out sets it back.
bool& WarTeamInfoAssembling();

}  // namespace korvath
