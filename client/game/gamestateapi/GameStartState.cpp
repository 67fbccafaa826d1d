/*
 * Holds the single game-start record and the two partial resets of it.
 */
#include "client/game/gamestateapi/GameStartState.h"

namespace korvath {

GameStartState& GameStart() {
    static GameStartState state;
    return state;
}

// LastMatchQueueTime is kept, so leaving a room does not cut the join-queue wait short.
void LeaveRoomGame() {
    GameStartState& g = GameStart();
    g.MatchQueueState = 0;
    g.team.TeamKind = 0;
    g.team.MyPartyRole = 0;
    g.flgBeginGame = false;
}

void ForgetTeam() {
    GameStartState& g = GameStart();
    g.team = {};
    g.LastMatchQueueTime = 0;
}

}  // namespace korvath
