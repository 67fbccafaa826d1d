#include "client/game/gamestateapi/GameStartState.h"

namespace korvath {

GameStartState& GameStart() {
    static GameStartState state;
    return state;
}

}  // namespace korvath
