#include "platform/paths/RegularFile.h"

#include "platform/userdata/LinkRule.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString Errno() { return QString::fromLocal8Bit(std::strerror(errno)); }

}  // namespace

OwnFile ReadOwnFile(const QString& path, qint64 limit) {
    std::string why;
    const int fd = userdata::OpenOwnFile(QFile::encodeName(path).toStdString(), O_RDONLY, 0, &why);
    if (fd < 0) {
        const int error = errno;
        if (why.empty()) return {std::nullopt, {}, error};
        return {std::nullopt, QString::fromLocal8Bit(why.c_str()), error};
    }
    OwnFile file;
    const auto tooLarge = [&file, limit] {
        file.error = QStringLiteral("it holds more than %1 bytes").arg(limit);
        file.errorNumber = EFBIG;
    };
    struct stat info {};
    const bool looked = fstat(fd, &info) == 0;
    if (looked) {
        file.device = info.st_dev;
        file.inode = info.st_ino;
    }
    if (!looked) {
        file.errorNumber = errno;
        file.error = Errno();
    } else if (info.st_size > limit) {
        tooLarge();
    } else {
        // Sized by what the file holds, not by the limit; it may grow while
        // it is read, up to the limit and one byte more.
        const qint64 most = limit < kAnySize ? limit + 1 : kAnySize;
        QByteArray read(static_cast<qsizetype>(info.st_size) + 1, '\0');
        qsizetype held = 0;
        for (;;) {
            if (held == read.size()) read.resize(static_cast<qsizetype>(std::min<qint64>(most, 2 * qint64{read.size()})));
            const ssize_t got = ::read(fd, read.data() + held, static_cast<size_t>(read.size() - held));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                file.errorNumber = errno;
                file.error = Errno();
                break;
            }
            if (got == 0) {
                file.bytes = read.left(held);
                break;
            }
            held += got;
            // Grown past the limit since it was looked at.
            if (held > limit) {
                tooLarge();
                break;
            }
        }
    }
    ::close(fd);
    return file;
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 limit) { return ReadOwnFile(path, limit).bytes; }

int OpenToAppend(const QString& path, unsigned mode) {
    return userdata::OpenOwnFile(QFile::encodeName(path).toStdString(), O_WRONLY | O_APPEND | O_CREAT,
                                 static_cast<mode_t>(mode), nullptr);
}

bool HoldsOtherThanFile(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    const userdata::LinkEnd end = userdata::FollowOwnLinks(name.toStdString());
    if (!end.Followed()) return true;
    struct stat info {};
    if (lstat(end.path.c_str(), &info) == 0) return !S_ISREG(info.st_mode);
    // A link to what is not there (a disk that is away) is no file to replace.
    return lstat(name.constData(), &info) == 0;
}

}  // namespace platform
