/*
 * Measures CPU time per program name for a process and its descendants. ProcessTree takes a
 * snapshot of /proc through ReadStat and walks it down from the root; SecondsByName subtracts two
 * such snapshots. No state is kept between calls, so the caller holds both readings.
 */
#include "ProcessCpu.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <unistd.h>

namespace idlebench {
namespace {

struct StatLine {
    pid_t parent = 0;
    QString name;
    long long ticks = 0;
};

// /proc/<pid>/stat: "pid (name) state ppid ...", utime and stime the 14th and
// 15th fields. The name may hold spaces and ")", so the fields are counted
// from its last ")".
bool ReadStat(pid_t pid, StatLine* out) {
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray line = file.readAll();
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open) return false;
    // A space follows the last ")", so the fields begin two past it: "7 (a) b) S 1" gives the name
    // "a) b" and the fields "S", "1".
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // fields[0] is the state (field 3), so field N is fields[N - 3].
    if (fields.size() < 13) return false;
    out->name = QString::fromLocal8Bit(line.mid(open + 1, close - open - 1));
    out->parent = static_cast<pid_t>(fields[1].toLong());
    out->ticks = fields[11].toLongLong() + fields[12].toLongLong();
    return true;
}

}  // namespace

QList<ProcessTicks> ProcessTree(pid_t root) {
    QHash<pid_t, StatLine> all;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const pid_t pid = static_cast<pid_t>(entry.toLong(&number));
        StatLine stat;
        if (number && ReadStat(pid, &stat)) all.insert(pid, stat);
    }
    QList<ProcessTicks> tree;
    QList<pid_t> open{root};
    while (!open.isEmpty()) {
        const pid_t pid = open.takeFirst();
        const auto found = all.constFind(pid);
        // A root that is gone from the snapshot ends the walk at once with an empty list.
        if (found == all.constEnd()) continue;
        tree.append({pid, found->name, found->ticks});
        for (auto it = all.constBegin(); it != all.constEnd(); ++it)
            if (it->parent == pid) open.append(it.key());
    }
    return tree;
}

QMap<QString, double> SecondsByName(const QList<ProcessTicks>& before, const QList<ProcessTicks>& after) {
    const double tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    QMap<QString, double> seconds;
    for (const ProcessTicks& now : after) {
        long long start = 0;
        for (const ProcessTicks& then : before)
            if (then.pid == now.pid) start = then.ticks;
        // Processes of one name add up: at 100 ticks a second, one going from 50 to 250 and a new
        // one at 30 give 2.3 s.
        seconds[now.name] += static_cast<double>(now.ticks - start) / tick;
    }
    return seconds;
}

}  // namespace idlebench
