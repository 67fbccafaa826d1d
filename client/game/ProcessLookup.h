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

// True while a process of that program name runs from `folder` (as the
// folder's device and inode tell it, whatever path leads there), or from a
// folder the client cannot tell (its command line names a relative path and
// its working folder cannot be read, as another account's): such a process
// may be running the files there. One of another folder does not count.
bool ProgramRunsFrom(const QString& exeName, const QString& folder);

// Points the lookup at another process folder; empty restores `/proc` (tests).
void SetProcessFolder(const QString& folder);

}  // namespace korvath
