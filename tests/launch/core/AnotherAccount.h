#pragma once

// Another Linux account at work beside the test's: real where the machine
// lets the test become one (root, with the folders above the test's own
// reachable by it), and through the account seam (AccountView) elsewhere,
// where the kernel's answer is read from the mode it would go by.

#include "tests/platform/paths/AccountReach.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace launcher::test {

class AnotherAccount {
public:
    static constexpr uid_t kUid = 65534;
    static constexpr gid_t kGid = 65534;

    // Real when the test runs as root and that account reaches `folder`.
    explicit AnotherAccount(const QString& folder)
        : real_(::geteuid() == 0 && platform::test::AccountReaches(kUid, kGid, folder)) {}

    bool real() const { return real_; }

    // The account writes `bytes` into the file `path` (at `offset`, or at
    // its end when `offset` is -1; with O_CREAT in `flags` it may make it):
    // 0 when the system let it, else the errno value of the refusal. `also`
    // is a group it is a member of besides its own (-1: none). Through the
    // seam, the refusal the mode gives an account of no group of the test's.
    int Write(const QString& path, const QByteArray& bytes, off_t offset, int flags = 0, gid_t also = gid_t(-1)) const {
        const QByteArray name = QFile::encodeName(path);
        if (!real_) return SeamWrite(name, bytes, offset, flags, also);
        const pid_t child = ::fork();
        if (child < 0) return errno;
        if (child == 0) {
            const gid_t groups[] = {kGid, also};
            if (::setgroups(also == gid_t(-1) ? 1 : 2, groups) != 0 || ::setresgid(kGid, kGid, kGid) != 0 ||
                ::setresuid(kUid, kUid, kUid) != 0) {
                _exit(255);
            }
            const int fd = ::open(name.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | (offset < 0 ? O_APPEND : 0) | flags, 0666);
            if (fd < 0) _exit(errno);
            const ssize_t written = offset < 0 ? ::write(fd, bytes.constData(), bytes.size())
                                               : ::pwrite(fd, bytes.constData(), bytes.size(), offset);
            _exit(written == bytes.size() ? 0 : errno);
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
        return WEXITSTATUS(status);
    }

private:
    // What the system answers an account that is not the owner, of the
    // group `also` alone: what the mode gives that group or others, and as
    // the test itself the write that mode lets through.
    static int SeamWrite(const QByteArray& name, const QByteArray& bytes, off_t offset, int flags, gid_t also) {
        struct stat info {};
        const bool exists = ::lstat(name.constData(), &info) == 0;
        if (!exists && !(flags & O_CREAT)) return ENOENT;
        struct stat folder {};
        const QByteArray parent = QFile::encodeName(QFileInfo(QFile::decodeName(name)).absolutePath());
        const bool looked = exists || ::stat(parent.constData(), &folder) == 0;
        const struct stat& checked = exists ? info : folder;
        const mode_t write = looked && checked.st_gid == also ? S_IWGRP : S_IWOTH;
        if (!looked || !(checked.st_mode & write)) return EACCES;
        QFile file(QFile::decodeName(name));
        if (!file.open(offset < 0 ? QIODevice::Append : QIODevice::ReadWrite)) return EIO;
        if (offset >= 0) file.seek(offset);
        return file.write(bytes) == bytes.size() ? 0 : EIO;
    }

    bool real_;
};

}  // namespace launcher::test
