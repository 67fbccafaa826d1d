#pragma once

#include "client/support/CallTable.h"

#include "client/game/maps/MapChecks.h"
#include "client/game/start/CheckGamePath.h"

#include <cstdint>
#include <functional>

namespace korvath {

// Replacements of the checks that a game action asks before it goes on,
// for the tests of the callers; none installed runs the real checks.
struct GameFileCheckState {
    std::function<bool(int32_t gameId)> checkGamePath;
    std::function<bool(int32_t gameId, int16_t roomId)> checkGameMap;
    std::function<bool(int32_t gameId, int16_t mapId)> checkGameMapById;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"checkGamePath", &GameFileCheckState::checkGamePath},
                          CallMember{"checkGameMap", &GameFileCheckState::checkGameMap},
                          CallMember{"checkGameMapById", &GameFileCheckState::checkGameMapById}};
    }
};

// The one instance; tests reset it with `GameFileChecks() = {}`.
GameFileCheckState& GameFileChecks();
KORVATH_CALL_TABLE(GameFileCheckState, GameFileChecks);

}  // namespace korvath
