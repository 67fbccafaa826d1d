#include "client/game/GameFileChecks.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/support/ErrorLog.h"

#include <QDirIterator>
#include <QFileInfo>

namespace korvath {
namespace {

const GameInfo* GameOf(int32_t gameId) {
    const int16_t index = FindGameIdx(gameId);
    return Catalog().GameList.at(index);
}

// Whether a file of that name and size lies in the game folder's "Maps" or below.
bool MapPresent(int32_t gameId, const QString& mapFile, int64_t size) {
    const QString program = GameFileChecks().gamePaths.value(gameId);
    if (program.isEmpty() || mapFile.isEmpty()) return false;
    QDirIterator it(QFileInfo(program).absolutePath() + QStringLiteral("/Maps"), QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.fileName().compare(mapFile, Qt::CaseInsensitive) == 0 && file.size() == size) return true;
    }
    return false;
}

bool MapMissing(int32_t gameId, const QString& mapFile) {
    WriteLog(QStringLiteral("CheckGameMap: map %1 of game %2 is missing; opening the map download window")
                 .arg(mapFile)
                 .arg(gameId));
    if (GameFileChecks().openMapDownload) GameFileChecks().openMapDownload(gameId, mapFile);
    return false;
}

}  // namespace

GameFileCheckState& GameFileChecks() {
    static GameFileCheckState state;
    return state;
}

bool CheckGamePath(int32_t gameId) {
    if (GameFileChecks().checkGamePath) return GameFileChecks().checkGamePath(gameId);
    if (!GameOf(gameId)) return false;
    const QString program = GameFileChecks().gamePaths.value(gameId);
    if (!program.isEmpty() && QFileInfo(program).isFile()) return true;
    WriteLog(QStringLiteral("CheckGamePath: the program path of game %1 is missing; opening the game settings window")
                 .arg(gameId));
    if (GameFileChecks().openGameSettings) GameFileChecks().openGameSettings(gameId);
    return false;
}

bool CheckGameMap(int32_t gameId, int16_t roomId) {
    if (GameFileChecks().checkGameMap) return GameFileChecks().checkGameMap(gameId, roomId);
    if (!GameOf(gameId)) return true;
    const RoomRef room = FindGameRoom(gameId, roomId);
    if (!room || room->mapname.isEmpty()) return true;
    return MapPresent(gameId, room->mapname, room->maplen) || MapMissing(gameId, room->mapname);
}

bool CheckGameMapById(int32_t gameId, int16_t mapId) {
    if (GameFileChecks().checkGameMapById) return GameFileChecks().checkGameMapById(gameId, mapId);
    const GameInfo* game = GameOf(gameId);
    if (!game) return true;
    for (const MapGroup& group : game->mapGroups) {
        for (int k = 1; k <= group.num; ++k) {
            const int16_t* mid = group.mid.at(k);
            if (!mid || *mid != mapId) continue;
            const QString* name = group.mna.at(k);
            const int32_t* size = group.msi.at(k);
            const QString file = name ? *name : QString();
            return MapPresent(gameId, file, size ? *size : 0) || MapMissing(gameId, file);
        }
    }
    return true;
}

}  // namespace korvath
