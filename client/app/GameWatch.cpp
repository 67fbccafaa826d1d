#include "client/app/GameWatch.h"

#include "client/catalog/GameTable.h"
#include "client/game/GameFileRestore.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/support/InstalledCall.h"
#include "client/video/OfferedVideo.h"
#include "client/video/VideoList.h"

#include <utility>

namespace korvath {
namespace {

constexpr uint8_t kNotRunning = 0;
constexpr uint8_t kFoundRunning = 1;
constexpr uint8_t kStartedByClient = 2;
constexpr uint8_t kTicksPerCheck = 10;

bool StartBoxShown() {
    const RoomEntryCalls& w = RoomEntryWindows();
    return CallInstalled(w.startBoxVisible, "startBoxVisible");
}

void HideStartBox() { CallInstalled(RoomEntryWindows().hideStartBox, "hideStartBox"); }

}  // namespace

void GameWatch::LookAtProcesses(bool check) {
    // One look at the processes a tick, however many games look.
    const Looked wanted = check || ticks_ == 0 ? Looked::kFull : Looked::kNew;
    if (looked_ >= wanted) return;
    running_.Look(wanted == Looked::kFull);
    looked_ = wanted;
}

bool GameWatch::Runs(const GameInfo& game, bool check) {
    // The War3 the client started (or a client killed meanwhile) runs while
    // any process of its group does, whatever it calls itself.
    const GameStartState::StartedWar3& started = GameStart().startedWar3;
    if (started.gameId == game.id && started.group > 0) {
        if (check && running_.GroupRuns(started.group, started.leaderStart)) return true;
        LookAtProcesses(check);
        return running_.GroupRuns(started.group, started.leaderStart);
    }
    // A running game's check reads the names of its own processes again;
    // only when none of them runs it any more are all processes read.
    if (check && running_.StillRuns(game.ex)) return true;
    LookAtProcesses(check);
    return running_.Contains(game.ex);
}

void GameWatch::Look(qsizetype position) {
    // A game is taken for writing only where its state changes: a tick over
    // games that do not run leaves the catalogue's look-ups by id current.
    const GameInfo* seen = std::as_const(Catalog().GameList).at(position);
    if (!seen) return;
    if (seen->runState == kNotRunning) {
        const bool runs = Runs(*seen, false);
        if (runs) Catalog().GameList.HeldAt(position)->runState = kFoundRunning;
        const QString piece = QStringLiteral("_%1_").arg(seen->id);
        if (!Restored.contains(piece)) {
            Restored += piece;
            // A game that runs (a War3 a client killed meanwhile started) has
            // its files put back when it ends, not under it.
            if (!runs) GetBackGameFile(seen->id);
        }
    }
    if (seen->runState == kStartedByClient && StartBoxShown() && IsWar3Foreground()) HideStartBox();
    if (seen->runState == kNotRunning) return;
    GameInfo* game = Catalog().GameList.HeldAt(position);
    if (++game->checkTicks < kTicksPerCheck) return;
    game->checkTicks = 0;
    if (Runs(*game, true)) return;
    if (GameStart().startedWar3.gameId == game->id) GameStart().startedWar3 = {};
    game->runState = kNotRunning;
    GetBackGameFile(game->id);
    VideoList().curVideoIdx = 0;
    OfferedGameEnded(game->id);
    if (StartBoxShown()) HideStartBox();
}

void GameWatch::Step() {
    looked_ = Looked::kNot;
    ticks_ = (ticks_ + 1) % kTicksPerCheck;
    // The games the list holds: a position without a game record is an empty
    // game, with no program to watch and no files of its own.
    const auto games = std::as_const(Catalog().GameList).Held();
    for (qsizetype h = 0; h < games.size(); ++h) Look(games[h].position);
    // Changes that wait for a folder that is away are tried again every
    // 10th tick while no game runs, which may be running the client's files.
    if (ticks_ != 0 || !GameFilesWait()) return;
    for (const auto held : games) {
        if (held.record.runState != kNotRunning) return;
    }
    RestoreRecordedGameFiles();
}

}  // namespace korvath
