#include "client/game/maps/MapChecks.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/GameFileChecks.h"
#include "client/game/maps/MapDownCalls.h"
#include "client/game/maps/MapSearch.h"
#include "client/game/start/CheckGamePath.h"
#include "client/support/ErrorLog.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/SystemWords.h"
#include "platform/userdata/LinkRule.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace korvath {
namespace {

// One map as the checks offer it.
struct MapEntry {
    QString name;
    QString url;
    int32_t size = 0;
    QString md5;
};

// The game folder: the program path up to its last separator; a path
// without one is taken relative to the program folder.
QString GameFolder(const QString& gamePath) {
    const qsizetype cut = std::max(gamePath.lastIndexOf(QLatin1Char('\\')), gamePath.lastIndexOf(QLatin1Char('/')));
    if (cut < 0) return platform::ProgramFolder() + QLatin1Char('/');
    return gamePath.left(cut + 1);
}

// The map folder cannot be reached (a link to a disk that is away, another
// account's link, a folder that cannot be read): the map is nowhere War3 can
// load it from, and there is no folder to download it into.
const QString kNoMapFolder = QStringLiteral("找不到地图文件夹：%1（%2），请确认它所在的磁盘已经连接后再试！");

bool HasControlCharacter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// The check proper once the map is known: the folders made, the walk, and
// the offer when the map is missing.
bool CheckMap(const char* caller, const QString& gamePath, const MapEntry& map) {
    if (gamePath.isEmpty() || map.name.isEmpty() || map.url.isEmpty()) return true;
    // The name comes from the catalogue and becomes a file under the game folder.
    if (!platform::IsPlainName(map.name) || HasControlCharacter(map.name)) {
        WriteLog(QStringLiteral("%1  mod_function:  the map name \"%2\" is not a plain file name; not checked")
                     .arg(QLatin1String(caller), map.name));
        return true;
    }
    // The folders as the disk stores them ("maps\Download" in a Windows
    // install): a level is made only where none of any letter case exists, so
    // no second "Maps" appears beside the user's.
    const QString maps = platform::ResolvePath(GameFolder(gamePath) + QStringLiteral("Maps"));
    const QString download = platform::ResolvePath(maps + QStringLiteral("/Download"));
    // Nothing is made through another account's link.
    if (platform::userdata::FollowOwnLinks(QFile::encodeName(maps).toStdString()).Followed() &&
        !platform::MakeFolders(download)) {
        WriteLog(QStringLiteral("%1  mod_function:  cannot make the folder \"%2\"").arg(QLatin1String(caller), download));
    }
    // The download folder lies in the tree searched, also where a link
    // keeps it on another disk.
    const MapSearch search = Is_Map_Exist(maps, map.name, map.size);
    if (search.Found()) return true;
    if (search.answer == MapSearch::Answer::NoFolder) {
        WriteLog(QStringLiteral("%1  mod_function:  the map folder \"%2\" cannot be searched: %3; \"%4\" is not there to "
                                "play")
                     .arg(QLatin1String(caller), maps, QString::fromLocal8Bit(std::strerror(search.error)), map.name));
        ShowSystemMessageBox(kNoMapFolder.arg(maps, platform::SystemWords(search.error)));
        return false;
    }
    frmMapDown::Display(map.name, map.url, map.size, map.md5, download + QLatin1Char('/') + map.name);
    return false;
}

}  // namespace

bool CheckGameMap(int32_t gameId, int16_t roomId) {
    if (GameFileChecks().checkGameMap) return GameFileChecks().checkGameMap(gameId, roomId);
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) return true;
    const QString gamePath = ConfiguredGamePath(gameId);
    const RoomRef room = FindGameRoom(gameId, roomId);
    if (!room) return true;
    MapEntry map{room->mapname, room->mapurl, room->maplen, QString()};
    if (const MapGroup* group = game->mapGroups.at(room->MapsIndex)) {
        if (const QString* md5 = group->md5.at(1)) map.md5 = *md5;
    }
    return CheckMap("CheckGameMap", gamePath, map);
}

bool CheckGameMapById(int32_t gameId, int16_t mapId) {
    if (GameFileChecks().checkGameMapById) return GameFileChecks().checkGameMapById(gameId, mapId);
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) return true;
    const QString gamePath = ConfiguredGamePath(gameId);
    // The groups and maps the catalogue holds; a position it left empty is an
    // empty map, met once (OneBasedArray::FirstWhere), whatever the counts state.
    for (const auto& [g, group] : game->mapGroups.Held()) {
        if (g > game->mapGroupCount) break;
        const qsizetype k = group.mid.FirstWhere(group.num, [mapId](int16_t mid) { return mid == mapId; });
        if (k == 0) continue;
        const auto text = [k](const OneBasedArray<QString>& values) {
            const QString* value = values.at(k);
            return value ? *value : QString();
        };
        const int32_t* size = group.msi.at(k);
        return CheckMap("CheckGameMapById", gamePath,
                        MapEntry{text(group.mna), text(group.dl1), size ? *size : 0, text(group.md5)});
    }
    return true;
}

}  // namespace korvath
