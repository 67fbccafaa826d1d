#include "platform/paths/FolderHold.h"

#include <QFile>
#include <QHash>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The folders this process holds (by device and inode), with the lock's
// descriptor and how often it is held.
struct Holding {
    int fd = -1;
    int count = 0;
};

QHash<QString, Holding>& Holdings() {
    static QHash<QString, Holding> holdings;
    return holdings;
}

FolderHold::LockedFolder& Locked() {
    static FolderHold::LockedFolder locked;
    return locked;
}

}  // namespace

void FolderHold::SetLockedFolder(LockedFolder locked) { Locked() = std::move(locked); }

FolderHold::FolderHold(const QString& folder, bool wait) {
    const QString lockedFolder = Locked() ? Locked()(folder) : folder;
    const int fd = open(QFile::encodeName(lockedFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0) return;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return;
    }
    key_ = QStringLiteral("%1:%2").arg(info.st_dev).arg(info.st_ino);
    const auto held = Holdings().find(key_);
    if (held != Holdings().end()) {
        close(fd);
        ++held->count;
        state_ = State::Held;
        return;
    }
    int locked = 0;
    do {
        locked = flock(fd, wait ? LOCK_EX : LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        state_ = errno == EWOULDBLOCK ? State::Busy : State::NoLocks;
        close(fd);
        return;
    }
    Holdings().insert(key_, {fd, 1});
    state_ = State::Held;
}

FolderHold::~FolderHold() {
    if (state_ != State::Held) return;
    const auto held = Holdings().find(key_);
    if (held == Holdings().end() || --held->count > 0) return;
    close(held->fd);
    Holdings().erase(held);
}

}  // namespace platform
