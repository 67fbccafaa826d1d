#include "launch/disk/DiskCalls.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace launcher {

DiskCalls SystemDiskCalls() {
    DiskCalls calls;
    calls.open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); };
    calls.write = [](int fd, const void* data, size_t size) { return ::write(fd, data, size); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.rename = [](const char* from, const char* to) { return std::rename(from, to); };
    calls.unlink = [](const char* path) { return ::unlink(path); };
    return calls;
}

DiskCalls& Disk() {
    static DiskCalls calls = SystemDiskCalls();
    return calls;
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool WriteAll(int fd, const char* data, qint64 size, QString& reason) {
    while (size > 0) {
        const ssize_t written = Disk().write(fd, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR) continue;
        // A full disk takes part of a piece and says why only when asked
        // for the rest.
        if (written < 0) {
            reason = SystemReason(errno);
            return false;
        }
        if (written == 0) {
            reason = QStringLiteral("the system took none of %1 bytes").arg(size);
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

bool RemoveFile(const QString& path, QString* reason) {
    if (Disk().unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return true;
    if (reason) *reason = SystemReason(errno);
    return false;
}

}  // namespace launcher
