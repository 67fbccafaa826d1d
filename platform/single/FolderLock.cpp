#include "platform/single/FolderLock.h"

#include "platform/paths/FileChanges.h"
#include "platform/paths/GroupAccess.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// Readable by every user, so that another user's program can lock it too; a
// lock needs no more than reading.
constexpr mode_t kMode = 0644;

QString Errno() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

FolderLock::FolderLock(const QString& path) : path_(path) {
    fd_ = Open();
    if (fd_ < 0) return;
    int locked = 0;
    do {
        locked = flock(fd_, LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        state_ = State::Acquired;
        return;
    }
    state_ = errno == EWOULDBLOCK ? State::Held : State::Unavailable;
    if (state_ == State::Unavailable) error_ = Errno();
    close(fd_);
    fd_ = -1;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) close(fd_);
}

int FolderLock::Open() {
    const QByteArray name = QFile::encodeName(path_);
    // The file may come and go between the two opens; a few turns settle it.
    // Nothing in the lock's place holds the program up: a symbolic link is
    // not followed, and a pipe opens without waiting for a writer.
    for (int attempt = 0; attempt < 3; ++attempt) {
        int fd = open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) return RegularOnly(fd);
        if (errno != ENOENT) {
            error_ = Errno();
            return -1;
        }
        fd = MakeNewFile(path_, kMode);
        if (fd >= 0) {
            // The user's umask may have taken the other users' reading away;
            // a folder shared with a group keeps its group's access.
            fchmod(fd, kMode);
            GiveFolderGroupAccess(fd, QFileInfo(path_).absolutePath());
            return fd;
        }
        if (errno != EEXIST) {
            error_ = Errno();
            return -1;
        }
    }
    error_ = QStringLiteral("the file kept appearing and vanishing");
    return -1;
}

int FolderLock::RegularOnly(int fd) {
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return fd;
    // A folder, a pipe or a device is not a lock of ours: it stays as it is.
    error_ = QStringLiteral("not a regular file");
    close(fd);
    return -1;
}

}  // namespace platform
