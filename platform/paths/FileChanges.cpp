#include "platform/paths/FileChanges.h"

#include "platform/paths/GroupAccess.h"
#include "platform/userdata/FileChanges.h"
#include "platform/userdata/LinkRule.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <sys/stat.h>

namespace platform {
namespace {

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

int MakeNewFile(const QString& path, mode_t mode) { return userdata::MakeNewFile(Native(path), mode); }

bool RemoveFile(const QString& path) { return userdata::RemoveFile(Native(path)); }

bool RenameFile(const QString& from, const QString& to) { return userdata::RenameFile(Native(from), Native(to)); }

bool MakeFolders(const QString& path) {
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'));
    QString folder;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        folder += (i > 0 ? QStringLiteral("/") : QString()) + parts.at(i);
        if (folder.isEmpty()) continue;
        const std::string name = Native(folder);
        const userdata::LinkEnd end = userdata::FollowOwnLinks(name);
        if (!end.Followed()) {
            errno = ELOOP;
            return false;
        }
        struct stat info {};
        if (::stat(end.path.c_str(), &info) == 0) {
            if (S_ISDIR(info.st_mode)) continue;
            errno = ENOTDIR;
            return false;
        }
        // A link to what is not there (a disk that is away) gets no folder.
        if (errno != ENOENT || end.path != name) return false;
        if (MakeSharedFolder(folder)) continue;
        // Made by another at the same time, or made without its group's access.
        const int error = errno;
        if (::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        errno = error;
        return false;
    }
    return true;
}

}  // namespace platform
