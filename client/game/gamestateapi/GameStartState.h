#pragma once

#include "client/game/team/TeamRecord.h"
#include "client/support/CallTable.h"

#include <cstdint>
#include <functional>

namespace korvath {

// State of the host team, match team and game start.
struct GameStartState {
    uint8_t MatchQueueState = 0;  // 0 none, 1 queued, 2 team formed
    uint32_t LastMatchQueueTime = 0;  // millisecond clock of the last join-queue request; 0 none yet
    bool flgKeyChanged = false;      // the War3 key layout changed during this run
    TeamRecord team;                 // the user's team, read through `Team()`
    bool flgBeginGame = false;       // the host team's game has begun
    // The War3 the client started last (or a client killed meanwhile, as
    // the War3 swap's record names it): the game it was started for and its
    // process group (the id of the process started), with the start of that
    // process (0 when not known), which tells the group from a later one
    // under the same id; the game watch ends the game when no process of the
    // group runs. 0 and 0 when none.
    struct StartedWar3 {
        int32_t gameId = 0;
        int32_t group = 0;
        uint64_t leaderStart = 0;
    } startedWar3;
    // Replaces the foreground check; tests install one.
    std::function<bool()> war3Foreground;

    // The calls, for the check that the program installs each.
    static constexpr auto Calls() {
        return std::tuple{CallMember{"war3Foreground", &GameStartState::war3Foreground}};
    }
};

// The one instance; tests reset it with `GameStart() = {}`.
GameStartState& GameStart();
KORVATH_CALL_RECORD(GameStartState, GameStart);

// Leaving a room: no match queue, no team kind or party role, no game begun.
void LeaveRoomGame();
// Logging out: the user's team record and the time of his last queue request
// are forgotten; the match queue's state stays.
void ForgetTeam();

// True when the window in front belongs to a living War3 process ("War3.exe"
// in any letter case); false with no window in front or no window service.
bool IsWar3Foreground();

}  // namespace korvath
