#include "client/game/start/NotedWar3.h"

#include "client/game/RunningPrograms.h"
#include "client/support/ErrorLog.h"
#include "platform/process/ProcessList.h"

namespace korvath {

GameStartState::StartedWar3 NoteStartedWar3(int32_t gameId, int32_t leader, const QString& journal) {
    if (leader <= 0) return {gameId, 0, 0};
    // Read at once: a leader that ends before it is read leaves its start
    // unknown, and any process of its group then counts.
    platform::ProcessStatus status;
    const uint64_t start = platform::ReadStatus(leader, status) ? status.startTime : 0;
    if (!SwapJournal(journal).NoteGame({gameId, leader, start, platform::BootId()}))
        WriteLog(QStringLiteral("NoteStartedWar3: War3 (process group %1) not noted in \"%2\"").arg(leader).arg(journal));
    return {gameId, leader, start};
}

bool FollowNotedWar3(const QString& journal) {
    const std::optional<SwapJournal::Game> game = SwapJournal(journal).NotedGame();
    if (!game) return false;
    const QByteArray boot = platform::BootId();
    if (!game->boot.isEmpty() && !boot.isEmpty() && game->boot != boot) return false;
    RunningPrograms running;
    running.Look(false);
    if (!running.GroupRuns(game->group, game->leaderStart)) return false;
    GameStart().startedWar3 = {game->gameId, game->group, game->leaderStart};
    WriteLog(QStringLiteral("FollowNotedWar3: the War3 a client started (process group %1) runs").arg(game->group));
    return true;
}

}  // namespace korvath
