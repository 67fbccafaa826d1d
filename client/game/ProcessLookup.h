#pragma once

#include <QString>
#include <QStringList>

namespace korvath {

// The program name of every running process, read from the process folder
// (`/proc` unless a test points it elsewhere): the last part of the first
// command-line argument (after its last "/" or "\"), or the kernel's short
// name when the command line is empty. Zombies are left out: they no longer run.
QStringList RunningProgramNames();

// True while a process of that program name runs. Names compare without
// regard to letter case, as the file names of the game table do.
bool LoadObjectByName(const QString& exeName);

// Points the lookup at another process folder; empty restores `/proc` (tests).
void SetProcessFolder(const QString& folder);

}  // namespace korvath
