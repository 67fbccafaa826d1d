#pragma once

#include <QString>
#include <functional>

namespace platform {

// The path a file step of the program hands the system: `path` itself. A
// disk that ignores letter case (exFAT, FAT) opens "war3.exe" for the file it
// stores as "War3.exe"; a test plays such a disk on any other by installing
// a lookup that maps each path to the one that disk would open. The steps
// that go through it: name look-ups (ResolvePath), renames that never
// replace, and the War3 folder's swap and restore.
QString DiskPath(const QString& path);

// The same for a step that makes `path` a new name: an exclusive create, or
// the new name of a rename or a link. The kernel asks the disk itself about
// such a name, where a plain look-up may be answered from what it remembers
// of an earlier one (a FUSE disk keeps a name it looked up for about a
// second, even after the file has been renamed).
QString NewNamePath(const QString& path);

using DiskLookup = std::function<QString(const QString& path)>;
// `lookup` answers from now on, and `newName` for the steps that make a name
// (`lookup` when empty); an empty `lookup` gives every path back as it is.
void SetDiskLookup(DiskLookup lookup, DiskLookup newName = nullptr);

}  // namespace platform
