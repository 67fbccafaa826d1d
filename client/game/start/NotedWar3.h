#pragma once

#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/start/SwapJournal.h"

#include <QString>
#include <cstdint>

namespace korvath {

// The War3 the client starts is noted in the War3 swap's record beside the
// changes that wait for its end, so that a client started again after a
// kill follows that game by its process group, whatever its processes call
// themselves, and puts War3's folder back only once it has ended.

// Notes the War3 just started for game `gameId` as process `leader` (the
// leader of its group; 0 when none started) and gives it as the War3 the
// game watches follow.
GameStartState::StartedWar3 NoteStartedWar3(int32_t gameId, int32_t leader,
                                            const QString& journal = SwapJournal::UserFile());

// True when the War3 the record notes still runs: it is then the War3 the
// game watches follow (GameStart().startedWar3). A War3 noted in another
// boot, or whose group's id a later process took, does not run.
bool FollowNotedWar3(const QString& journal = SwapJournal::UserFile());

}  // namespace korvath
