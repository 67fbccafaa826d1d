#pragma once

#include <QString>

namespace launcher {

// File routines of the updater. Paths may be written with "\" or "/" and
// name existing entries in any letter case.

// Creates every missing folder of `path`, one level at a time, letting window
// events run after each; then, when `fileName` is not empty and no such file
// is there, creates it empty. An existing file is never touched. What it
// makes keeps the group access of the folder it is made in
// (platform::GroupAccess).
void MakePathFolders(const QString& path, const QString& fileName);

// True when the folder `path` holds a plain file (not a folder, not hidden)
// named `name`, ignoring letter case; in a folder this account cannot list,
// the name as it is spelled.
bool PathExists(const QString& path, const QString& name);

// The file `name` of folder `path` as it is on disk (its letter case), or
// `path/name` when there is none.
QString FileIn(const QString& path, const QString& name);

}  // namespace launcher
