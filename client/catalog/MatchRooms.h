#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// Applies a game's activity file (the reply to "match_" + id) to its match
// rooms: times, prize, activity id and final flag of each named room, its
// time state, stage link and lead state; then re-orders the shown match
// rooms by time state and recomputes the totals of those with sub-rooms.
// False, and nothing changed, when the text is not that game's file.
bool UpdateMatchRoom(int32_t gameId, const QString& xmlstring);

// Re-orders the game's shown match rooms in place: running, then not begun,
// then ended, rooms without times behind them. Each ordering scan makes at
// most one exchange per position, so the groups come out only roughly
// sorted (running rooms ending 4, 5, 6 end as 6, 4, 5).
void SortMatchRoom(int32_t gameId);

// Every shown match room of the game at `gameIdx` (1-based position) that
// has sub-rooms gets the sum of their player counts.
void UpdateEspecialMatchRoomInfo(int16_t gameIdx);

}  // namespace korvath
