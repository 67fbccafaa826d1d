#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace korvath {

// The mount points of local disks in a mount table of the /proc/self/mounts
// form, in table order, each ending in "/". Lines that are not
// "device mount-point type ..." and other file-system types are skipped;
// the table's octal escapes (\040 for a blank) are decoded.
QStringList LocalDiskRoots(const QString& mountTable);

// The text of /proc/self/mounts; "" when it cannot be read.
QString ReadProcessMountTable();

// Where the drive search reads its mount table: the process's own, unless a
// test or a stand-in run installs another source (an empty one restores it).
void SetMountTableSource(std::function<QString()> source);
QString ReadMountTable();

}  // namespace korvath
