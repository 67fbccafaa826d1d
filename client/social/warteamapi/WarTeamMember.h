#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// One member of the user's war team.
struct WarTeamMember {
    int32_t UserNo = 0;  // shown in the member list; the member id when the captain removes him
    QString Name;        // the key of his row and of every lookup by name
    int16_t Value = 0;   // stored and updated, never shown
    int16_t StateBits = 0;  // bit 0 set: allowed to go to battle; the other bits are carried
    uint8_t Online = 0;     // 1 online, 0 offline
    uint8_t BattleAllowed = 0;  // the shown copy of bit 0 of StateBits
    int16_t Level = 0;
    int16_t PairLeft = 0;   // shown as PairLeft "/" PairRight
    int16_t PairRight = 0;
    int32_t Exp = 0;
};

}  // namespace korvath
