/*
 * Keeps the replaceable checks in one static, empty until installed.
 */
#include "client/game/GameFileChecks.h"

namespace korvath {

GameFileCheckState& GameFileChecks() {
    static GameFileCheckState state;
    return state;
}

}  // namespace korvath
