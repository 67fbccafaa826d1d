#include "launch/disk/PartialFile.h"

#include "launch/disk/DiskCalls.h"
#include "launch/disk/OwnRecord.h"
#include "platform/paths/GroupAccess.h"
#include "platform/paths/SystemWords.h"
#include "platform/userdata/LinkRule.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {
namespace {

using platform::userdata::LinkEnd;

const QString kUnusableLink = QStringLiteral("符号链接无法使用");
const QString kNotAFile = QStringLiteral("不是普通文件");

// A name that keeps changing while it is opened is given up after this many looks.
constexpr int kLooks = 3;

std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// `where` is not written: `why` for the log, `words` for the user.
PartialFileLook Refuse(const QString& where, const QString& why, const QString& words) {
    PartialFileLook look;
    look.kind = PartialFileLook::Kind::Refused;
    look.where = where;
    look.reason = QStringLiteral("cannot write %1: %2").arg(where, why);
    look.words = words;
    return look;
}

// A chain of links at `where` that was not followed to its end: another
// account's link, or one that cannot be followed (a loop).
PartialFileLook RefusedLink(const QString& where, const LinkEnd& end) {
    return Refuse(where, QString::fromLocal8Bit(end.refused.c_str()),
                  end.othersLink ? platform::OtherAccountsLinkWords() : kUnusableLink);
}

PartialFileLook LinkToNothing(const QString& where) {
    return Refuse(where, QStringLiteral("it is a symbolic link to what is not there"), platform::LinkToNothingWords());
}

}  // namespace

PartialFileLook LookAtPartialFile(const QString& path) {
    // The folder first: its own links lead on, another account's is refused.
    const QString folder = QFileInfo(path).absolutePath();
    const std::string folderName = Native(folder);
    const LinkEnd way = platform::userdata::FollowOwnLinks(folderName);
    if (!way.Followed()) return RefusedLink(folder, way);
    struct stat info {};
    if (way.path != folderName && ::stat(way.path.c_str(), &info) != 0) return LinkToNothing(folder);

    const std::string name = Native(path);
    const LinkEnd end = platform::userdata::FollowOwnLinks(name);
    if (!end.Followed()) return RefusedLink(path, end);
    PartialFileLook look;
    look.file = QFile::decodeName(QByteArray::fromStdString(end.path));
    if (Disk().lstat(end.path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT && end.path == name) return look;
        // No file is made through a link, and a disk that is away gets none.
        if (error == ENOENT) return LinkToNothing(path);
        const QString words = SystemReason(error);
        return Refuse(path, words, words);
    }
    if (!S_ISREG(info.st_mode)) return Refuse(path, QStringLiteral("it is not a regular file"), kNotAFile);
    if (!IsThisAccountsFile(look.file, info)) {
        return Refuse(path, QStringLiteral("it is another account's file, which this account neither continues nor writes"),
                      OtherAccountsFileWords());
    }
    look.reason = OthersMayWrite(info);
    if (!look.reason.isEmpty()) {
        look.kind = PartialFileLook::Kind::Exposed;
        return look;
    }
    look.kind = PartialFileLook::Kind::Part;
    look.held = info.st_size;
    return look;
}

int OpenPartialFile(const QString& path, bool append, PartialFileLook* refusal) {
    const auto refuse = [refusal](PartialFileLook look) {
        if (refusal) *refusal = std::move(look);
        return -1;
    };
    const auto failed = [&](int error) {
        const QString words = SystemReason(error);
        return refuse(Refuse(path, words, words));
    };
    for (int attempt = 0; attempt < kLooks; ++attempt) {
        const PartialFileLook look = LookAtPartialFile(path);
        if (look.Refused()) return refuse(look);
        if (append && look.kind == PartialFileLook::Kind::Exposed) {
            return refuse(Refuse(path, look.reason + QStringLiteral(", so no part of it is continued"), OthersMayWriteWords()));
        }
        if (append && look.kind == PartialFileLook::Kind::Nothing) return failed(ENOENT);
        // What others may have written goes, file and all: a descriptor one of
        // them holds on it would write on into a file emptied in place.
        if (look.kind == PartialFileLook::Kind::Exposed) {
            QString reason;
            if (!RemoveFile(look.file, &reason)) return refuse(Refuse(path, reason, reason));
            continue;
        }
        // The file is opened in the folder that was looked at, through the
        // folder's descriptor and not its name again: a link put in the
        // folder's place since the look leads nowhere, and none at the name
        // is followed. Nothing waits on a pipe.
        const QFileInfo file(look.file);
        const LinkEnd way = platform::userdata::FollowOwnLinks(Native(file.absolutePath()));
        if (!way.Followed()) continue;
        const int folder = Disk().open(way.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0);
        if (folder < 0) {
            // A link (or what is no folder) put there since the look.
            if (errno == ELOOP || errno == ENOTDIR) continue;
            return failed(errno);
        }
        const bool make = look.kind == PartialFileLook::Kind::Nothing;
        int flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW;
        if (make) flags |= O_CREAT | O_EXCL;
        if (append) flags |= O_APPEND;
        const QByteArray inFolder = "/proc/self/fd/" + QByteArray::number(folder) + '/' + QFile::encodeName(file.fileName());
        const int fd = Disk().open(inFolder.constData(), flags, 0644);
        const int error = errno;
        ::close(folder);
        if (fd < 0) {
            // Something took the name, or it changed, since the look.
            if (error == EEXIST || error == ELOOP || (error == ENOENT && !make)) continue;
            return failed(error);
        }
        // A part is continued, and a file emptied, only in a regular file of
        // this account's that no other account may write.
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            (!make && !WhyNotSealed(look.file, opened).isEmpty())) {
            ::close(fd);
            continue;
        }
        if (!append && !make && ::ftruncate(fd, 0) != 0) {
            const int truncated = errno;
            ::close(fd);
            return failed(truncated);
        }
        if (make) platform::GiveFolderReadAccess(fd, QFile::decodeName(QByteArray::fromStdString(way.path)));
        return fd;
    }
    return refuse(Refuse(path, QStringLiteral("it kept changing while it was opened"), SystemReason(EBUSY)));
}

}  // namespace launcher
