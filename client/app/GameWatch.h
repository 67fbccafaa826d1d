#pragma once

#include "client/game/RunningPrograms.h"

#include <QString>

namespace korvath {

// The game watch of the 200 ms enter-room tick: notices a game's program
// running and ending, puts each game's own files back once per run and
// when its program ends, and hides the game-start box once War3 is in front
// or has ended. A running game's process is looked up every 10 ticks; all
// games of a tick share one look at the processes, which reads only the
// processes new since the last tick but every process every 10th tick and
// whenever a running game is looked up.
class GameWatch {
public:
    void Step();

    // "_<id>_" for every game whose files were put back at its first look;
    // it only grows, for as long as the main window lives.
    QString Restored;

private:
    void Look(int index);
    bool Runs(const QString& exeName, bool full);

    enum class Looked { kNot, kNew, kFull };
    Looked looked_ = Looked::kNot;  // this tick's look at the processes
    int ticks_ = 0;  // every 10th tick (0) takes a full look
    RunningPrograms running_;
};

}  // namespace korvath
