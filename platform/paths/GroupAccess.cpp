#include "platform/paths/GroupAccess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace platform {
namespace {

bool StatFolder(const QString& folder, struct stat& info) {
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

mode_t WithFolderGroupAccess(const struct stat& folder, const struct stat& made) {
    const mode_t own = made.st_mode & 07777;
    if (made.st_gid != folder.st_gid) return own;
    mode_t group = folder.st_mode & S_IRWXG;
    if (S_ISDIR(made.st_mode)) {
        return own | group | (folder.st_mode & S_ISGID);
    }
    // A file gives its group nothing its owner lacks: no one runs a data
    // file because its folder may be searched.
    if (!(own & S_IRUSR)) group &= ~S_IRGRP;
    if (!(own & S_IWUSR)) group &= ~S_IWGRP;
    if (!(own & S_IXUSR)) group &= ~S_IXGRP;
    return own | group;
}

bool GiveFolderGroupAccess(int fd, const QString& folder) {
    struct stat parent {};
    struct stat made {};
    // A folder that cannot be looked at asks for nothing.
    if (!StatFolder(folder, parent)) return true;
    if (::fstat(fd, &made) != 0) return false;
    const mode_t mode = WithFolderGroupAccess(parent, made);
    return mode == (made.st_mode & 07777) || ::fchmod(fd, mode) == 0;
}

bool GiveFolderGroupAccess(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(clean);
    struct stat parent {};
    struct stat made {};
    if (!StatFolder(QFileInfo(clean).absolutePath(), parent)) return true;
    if (::lstat(name.constData(), &made) != 0) return false;
    if (S_ISLNK(made.st_mode)) return true;
    const mode_t mode = WithFolderGroupAccess(parent, made);
    return mode == (made.st_mode & 07777) || ::chmod(name.constData(), mode) == 0;
}

bool MakeSharedFolder(const QString& path) {
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0) return false;
    return GiveFolderGroupAccess(path);
}

}  // namespace platform
