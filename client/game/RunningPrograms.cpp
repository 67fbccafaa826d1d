#include "client/game/RunningPrograms.h"

#include "client/game/ProcessFiles.h"

#include <QFile>
#include <dirent.h>

namespace korvath {

void RunningPrograms::Look(bool full) {
    const QString root = ProcessRoot();
    QHash<QString, Process> now;
    now.reserve(processes_.size());
    if (DIR* dir = opendir(QFile::encodeName(root).constData())) {
        while (const dirent* entry = readdir(dir)) {
            if ((entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) || !IsPidName(entry->d_name)) continue;
            const QString pid = QString::fromLatin1(entry->d_name);
            const auto known = processes_.constFind(pid);
            if (!full && known != processes_.constEnd() && known->inode == entry->d_ino) {
                now.insert(pid, *known);
                continue;
            }
            now.insert(pid, Process{entry->d_ino, ProgramName(root + QLatin1Char('/') + pid)});
        }
        closedir(dir);
    }
    processes_ = std::move(now);
    byName_.clear();
    for (auto it = processes_.cbegin(); it != processes_.cend(); ++it) {
        if (!it->name.isEmpty()) byName_.insert(it->name.toCaseFolded(), it.key());
    }
}

bool RunningPrograms::Contains(const QString& exeName) const {
    if (exeName.isEmpty()) return false;
    const QString root = ProcessRoot();
    const QList<QString> pids = byName_.values(exeName.toCaseFolded());
    for (const QString& pid : pids) {
        if (IsLiving(root + QLatin1Char('/') + pid)) return true;
    }
    return false;
}

}  // namespace korvath
