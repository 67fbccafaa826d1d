#include "client/game/RunningPrograms.h"

#include "platform/process/ProcessList.h"

namespace korvath {

void RunningPrograms::Name(int32_t pid, Process& process, const QString& name) {
    if (!process.name.isEmpty()) byName_.remove(process.name.toCaseFolded(), pid);
    process.name = name;
    if (!name.isEmpty()) byName_.insert(name.toCaseFolded(), pid);
}

void RunningPrograms::Forget(int32_t pid) {
    const auto found = processes_.constFind(pid);
    if (found == processes_.cend()) return;
    if (!found->name.isEmpty()) byName_.remove(found->name.toCaseFolded(), pid);
    processes_.erase(found);
}

bool RunningPrograms::Wanted(const QByteArray& shortName) const {
    for (const QString& name : wanted_) {
        if (platform::ShortNameCanBe(shortName, name)) return true;
    }
    return false;
}

bool RunningPrograms::Identify(int32_t pid, Process& process, const QByteArray& shortName) {
    process.shortName = shortName;
    if (!Wanted(shortName)) {
        Name(pid, process, QString());
        return true;
    }
    platform::ProcessEntry entry;
    if (!platform::ReadProcess(pid, entry)) return false;
    process.settled = process.settled || entry.kernel;
    Name(pid, process, entry.name);
    return true;
}

// A process first seen now: whatever had its pid before has ended.
void RunningPrograms::Read(int32_t pid, Process& process) {
    QByteArray shortName;
    process.born = fullLooks_;
    process.settled = false;
    process.look = listings_;
    if (!platform::ReadShortName(pid, shortName) || !Identify(pid, process, shortName)) {
        Forget(pid);
        return;
    }
    if (!process.settled) young_.insert(pid);
}

void RunningPrograms::Want(const QString& exeName) {
    const QString key = exeName.toCaseFolded();
    if (wanted_.contains(key)) return;
    wanted_.insert(key);
    QList<int32_t> gone;
    for (auto it = processes_.begin(); it != processes_.end(); ++it) {
        if (it->name.isEmpty() && platform::ShortNameCanBe(it->shortName, key) && !Identify(it.key(), *it, it->shortName))
            gone << it.key();
    }
    for (const int32_t pid : gone) Forget(pid);
}

void RunningPrograms::Take(const std::vector<platform::ProcessFolderEntry>& folders) {
    for (const platform::ProcessFolderEntry& folder : folders) {
        Process& process = processes_[folder.pid];
        if (process.look != 0 && process.inode == folder.inode) {
            process.look = listings_;
            continue;
        }
        process.inode = folder.inode;
        Read(folder.pid, process);
    }
}

void RunningPrograms::List(bool full) {
    const uint32_t listing = ++listings_;
    if (full) ++fullLooks_;
    Take(platform::ListProcessFolders());
    for (auto it = processes_.begin(); it != processes_.end();) {
        if (it->look == listing) {
            ++it;
            continue;
        }
        if (!it->name.isEmpty()) byName_.remove(it->name.toCaseFolded(), it.key());
        it = processes_.erase(it);
    }
    if (!full) return;
    for (auto it = young_.begin(); it != young_.end();) {
        const int32_t pid = *it;
        const auto found = processes_.find(pid);
        const uint32_t age = found == processes_.end() ? 0 : fullLooks_ - found->born;
        if (found == processes_.end() || found->settled || age > kYoungLooks) {
            if (found != processes_.end()) found->settled = true;
            it = young_.erase(it);
            continue;
        }
        ++it;
        // Read at this listing already.
        if (age == 0) continue;
        QByteArray shortName;
        if (platform::ReadShortName(pid, shortName)) Identify(pid, *found, shortName);
    }
}


void RunningPrograms::Look(bool full) {
    // Read before the processes, so that one starting meanwhile moves the id
    // past it and is read at the next look.
    const int32_t last = platform::LastProcessId();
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
    const QString key = exeName.toCaseFolded();
    for (auto it = byName_.constFind(key); it != byName_.cend() && it.key() == key; ++it) {
        if (platform::ProcessLives(it.value())) return true;
    }
    return false;
}

bool RunningPrograms::StillRuns(const QString& exeName) {
    if (exeName.isEmpty()) return false;
    Want(exeName);
    const QString key = exeName.toCaseFolded();
    for (const int32_t pid : byName_.values(key)) {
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

}  // namespace korvath
