#pragma once

#include <QString>

namespace korvath {

// The game watch of the 200 ms enter-room tick: notices a game's program
// running and ending, puts each game's own files back once per run and
// when its program ends, and hides the game-start box once War3 is in front
// or has ended. A running game's process is looked up every 10 ticks.
class GameWatch {
public:
    void Step();

    // "_<id>_" for every game whose files were put back at its first look;
    // it only grows, for as long as the main window lives.
    QString Restored;

private:
    void Look(int index);
};

}  // namespace korvath
