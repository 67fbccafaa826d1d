#include "client/game/RunningPrograms.h"

#include "client/game/ProcessFiles.h"

#include <QFile>
#include <cstring>
#include <dirent.h>

namespace korvath {
namespace {

QString PidFolder(const QString& root, int32_t pid) { return root + QLatin1Char('/') + QString::number(pid); }

}  // namespace

void RunningPrograms::Name(int32_t pid, Process& process, const QString& name) {
    if (!process.name.isEmpty()) byName_.remove(process.name.toCaseFolded(), pid);
    process.name = name;
    if (!name.isEmpty()) byName_.insert(name.toCaseFolded(), pid);
}

void RunningPrograms::Look(bool full) {
    const QString root = ProcessRoot();
    // Read before the listing, so that a process starting during it moves
    // the id past this stamp and the next look lists again.
    const QByteArray stamp = LastProcessId();
    if (!full && !stamp.isEmpty() && stamp == stamp_) return;
    stamp_ = stamp;
    const uint32_t look = ++looks_;
    if (DIR* dir = opendir(QFile::encodeName(root).constData())) {
        while (const dirent* entry = readdir(dir)) {
            if ((entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) || !IsPidName(entry->d_name)) continue;
            bool ok = false;
            const int32_t pid = QByteArray::fromRawData(entry->d_name, static_cast<qsizetype>(strlen(entry->d_name)))
                                    .toInt(&ok);
            if (!ok) continue;
            Process& process = processes_[pid];
            const bool known = process.look != 0 && process.inode == entry->d_ino;
            process.look = look;
            if (known && (!full || process.kernel)) continue;
            const QString folder = PidFolder(root, pid);
            process.inode = entry->d_ino;
            if (!known) process.kernel = IsKernelThread(folder);
            const QString name = ProgramName(folder);
            if (!known || name != process.name) Name(pid, process, name);
        }
        closedir(dir);
    }
    for (auto it = processes_.begin(); it != processes_.end();) {
        if (it->look == look) {
            ++it;
            continue;
        }
        if (!it->name.isEmpty()) byName_.remove(it->name.toCaseFolded(), it.key());
        it = processes_.erase(it);
    }
}

bool RunningPrograms::Contains(const QString& exeName) const {
    if (exeName.isEmpty()) return false;
    const QString root = ProcessRoot();
    const QString key = exeName.toCaseFolded();
    for (auto it = byName_.constFind(key); it != byName_.cend() && it.key() == key; ++it) {
        if (IsLiving(PidFolder(root, it.value()))) return true;
    }
    return false;
}

bool RunningPrograms::StillRuns(const QString& exeName) {
    if (exeName.isEmpty()) return false;
    const QString root = ProcessRoot();
    const QString key = exeName.toCaseFolded();
    for (const int32_t pid : byName_.values(key)) {
        const QString folder = PidFolder(root, pid);
        const QString name = ProgramName(folder);
        if (name.toCaseFolded() != key) {
            Name(pid, processes_[pid], name);
            continue;
        }
        if (IsLiving(folder)) return true;
    }
    return false;
}

}  // namespace korvath
