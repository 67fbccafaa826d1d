#pragma once

#include "client/game/RunningPrograms.h"

#include <QString>

namespace korvath {

struct GameInfo;

// The game watch of the 200 ms enter-room tick: notices a game's program
// running and ending, puts each game's own files back once per run (at its
// first look, or when it ends where it runs then) and when its program ends,
// hides the game-start box once War3 is in front or has ended, and withdraws
// the video offered to War3 once the game started for it has ended. A
// running game is looked up every 10 ticks: the War3 the client started (or
// a client killed meanwhile, as the swap's record names it) by its process
// group (it runs while any process of the group runs, whatever their
// names), any other by reading again the processes last seen running it.
// All games of a tick share one look at the processes: a tick in which no
// process started reads one number, the kernel's last process id; otherwise
// it reads only the processes started since. Every 10th tick, and when a
// running game's own processes no longer run it, the look lists the
// processes as well, reading the new ones and the program names of a few
// others in turn (see RunningPrograms). While recorded changes of the games'
// folders may wait (GameFilesWait), every 10th tick that finds no game
// running tries them again.
class GameWatch {
public:
    void Step();

    // "_<id>_" for every game whose files were put back at its first look;
    // it only grows, for as long as the main window lives.
    QString Restored;

private:
    void Look(qsizetype position);
    void LookAtProcesses(bool check);
    bool Runs(const GameInfo& game, bool check);

    enum class Looked { kNot, kNew, kFull };
    Looked looked_ = Looked::kNot;  // this tick's look at the processes
    int ticks_ = 0;  // every 10th tick (0) takes a full look
    RunningPrograms running_;
};

}  // namespace korvath
