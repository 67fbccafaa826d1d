#pragma once

#include <QString>
#include <QStringList>

namespace korvath {

// The game watch of the 200 ms enter-room tick: notices a game's program
// running and ending, puts each game's own files back once per run and
// when its program ends, and hides the game-start box once War3 is in front
// or has ended. A running game's process is looked up every 10 ticks; all
// games of a tick share one listing of the processes.
class GameWatch {
public:
    void Step();

    // "_<id>_" for every game whose files were put back at its first look;
    // it only grows, for as long as the main window lives.
    QString Restored;

private:
    void Look(int index);
    bool Runs(const QString& exeName);

    bool listed_ = false;
    QStringList running_;  // the program names of this tick's one listing
};

}  // namespace korvath
