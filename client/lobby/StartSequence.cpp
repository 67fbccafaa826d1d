#include "client/lobby/StartSequence.h"

#include "client/catalog/GameTable.h"
#include "client/game/GameFileChecks.h"
#include "client/game/GameStartCalls.h"

namespace korvath {

bool RunStartSequence() {
    const CatalogState& c = Catalog();
    if (!CheckGamePath(c.CurGameId) || !CheckGameMap(c.CurGameId, c.CurRoomId)) return false;
    StartGame(c.CurGameId, 0);
    return true;
}

}  // namespace korvath
