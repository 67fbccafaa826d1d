#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace korvath {

// One place of the user's host or match team.
struct TeamSlot {
    uint8_t index = 0;
    int16_t seat = 0;   // 0: open slot
    uint8_t state = 0;  // 0 open, 1 closed or dropped out, 2 not ready, 3 ready
    int32_t number = 0;  // the occupant's public number
    QString nickName;
    uint8_t flag = 0;
    uint8_t role = 0;  // 1 host owner, 2 team leader
    int32_t headId = 0;
    int16_t level = 0;
    bool inUse = false;
};

// The user's team: its kind, size and eleven places (0 … 4 team 1, 5 … 9 team 2, 10 extra).
struct TeamRecord {
    uint8_t TeamKind = 0;  // 2 match host team, 3 party, 4 host team
    uint8_t TeamSize = 0;
    std::array<TeamSlot, 11> TeamSlots{};
    uint8_t MySlot = 0;
};

// The one instance; the log-out resets it with `Team() = {}`.
TeamRecord& Team();

// True while the user leads a party: a party whose place 0 is in use and
// holds the user's public number.
bool CheckTeamLeader();

}  // namespace korvath
