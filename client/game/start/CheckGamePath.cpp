#include "client/game/start/CheckGamePath.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/GameFileChecks.h"
#include "client/game/start/GameProgramFile.h"
#include "client/game/start/GameStart.h"
#include "client/shellmain/UserConfig.h"

#include <utility>

namespace korvath {

QString ConfiguredGamePath(int32_t gameId) {
    const GameInfo* game = std::as_const(Catalog().GameList).at(FindGameIdx(gameId));
    if (!game) return QString();
    // The records the list holds: a position without one has no path.
    const OneBasedArray<GameCfg>& records = UserConfig().GameCfgList;
    for (qsizetype h = 0; h < records.heldCount(); ++h) {
        const GameCfg& record = records.held(h);
        if (record.exe == game->ex && record.id == game->id) return record.gamepath;
    }
    return QString();
}

bool CheckGamePath(int32_t gameId) {
    if (GameFileChecks().checkGamePath) return GameFileChecks().checkGamePath(gameId);
    if (!std::as_const(Catalog().GameList).at(FindGameIdx(gameId))) return false;
    // A folder under the path is as good as nothing there.
    if (!GameProgramFile(ConfiguredGamePath(gameId)).isEmpty()) return true;
    OpenPathSettings();
    return false;
}

}  // namespace korvath
