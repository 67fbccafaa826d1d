#include "platform/paths/GroupAccess.h"

#include "platform/userdata/FileChanges.h"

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

// `made` takes the group FolderGroupFor gives it where the system lets this
// account give it (`change` gives the group); a refusal leaves it its own.
template <typename Change>
void TakeGroup(const struct stat& folder, struct stat& made, Change change) {
    const gid_t group = FolderGroupFor(folder, made);
    if (group == made.st_gid) return;
    const int error = errno;
    if (change(group) == 0) made.st_gid = group;
    errno = error;
}

}  // namespace

gid_t FolderGroupFor(const struct stat& folder, const struct stat& made) {
    return folder.st_mode & S_IWGRP ? folder.st_gid : made.st_gid;
}

mode_t WithFolderGroupAccess(const struct stat& folder, const struct stat& made) {
    const mode_t own = made.st_mode & 07777;
    const bool ofFolderGroup = made.st_gid == folder.st_gid;
    mode_t given = 0;
    if (ofFolderGroup) given |= folder.st_mode & S_IRWXG;
    // What such a folder gives everyone, it gives the group of what is made
    // too: its members are not asked as everyone.
    if (folder.st_mode & S_IWOTH) {
        const mode_t everyone = folder.st_mode & S_IRWXO;
        given |= everyone | (everyone << 3);
    }
    if (S_ISDIR(made.st_mode)) return own | given | (ofFolderGroup ? folder.st_mode & S_ISGID : 0);
    // A file gives others nothing its owner lacks: no one runs a data file
    // because its folder may be searched.
    if (!(own & S_IRUSR)) given &= ~(S_IRGRP | S_IROTH);
    if (!(own & S_IWUSR)) given &= ~(S_IWGRP | S_IWOTH);
    if (!(own & S_IXUSR)) given &= ~(S_IXGRP | S_IXOTH);
    return own | given;
}

bool GiveFolderGroupAccess(int fd, const QString& folder) {
    struct stat parent {};
    struct stat made {};
    // A folder that cannot be looked at asks for nothing.
    if (!StatFolder(folder, parent)) return true;
    if (::fstat(fd, &made) != 0) return false;
    TakeGroup(parent, made, [fd](gid_t group) { return ::fchown(fd, static_cast<uid_t>(-1), group); });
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
    TakeGroup(parent, made, [&name](gid_t group) { return ::lchown(name.constData(), static_cast<uid_t>(-1), group); });
    const mode_t mode = WithFolderGroupAccess(parent, made);
    return mode == (made.st_mode & 07777) || ::chmod(name.constData(), mode) == 0;
}

bool MakeSharedFolder(const QString& path) {
    if (!userdata::MakeFolder(QFile::encodeName(path).toStdString(), 0777)) return false;
    return GiveFolderGroupAccess(path);
}

}  // namespace platform
