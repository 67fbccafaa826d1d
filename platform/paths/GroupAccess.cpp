#include "platform/paths/GroupAccess.h"

#include "platform/userdata/FileChanges.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace platform {
namespace {

constexpr mode_t kWrite = S_IWGRP | S_IWOTH;

// The folder described as `info`; one that cannot be looked at gives
// nothing, and what is made in it keeps no more than its own bits.
void StatFolder(const QString& folder, struct stat& info) {
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode)) return;
    info = {};
    info.st_mode = S_IFDIR;
    info.st_gid = static_cast<gid_t>(-1);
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

// Gives `made`, open at `fd`, the group and then the mode `access` gives it.
template <typename Access>
bool Give(int fd, const QString& folder, Access access) {
    struct stat parent {};
    struct stat made {};
    StatFolder(folder, parent);
    if (::fstat(fd, &made) != 0) return false;
    TakeGroup(parent, made, [fd](gid_t group) { return ::fchown(fd, static_cast<uid_t>(-1), group); });
    const mode_t mode = access(parent, made);
    return mode == (made.st_mode & 07777) || ::fchmod(fd, mode) == 0;
}

}  // namespace

gid_t FolderGroupFor(const struct stat& folder, const struct stat& made) {
    return folder.st_mode & S_IWGRP ? folder.st_gid : made.st_gid;
}

mode_t WithFolderGroupAccess(const struct stat& folder, const struct stat& made) {
    const mode_t own = made.st_mode & 07777 & ~S_IWOTH;
    const bool ofFolderGroup = made.st_gid == folder.st_gid;
    mode_t given = ofFolderGroup ? folder.st_mode & S_IRWXG : 0;
    if (S_ISDIR(made.st_mode)) {
        if (ofFolderGroup) given |= folder.st_mode & S_ISGID;
        return own | given | (folder.st_mode & S_ISVTX);
    }
    // A file gives its group nothing its owner lacks: no one runs a data
    // file because its folder may be searched.
    if (!(own & S_IRUSR)) given &= ~S_IRGRP;
    if (!(own & S_IWUSR)) given &= ~S_IWGRP;
    if (!(own & S_IXUSR)) given &= ~S_IXGRP;
    return own | given;
}

mode_t WithFolderReadAccess(const struct stat& folder, const struct stat& made) {
    return WithFolderGroupAccess(folder, made) & ~kWrite;
}

bool GiveFolderGroupAccess(int fd, const QString& folder) { return Give(fd, folder, WithFolderGroupAccess); }

bool GiveFolderReadAccess(int fd, const QString& folder) {
    if (Give(fd, folder, WithFolderReadAccess)) return true;
    // Only a disk that keeps one mode for every file refuses the owner of a
    // file it just made a change of mode.
    return errno == EPERM;
}

bool GiveFolderGroupAccess(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QByteArray name = QFile::encodeName(clean);
    struct stat parent {};
    struct stat made {};
    StatFolder(QFileInfo(clean).absolutePath(), parent);
    if (::lstat(name.constData(), &made) != 0) return false;
    if (S_ISLNK(made.st_mode)) return true;
    TakeGroup(parent, made, [&name](gid_t group) { return ::lchown(name.constData(), static_cast<uid_t>(-1), group); });
    const mode_t mode = WithFolderGroupAccess(parent, made);
    return mode == (made.st_mode & 07777) || ::chmod(name.constData(), mode) == 0;
}

bool MakeSharedFolder(const QString& path) {
    if (!userdata::MakeFolder(QFile::encodeName(path).toStdString(), 0775)) return false;
    return GiveFolderGroupAccess(path);
}

}  // namespace platform
