#include "client/game/ScoreList.h"

namespace korvath {

ScoreListState& Scores() {
    static ScoreListState scores;
    return scores;
}

}  // namespace korvath
