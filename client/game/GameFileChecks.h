#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// The game program paths the user configured, and the windows a failed
// check opens. The settings and download windows install their openers; a
// test installs recorders.
struct GameFileCheckState {
    QHash<int32_t, QString> gamePaths;  // game id -> path of its program
    std::function<void(int32_t gameId)> openGameSettings;
    std::function<void(int32_t gameId, const QString& mapFile)> openMapDownload;
    // Replace a whole check (tests of the callers).
    std::function<bool(int32_t gameId)> checkGamePath;
    std::function<bool(int32_t gameId, int16_t roomId)> checkGameMap;
    std::function<bool(int32_t gameId, int16_t mapId)> checkGameMapById;
};

// The one instance; tests reset it with `GameFileChecks() = {}`.
GameFileCheckState& GameFileChecks();

// True when the game's program path exists; otherwise the game settings
// window opens and the answer is False. A game not in the table: False, no window.
bool CheckGamePath(int32_t gameId);
// True when the room's map (same name and size) is under the game folder's
// "Maps", or there is no game or room to check against; otherwise the map
// download window opens for it and the answer is False.
bool CheckGameMap(int32_t gameId, int16_t roomId);
// The same for the map with that id in the game's map groups.
bool CheckGameMapById(int32_t gameId, int16_t mapId);

}  // namespace korvath
