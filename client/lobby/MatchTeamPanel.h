#pragma once

#include <cstdint>

namespace korvath {

struct TeamSlot;

// Keeps the room page in line with the user's team (TeamKind, TeamSlots).

// After the team's data arrived: kind 2 (match host team) and 4 (host team)
// show the host team in the page's upper slot and paint its slots; kind 2
// also shows the match countdown and marks the team formed; kind 3 (party)
// shows the party's places in the room information and sets MyPartyRole.
void MatchTeamShow();

// The user left a host or a match host team: the host list and the room
// information come back in the room page, the host-team panel, its slot menu
// and tab go, and the user is in no host (MyHostId, MyHostRole 0).
void HostListReturn();

// A slot's state changed (kind 2 only): the user's own slot dropping out
// (state 1) brings the host list back and leaves the host; any other slot is
// repainted.
void SetTeamerState(const TeamSlot& slot, int32_t kind);

// A member joined or left a party (kind 3 only): the party view follows.
void AddMember2MatchTeam(const TeamSlot& member, int32_t kind);
void DeleteMemberFromMatchTeam(const TeamSlot& member, int32_t kind);

// Whether a match host team is complete: every slot 0 … 9 in use is taken
// (a nickname and a seat) and not dropped out (state 1).
bool IsTeamGameBegin();

}  // namespace korvath
