#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <sys/types.h>

namespace idlebench {

// One process's CPU time so far, user and system, in clock ticks.
struct ProcessTicks {
    pid_t pid = 0;
    QString name;  // the kernel's short name of the program
    long long ticks = 0;
};

// A process and every live descendant of it, read from /proc; a process that
// ended between the listing and the reading is left out.
QList<ProcessTicks> ProcessTree(pid_t root);

// The CPU time each name spent between two readings of the same tree, in
// seconds. A process that appeared in between counts from zero; one that
// ended counts nothing of its own last stretch.
QMap<QString, double> SecondsByName(const QList<ProcessTicks>& before, const QList<ProcessTicks>& after);

}  // namespace idlebench
