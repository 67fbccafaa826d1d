#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::test {

// Whether the account `uid` of group `gid` passes through every folder down
// to `folder`, asked of a child that has become that account (root only). A
// test that takes turns as other accounts in a folder of its own needs the
// folders above it to let them through; a private TMPDIR (0700) does not.
inline bool AccountReaches(uid_t uid, gid_t gid, const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        if (::setgroups(1, &gid) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0) _exit(2);
        _exit(::access(path.constData(), X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform::test
