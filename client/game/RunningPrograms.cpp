#include "client/game/RunningPrograms.h"

#include "platform/process/ProcessList.h"

#include <algorithm>

namespace korvath {

namespace {

template <typename Key>
void Unfile(QHash<Key, QSet<int32_t>>& index, const Key& key, int32_t pid) {
    const auto found = index.find(key);
    if (found == index.end()) return;
    found->remove(pid);
    if (found->isEmpty()) index.erase(found);
}

}  // namespace

void RunningPrograms::Name(int32_t pid, Process& process, const QString& name) {
    const QString key = name.toCaseFolded();
    if (key == process.name) return;
    if (!process.name.isEmpty()) Unfile(byName_, process.name, pid);
    process.name = key;
    if (!key.isEmpty()) byName_[key].insert(pid);
}

void RunningPrograms::Group(int32_t pid, Process& process, int32_t group) {
    if (group == process.group) return;
    if (process.group > 0) Unfile(byGroup_, process.group, pid);
    process.group = group;
    if (group > 0) byGroup_[group].insert(pid);
}

void RunningPrograms::Forget(int32_t pid) {
    const auto found = processes_.find(pid);
    if (found == processes_.end()) return;
    Name(pid, *found, QString());
    Group(pid, *found, 0);
    processes_.erase(found);
}

bool RunningPrograms::Wanted(const QByteArray& shortName) const {
    if (shortName.isEmpty()) return false;
    const QString name = QString::fromLocal8Bit(shortName);
    for (const QString& cut : wantedShort_) {
        if (name.compare(cut, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool RunningPrograms::ReadWhole(int32_t pid, Process& process) {
    process.named = listings_;
    platform::ProcessEntry entry;
    if (platform::ReadProcess(pid, entry)) {
        process.shortName = entry.shortName;
        process.kernel = entry.kernel;
        process.startTime = entry.startTime;
        Name(pid, process, entry.name);
        Group(pid, process, entry.group);
        return true;
    }
    // Gone, or outside the look-ups' scope, which leaves it nameless.
    Name(pid, process, QString());
    platform::ProcessStatus status;
    if (!platform::ReadStatus(pid, status)) return false;
    process.shortName = status.shortName;
    process.kernel = status.kernel;
    process.startTime = status.startTime;
    Group(pid, process, status.group);
    return true;
}

bool RunningPrograms::ReadProgram(int32_t pid, Process& process) {
    platform::ProcessEntry entry;
    entry.pid = pid;
    entry.kernel = process.kernel;
    entry.group = process.group;
    entry.shortName = process.shortName;
    entry.startTime = process.startTime;
    if (!platform::ReadProgram(entry)) return ReadWhole(pid, process);
    process.named = listings_;
    Name(pid, process, entry.name);
    return true;
}

bool RunningPrograms::Identify(int32_t pid, Process& process) {
    if (Wanted(process.shortName)) return ReadWhole(pid, process);
    Name(pid, process, QString());
    return true;
}

void RunningPrograms::Read(int32_t pid, Process& process, bool whole) {
    process.look = listings_;
    process.named = 0;
    process.wraps = wraps_;
    if (whole) {
        if (!ReadWhole(pid, process)) Forget(pid);
        return;
    }
    platform::ProcessStatus status;
    if (!platform::ReadStatus(pid, status)) {
        Forget(pid);
        return;
    }
    process.shortName = status.shortName;
    process.kernel = status.kernel;
    process.startTime = status.startTime;
    Group(pid, process, status.group);
    if (!Identify(pid, process)) Forget(pid);
}

void RunningPrograms::Want(const QString& exeName) {
    const QString key = exeName.toCaseFolded();
    if (wanted_.contains(key)) return;
    wanted_.insert(key);
    wantedShort_ << platform::ShortNameOf(key);
    QList<int32_t> gone;
    for (auto it = processes_.begin(); it != processes_.end(); ++it) {
        if (it->name.isEmpty() && platform::ShortNameCanBe(it->shortName, key) && !ReadWhole(it.key(), *it)) gone << it.key();
    }
    for (const int32_t pid : gone) Forget(pid);
}

void RunningPrograms::Take(const std::vector<platform::ProcessFolderEntry>& folders, bool whole) {
    for (const platform::ProcessFolderEntry& folder : folders) {
        Process& process = processes_[folder.pid];
        // One read by its id alone is the process the folder shows there
        // as long as the kernel has not handed that id out again, which it
        // does only once its ids have wrapped.
        if (process.look != 0 && (process.inode == folder.inode || (process.inode == 0 && process.wraps == wraps_))) {
            process.inode = folder.inode;
            process.look = listings_;
            continue;
        }
        process.inode = folder.inode;
        Read(folder.pid, process, whole);
    }
}

void RunningPrograms::ReadNames(std::vector<platform::ProcessFolderEntry>& folders) {
    const uint32_t listing = listings_;
    QList<int32_t> gone;
    const auto read = [&](int32_t pid) {
        const auto found = processes_.find(pid);
        if (found == processes_.end() || found->kernel || found->named == listing) return false;
        if (!ReadWhole(pid, *found)) gone << pid;
        return true;
    };
    // The status of these was read at an earlier look: their command lines
    // tell the program they run now.
    for (const platform::ProcessFolderEntry& folder : folders) {
        const auto found = processes_.find(folder.pid);
        if (found != processes_.end() && found->named == 0 && !found->kernel && !ReadProgram(folder.pid, *found)) gone << folder.pid;
    }
    // In turn, in rising ids from the one after the last read.
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    const auto next = std::upper_bound(folders.begin(), folders.end(), readInTurn_,
                                       [](int32_t pid, const auto& folder) { return pid < folder.pid; });
    const size_t first = static_cast<size_t>(next - folders.begin());
    int again = 0;
    for (size_t i = 0; i < folders.size() && again < kRereadPerLook; ++i) {
        const int32_t pid = folders[(first + i) % folders.size()].pid;
        if (!read(pid)) continue;
        ++again;
        readInTurn_ = pid;
    }
    for (const int32_t pid : gone) Forget(pid);
}

void RunningPrograms::List(bool full) {
    const uint32_t listing = ++listings_;
    std::vector<platform::ProcessFolderEntry> folders = platform::ListProcessFolders();
    Take(folders, full);
    QList<int32_t> gone;
    for (auto it = processes_.begin(); it != processes_.end(); ++it) {
        if (it->look != listing) gone << it.key();
    }
    for (const int32_t pid : gone) Forget(pid);
    if (full) ReadNames(folders);
}

void RunningPrograms::Look(bool full) {
    // Read before the processes, so that one starting meanwhile moves the id
    // past it and is read at the next look.
    const int32_t last = platform::LastProcessId();
    if (last < lastId_) ++wraps_;
    const bool onward = !full && lastId_ > 0 && last >= lastId_;
    std::vector<platform::ProcessFolderEntry> started;
    if (onward && last - lastId_ <= kReadLimit) {
        for (int32_t pid = lastId_ + 1; pid <= last; ++pid) {
            Process& process = processes_[pid];
            process.inode = 0;
            Read(pid, process);
        }
    } else if (onward && platform::ListProcessFoldersAfter(lastId_, started)) {
        Take(started);
    } else {
        List(full);
    }
    lastId_ = last;
}

bool RunningPrograms::Contains(const QString& exeName) {
    if (exeName.isEmpty()) return false;
    Want(exeName);
    for (const int32_t pid : byName_.value(exeName.toCaseFolded())) {
        if (platform::ProcessLives(pid)) return true;
    }
    return false;
}

bool RunningPrograms::StillRuns(const QString& exeName) {
    if (exeName.isEmpty()) return false;
    Want(exeName);
    const QString key = exeName.toCaseFolded();
    // A copy: a process found under another name leaves the set.
    const QSet<int32_t> pids = byName_.value(key);
    for (const int32_t pid : pids) {
        platform::ProcessEntry entry;
        if (!platform::ReadProcess(pid, entry)) continue;
        if (entry.name.toCaseFolded() != key) {
            Name(pid, processes_[pid], entry.name);
            continue;
        }
        if (!entry.zombie) return true;
    }
    return false;
}

bool RunningPrograms::GroupRuns(int32_t group, uint64_t leaderStart) {
    if (group <= 0) return false;
    // A group's id is its leader's: a process under that id that started
    // at another moment took the id once the group had ended.
    platform::ProcessStatus leader;
    if (leaderStart != 0 && platform::ReadStatus(group, leader) && leader.startTime != leaderStart) return false;
    const QSet<int32_t> pids = byGroup_.value(group);
    for (const int32_t pid : pids) {
        platform::ProcessStatus status;
        if (!platform::ReadStatus(pid, status)) continue;
        if (status.group != group) {
            Group(pid, processes_[pid], status.group);
            continue;
        }
        if (!status.zombie && status.startTime >= leaderStart) return true;
    }
    return false;
}

}  // namespace korvath
