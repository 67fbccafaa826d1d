#include "client/game/start/CheckGamePath.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/GameFileChecks.h"
#include "client/game/start/GameProgramFile.h"
#include "client/game/start/GameStart.h"
#include "client/shellmain/UserConfig.h"

namespace korvath {

QString ConfiguredGamePath(int32_t gameId) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) return QString();
    for (const GameCfg& record : UserConfig().GameCfgList) {
        if (record.exe == game->ex && record.id == game->id) return record.gamepath;
    }
    return QString();
}

bool CheckGamePath(int32_t gameId) {
    if (GameFileChecks().checkGamePath) return GameFileChecks().checkGamePath(gameId);
    if (!Catalog().GameList.at(FindGameIdx(gameId))) return false;
    // A folder under the path is as good as nothing there.
    if (!GameProgramFile(ConfiguredGamePath(gameId)).isEmpty()) return true;
    OpenPathSettings();
    return false;
}

}  // namespace korvath
