#pragma once

#include <QString>

namespace korvath {

// The user's own war team; an empty name: the user has none.
struct MyWarTeamRecord {
    QString TeamName;
};

// The one instance; the log-out resets it with `MyWarTeam() = {}`.
MyWarTeamRecord& MyWarTeam();

}  // namespace korvath
