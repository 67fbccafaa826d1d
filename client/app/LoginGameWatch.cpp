#include "client/app/LoginGameWatch.h"

#include "client/game/GameFileRestore.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/start/ProcessHelpers.h"
#include "client/support/ErrorLog.h"

namespace korvath {
namespace {

LoginGameWatch*& ProgramWatch() {
    static LoginGameWatch* watch = nullptr;
    return watch;
}

}  // namespace

LoginGameWatch::LoginGameWatch(std::function<bool()> mainWatches) : mainWatches_(std::move(mainWatches)) {
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Step(); });
}

bool LoginGameWatch::War3Runs() {
    // By its name, and the War3 this client (or a client killed meanwhile)
    // started by its process group.
    running_.Look(true);
    const GameStartState::StartedWar3& started = GameStart().startedWar3;
    return running_.Contains(kWar3ProgramName) || running_.GroupRuns(started.group, started.leaderStart);
}

void LoginGameWatch::Begin() {
    if (Watching()) return;
    if (War3Runs()) {
        WriteLog(QStringLiteral("LoginGameWatch: War3 runs; its folder is put back when it ends"));
    } else if (GameFilesWait()) {
        WriteLog(QStringLiteral("LoginGameWatch: recorded changes of a War3 folder wait; they are undone once it is back"));
    } else {
        return;
    }
    timer_.start();
}

void LoginGameWatch::Step() {
    if (!Watching()) return;
    if (mainWatches_ && mainWatches_()) {
        timer_.stop();
        return;
    }
    if (War3Runs()) return;
    if (!GameFilesWait()) WriteLog(QStringLiteral("LoginGameWatch: War3 has ended; the changes recorded in its folder are undone"));
    if (RestoreRecordedGameFiles()) timer_.stop();
}

void SetLoginGameWatch(LoginGameWatch* watch) { ProgramWatch() = watch; }

void WatchGamesAtLogin() {
    if (ProgramWatch()) ProgramWatch()->Begin();
}

}  // namespace korvath
