/*
 * Decides, from slot data and without side effects, who may open a slot menu, which state a menu
 * entry requests and where a click on a group spot leads.
 */
#include "client/game/hostteam/SlotRules.h"

namespace korvath {
namespace {

bool Free(const TeamSlot& slot) { return slot.state == 0 && slot.seat == 0; }

}  // namespace

bool MayOpenSlotMenu(int index, int16_t mySlot, uint8_t myHostRole, bool gameBegun) {
    if (gameBegun || !IsSlotIndex(index) || index == mySlot) return false;
    switch (myHostRole) {
    case 1: return true;
    case 2: return index <= 4;
    case 3: return index <= 9;
    default: return false;
    }
}

// An occupied slot accepts both entries, whatever its state; an empty one accepts just the entry
// that would change it.
std::optional<uint8_t> SlotMenuRequest(int entry, const TeamSlot& slot) {
    if (entry == 0 && (slot.state == 1 || slot.seat != 0)) return 0;
    if (entry == 1 && (slot.state == 0 || slot.seat != 0)) return 1;
    return std::nullopt;
}

std::optional<int> GroupSpotTarget(int group, int16_t mySlot, const std::array<TeamSlot, kTeamSlotCount>& team) {
    if (!IsSlotIndex(mySlot)) return std::nullopt;
    if (group == 2) {
        if (mySlot != 10 && Free(team[10])) return 10;
        return std::nullopt;
    }
    if (group != 0 && group != 1) return std::nullopt;
    const int first = group == 0 ? 0 : 5;
    const int last = first + 4;
    int start = mySlot + 1;
    // From slot 7, team 2 is searched as 8, 9, 5, 6, 7. From slot 4 the start for team 1 would be
    // 5, so it wraps to 0.
    if (start < first || start > last) start = first;
    for (int n = 0; n < 5; ++n) {
        const int t = first + (start - first + n) % 5;
        if (Free(team[static_cast<size_t>(t)])) return t;
    }
    return std::nullopt;
}

}  // namespace korvath
