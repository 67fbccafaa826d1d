#include "platform/single/LockProbe.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool LockHeldByAnyone(const QString& path) {
    // Nothing that holds the name holds the program up: a link is not
    // followed, a pipe opens without waiting for a writer.
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool held = false;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        int locked = 0;
        do {
            locked = flock(fd, LOCK_SH | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        held = locked != 0 && errno == EWOULDBLOCK;
        if (locked == 0) flock(fd, LOCK_UN);
    }
    close(fd);
    return held;
}

}  // namespace platform
