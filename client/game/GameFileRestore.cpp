#include "client/game/GameFileRestore.h"

#include "client/support/ErrorLog.h"

namespace korvath {
namespace {

GameFileRestore& Installed() {
    static GameFileRestore restore;
    return restore;
}

}  // namespace

void GetBackGameFile(int32_t gameId) {
    if (Installed()) {
        Installed()(gameId);
        return;
    }
    WriteLog(QStringLiteral("GetBackGameFile: no file restore for game %1").arg(gameId));
}

void SetGameFileRestore(GameFileRestore restore) { Installed() = std::move(restore); }

}  // namespace korvath
