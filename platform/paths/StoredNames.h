#pragma once

#include <QString>

namespace platform {

// Names as a folder's listing holds them. The listing comes from the disk
// itself; a look-up of a path may be answered from what the kernel remembers
// of an earlier one: a FUSE disk that ignores letter case (exfat-fuse) keeps a
// name it looked up for about a second, and answers "War3.exe" as there after
// the file it found, stored as "war3.exe", has been renamed away. What the
// program is about to change is looked at through these.

// The entry of the folder that the last component of `path` names: that name
// where the folder lists it so, else the first entry, in the order of their
// code units, that differs from it only in letter case; empty when there is
// none. The folder part is taken as ResolvePath finds it.
QString StoredPath(const QString& path);

// True when a new file cannot take the name `path`: its folder lists that
// name, or lists a name that differs from it only in letter case while a
// look-up of `path` finds a file (a disk that ignores case).
bool NameTaken(const QString& path);

}  // namespace platform
