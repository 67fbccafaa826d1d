#pragma once

#include "client/game/RunningPrograms.h"

#include <QTimer>
#include <functional>

namespace korvath {

// The game watch while no main window watches the games: at the login
// window, before the first login and after a log-out. A War3 that runs then
// (one a client killed meanwhile started, or the one this client started
// before the log-out) is looked at every 2 s; once no War3 runs any more,
// the changes recorded in War3's folders are undone at once, without waiting
// for a login. Changes that wait for a War3 folder that is away (a disk not
// mounted yet) are tried again every 2 s until it is back. It stops while the
// main window's watch runs, which restores a game's files itself when the
// game ends and tries what waits in its turn.
class LoginGameWatch {
public:
    static constexpr int kIntervalMs = 2000;

    // `mainWatches`: whether the main window's game watch runs.
    explicit LoginGameWatch(std::function<bool()> mainWatches);

    // Watches while a War3 runs, or while recorded changes wait
    // (GameFilesWait); nothing else.
    void Begin();
    bool Watching() const { return timer_.isActive(); }
    // One look while it watches: the timer's tick.
    void Step();

private:
    bool War3Runs();

    std::function<bool()> mainWatches_;
    RunningPrograms running_;
    QTimer timer_;
};

// The program's one login game watch, which the start routine makes;
// WatchGamesAtLogin begins it when the login window is back after a log-out
// (nothing while none is set).
void SetLoginGameWatch(LoginGameWatch* watch);
void WatchGamesAtLogin();

}  // namespace korvath
