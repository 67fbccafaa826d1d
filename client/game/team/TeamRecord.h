#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace korvath {

// Number of slots of a team: 0 … 4 team 1, 5 … 9 team 2, 10 the extra slot.
inline constexpr int kTeamSlotCount = 11;
// `MySlot` while the user's slot is not known: apart from slot 0, so that a
// member's answer can never be taken for the host's slot.
inline constexpr int16_t kNoSlot = -1;

// True for an index that may be used to read `TeamSlots`.
constexpr bool IsSlotIndex(int index) { return index >= 0 && index < kTeamSlotCount; }

// One place of the user's team. An empty slot has every field 0, an empty
// nickname and `inUse` false.
struct TeamSlot {
    int32_t teamId = 0;  // the member's team id (party invitation and leaving a party)
    uint8_t index = 0;   // the slot's own index
    int16_t seat = 0;    // the occupant's seat on the room server; 0 nobody
    uint8_t state = 0;   // 0 open or present, 1 closed (host team) or waiting (match), 2 not ready, 3 ready
    int32_t number = 0;  // the occupant's public number
    QString nickName;
    uint8_t flag = 0;    // not 0: the name is drawn in the highlight colour
    uint8_t role = 0;    // 0 member, 1 host owner, 2 team leader
    int32_t headId = 0;
    uint8_t level = 0;
    bool inUse = false;  // filled from a message
};

// The user's team. The log-out resets it with `Team() = {}`.
struct TeamRecord {
    int32_t TeamKind = 0;  // 0 none, 1 no panel, 2 match host team, 3 party, 4 host team
    int16_t TeamSize = 0;
    std::array<TeamSlot, kTeamSlotCount> TeamSlots{};
    int16_t TeamCount = 0;
    int16_t MySlot = kNoSlot;
    uint8_t MyPartyRole = 0;  // 0 no party, 1 the user leads it, 2 member
};

}  // namespace korvath
