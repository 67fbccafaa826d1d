#pragma once

#include <QString>
#include <sys/types.h>

namespace platform {

// The calls by which the programs make, rename and remove names, for paths
// as the programs hold them: nothing is done in a folder that another
// account's symbolic link leads to, and a link at the name itself is never
// followed (platform::userdata::FileChanges). Each answers as the system
// call it stands for, with errno set when it fails (ELOOP for another
// account's link).

// A new regular file at `path` with `mode`, open to read and write, or -1;
// whatever has the name already is left as it is (EEXIST).
int MakeNewFile(const QString& path, mode_t mode);

// Removes the name `path`: a file, or a link itself.
bool RemoveFile(const QString& path);

// Gives `from` the name `to`, replacing what has it.
bool RenameFile(const QString& from, const QString& to);

// Makes the folder `path` and each missing one above it, each with the group
// access its folder gives (MakeSharedFolder); true when `path` is a folder
// then. A folder on the way that is another account's link is not entered.
bool MakeFolders(const QString& path);

}  // namespace platform
