#pragma once

// Makes one kind of the updater's disk calls fail, as a disk would (full,
// read-only, an immutable file), on the files whose path ends as given. A
// write fails as on a full disk: the first takes part of its bytes, and only
// the next says why. No sync reaches the disk while it lives.

#include "launch/disk/DiskCalls.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cerrno>
#include <memory>

namespace launcher::test {

class DiskFault {
public:
    enum class Call { Open, Write, Sync, Rename, Unlink };

    // Fails every `call` on a path ending in `pathEnd` (for a rename, the
    // name it gives) with `error`, while the object lives.
    DiskFault(Call call, const QString& pathEnd, int error) : state_(std::make_shared<State>()) {
        state_->call = call;
        state_->pathEnd = pathEnd.toUtf8();
        state_->error = error;
        const DiskCalls system = SystemDiskCalls();
        const std::shared_ptr<State> state = state_;
        DiskCalls& calls = Disk();
        calls.open = [state, system](const char* path, int flags, mode_t mode) {
            if (state->Fails(Call::Open, path)) return -1;
            const int fd = system.open(path, flags, mode);
            if (fd >= 0) state->opened[fd] = path;
            return fd;
        };
        calls.write = [state, system](int fd, const void* data, size_t size) -> ssize_t {
            if (state->Matches(Call::Write, state->opened.value(fd)) && !state->filled && size > 1) {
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
    }
    ~DiskFault() { Disk() = SystemDiskCalls(); }

    DiskFault(const DiskFault&) = delete;
    DiskFault& operator=(const DiskFault&) = delete;

    // How many calls it failed.
    int failed() const { return state_->failed; }

private:
    struct State {
        Call call;
        QByteArray pathEnd;
        int error = 0;
        int failed = 0;
        QHash<int, QByteArray> opened;  // what each descriptor was opened on

        bool filled = false;  // a write took part of its bytes

        bool Matches(Call made, const QByteArray& path) const { return made == call && path.endsWith(pathEnd); }
        bool Fails(Call made, const QByteArray& path) {
            if (!Matches(made, path)) return false;
            ++failed;
            errno = error;
            return true;
        }
    };

    std::shared_ptr<State> state_;
};

}  // namespace launcher::test
