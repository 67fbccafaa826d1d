#include "launch/disk/DiskCalls.h"

#include "platform/paths/GroupAccess.h"
#include "platform/paths/SystemWords.h"
#include "platform/userdata/FileChanges.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace launcher {

DiskCalls SystemDiskCalls() {
    DiskCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.read = [](int fd, void* data, size_t size) { return ::read(fd, data, size); };
    calls.write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.rename = [](const char* from, const char* to) { return std::rename(from, to); };
    calls.unlink = [](const char* path) { return ::unlink(path); };
    calls.lstat = [](const char* path, struct stat* info) { return ::lstat(path, info); };
    calls.fchmod = [](int fd, mode_t mode) { return ::fchmod(fd, mode); };
    calls.fchown = [](int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); };
    calls.mkdir = [](const char* path, mode_t mode) { return ::mkdir(path, mode); };
    calls.statvfs = [](const char* path, struct statvfs* info) { return ::statvfs(path, info); };
    calls.listFolder = [](const char* path, QList<QByteArray>* names) {
        DIR* dir = ::opendir(path);
        if (!dir) return -1;
        int result = 0;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0) result = -1;
                break;
            }
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..") names->append(name);
        }
        const int error = errno;
        ::closedir(dir);
        errno = error;
        return result;
    };
    return calls;
}

DiskCalls& Disk() {
    static DiskCalls calls = SystemDiskCalls();
    return calls;
}

QString SystemReason(int error) { return platform::SystemWords(error); }

bool WriteAll(int fd, const char* data, qint64 size, QString& reason, QString* words) {
    while (size > 0) {
        const ssize_t written = Disk().write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR) continue;
        // A full disk takes part of a piece and says why only when asked
        // for the rest.
        if (written < 0) {
            reason = SystemReason(errno);
            if (words) *words = reason;
            return false;
        }
        if (written == 0) {
            reason = QStringLiteral("the system took none of %1 bytes").arg(size);
            if (words) *words = QStringLiteral("磁盘不接受写入");
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

namespace {

bool InOwnFolder(const QByteArray& path) { return platform::userdata::FolderFollowsOwnLinks(path.toStdString()); }

}  // namespace

bool RemoveFile(const QString& path, QString* reason) { return RemoveFile(QFile::encodeName(path), reason); }

bool RemoveFile(const QByteArray& path, QString* reason) {
    if (InOwnFolder(path) && (Disk().unlink(path.constData()) == 0 || errno == ENOENT)) return true;
    if (reason) *reason = SystemReason(errno);
    return false;
}

bool RenameFile(const QString& from, const QString& to, QString* reason) {
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (InOwnFolder(source) && InOwnFolder(target) && Disk().rename(source.constData(), target.constData()) == 0) return true;
    if (reason) *reason = SystemReason(errno);
    return false;
}

int CreateNewFile(const QString& path, Access access) {
    const QByteArray name = QFile::encodeName(path);
    if (!InOwnFolder(name)) return -1;
    // Made without the write it must not give, whatever the umask, so that
    // no other account opens it for writing before its access is given.
    const mode_t mode = access == Access::Shared ? 0664 : 0644;
    const int fd = Disk().open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return -1;
    const QString folder = QFileInfo(path).absolutePath();
    if (access == Access::Shared) {
        platform::GiveFolderGroupAccess(fd, folder);
    } else {
        platform::GiveFolderReadAccess(fd, folder);
    }
    return fd;
}

bool NameTaken(const QString& path) {
    struct stat info {};
    return Disk().lstat(QFile::encodeName(path).constData(), &info) == 0 || errno != ENOENT;
}

bool MakeFolder(const QString& path, QString* reason) {
    const QByteArray name = QFile::encodeName(path);
    if (InOwnFolder(name) && Disk().mkdir(name.constData(), 0775) == 0) {
        platform::GiveFolderGroupAccess(path);
        return true;
    }
    if (reason) *reason = SystemReason(errno);
    return false;
}

}  // namespace launcher
