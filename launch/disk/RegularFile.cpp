#include "launch/disk/RegularFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<QByteArray> bytes;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= limit) {
        // Sized by what the file holds, not by the limit; it may grow while
        // it is read, up to the limit and one byte more.
        QByteArray read(static_cast<qsizetype>(info.st_size) + 1, '\0');
        qsizetype held = 0;
        for (;;) {
            if (held == read.size()) read.resize(static_cast<qsizetype>(std::min<qint64>(limit + 1, 2 * qint64{read.size()})));
            const ssize_t got = ::read(fd, read.data() + held, static_cast<size_t>(read.size() - held));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) {
                if (got == 0 && held <= limit) bytes = read.left(held);
                break;
            }
            held += got;
            // Grown past the limit since it was looked at.
            if (held > limit) break;
        }
    }
    ::close(fd);
    return bytes;
}

bool HoldsOtherThanFile(const QString& path) {
    struct stat info {};
    return lstat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

}  // namespace launcher
