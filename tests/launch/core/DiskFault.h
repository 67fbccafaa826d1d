#pragma once

// Makes kinds of the updater's disk calls fail, as a disk would (full,
// read-only, an immutable file, a folder it may not read, a sector it cannot
// read), on the files whose path ends as given. A write fails as on a full
// disk: the first takes part of its bytes, and only the next says why. A
// ReadOnlyDisk rule fails nothing: its path is where a disk that takes no
// writes is mounted, and every path below it is on that disk. No sync
// reaches the disk while it lives.

#include "launch/disk/DiskCalls.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <cerrno>
#include <memory>

namespace launcher::test {

class DiskFault {
public:
    enum class Call { Open, Read, Write, Sync, Rename, Unlink, Chmod, List, ReadOnlyDisk };
    struct Rule {
        Call call;
        QString pathEnd;
        int error;
    };

    // Fails every `call` on a path ending in `pathEnd` (for a rename, the
    // name it gives; for a change of mode, the file's) with `error`, while
    // the object lives.
    DiskFault(Call call, const QString& pathEnd, int error) : DiskFault({Rule{call, pathEnd, error}}) {}
    // Fails the calls of every rule.
    explicit DiskFault(const QList<Rule>& rules) : state_(std::make_shared<State>()) {
        for (const Rule& rule : rules) state_->rules.append({rule.call, rule.pathEnd.toUtf8(), rule.error});
        const DiskCalls system = SystemDiskCalls();
        const std::shared_ptr<State> state = state_;
        DiskCalls& calls = Disk();
        calls.open = [state, system](const char* path, int flags, mode_t mode) {
            if (state->Fails(Call::Open, path)) return -1;
            const int fd = system.open(path, flags, mode);
            if (fd >= 0) state->opened[fd] = path;
            return fd;
        };
        calls.read = [state, system](int fd, void* data, size_t size) -> ssize_t {
            if (state->Fails(Call::Read, state->opened.value(fd))) return -1;
            return system.read(fd, data, size);
        };
        calls.statvfs = [state, system](const char* path, struct statvfs* info) {
            const int answered = system.statvfs(path, info);
            if (answered == 0 && state->OnReadOnlyDisk(path)) info->f_flag |= ST_RDONLY;
            return answered;
        };
        calls.write = [state, system](int fd, const void* data, size_t size) -> ssize_t {
            if (state->Matching(Call::Write, state->opened.value(fd)) && !state->filled && size > 1) {
                state->filled = true;
                return system.write(fd, data, size / 2);
            }
            if (state->Fails(Call::Write, state->opened.value(fd))) return -1;
            return system.write(fd, data, size);
        };
        // The others put nothing on disk: what the tests read is written
        // already, and a sync would only wait for the disk.
        calls.fsync = [state](int fd) { return state->Fails(Call::Sync, state->opened.value(fd)) ? -1 : 0; };
        calls.rename = [state, system](const char* from, const char* to) {
            if (state->Fails(Call::Rename, to)) return -1;
            return system.rename(from, to);
        };
        calls.unlink = [state, system](const char* path) {
            if (state->Fails(Call::Unlink, path)) return -1;
            return system.unlink(path);
        };
        calls.fchmod = [state, system](int fd, mode_t mode) {
            if (state->Fails(Call::Chmod, state->opened.value(fd))) return -1;
            return system.fchmod(fd, mode);
        };
        calls.listFolder = [state, system](const char* path, QList<QByteArray>* names) {
            if (state->Fails(Call::List, path)) return -1;
            return system.listFolder(path, names);
        };
    }
    ~DiskFault() { Disk() = SystemDiskCalls(); }

    DiskFault(const DiskFault&) = delete;
    DiskFault& operator=(const DiskFault&) = delete;

    // How many calls it failed.
    int failed() const { return state_->failed; }

private:
    struct Matched {
        Call call;
        QByteArray pathEnd;
        int error = 0;
    };
    struct State {
        QList<Matched> rules;
        int failed = 0;
        QHash<int, QByteArray> opened;  // what each descriptor was opened on

        bool filled = false;  // a write took part of its bytes

        // The rule that fails this call, if any.
        const Matched* Matching(Call made, const QByteArray& path) const {
            for (const Matched& rule : rules) {
                if (rule.call == made && path.endsWith(rule.pathEnd)) return &rule;
            }
            return nullptr;
        }
        bool OnReadOnlyDisk(const QByteArray& path) const {
            for (const Matched& rule : rules) {
                if (rule.call == Call::ReadOnlyDisk && (path == rule.pathEnd || path.startsWith(rule.pathEnd + '/'))) {
                    return true;
                }
            }
            return false;
        }
        bool Fails(Call made, const QByteArray& path) {
            const Matched* rule = Matching(made, path);
            if (!rule) return false;
            ++failed;
            errno = rule->error;
            return true;
        }
    };

    std::shared_ptr<State> state_;
};

}  // namespace launcher::test
