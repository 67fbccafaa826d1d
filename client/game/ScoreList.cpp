#include "client/game/ScoreList.h"

namespace korvath {

ScoreListState& Scores() {
    static ScoreListState scores;
    return scores;
}

void ForgetScores() { Scores() = {}; }

}  // namespace korvath
