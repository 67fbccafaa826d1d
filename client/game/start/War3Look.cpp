#include "client/game/start/War3Look.h"

#include "client/game/start/War3Names.h"
#include "client/support/ErrorLog.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/DiskPath.h"
#include "platform/paths/SystemWords.h"
#include "platform/userdata/LinkRule.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace korvath {
namespace {

const QString kOtherAccountsLink = QStringLiteral("这是其他账户建立的符号链接");
const QString kIsFolder = QStringLiteral("这是一个文件夹");
const QString kNotAFile = QStringLiteral("这不是普通文件");
// How the link rule says that it did not follow another account's link.
const std::string kOtherAccountsLinkRefused = "it is a symbolic link another account made";
constexpr size_t kReadChunk = size_t{1} << 20;
// How often a name that changes while it is looked at is looked at again.
constexpr int kLooksAgain = 3;

const War3Seen kNothing;

War3Seen Other(War3Seen seen, const QString& words) {
    seen.kind = War3Seen::Kind::Other;
    seen.words = words;
    return seen;
}

QString TypeWords(mode_t mode) { return S_ISDIR(mode) ? kIsFolder : kNotAFile; }

bool ReadLinkText(const std::string& path, QString& text) {
    char buffer[4096];
    const ssize_t size = readlink(path.c_str(), buffer, sizeof buffer);
    if (size < 0 || static_cast<size_t>(size) == sizeof buffer) return false;
    text = QFile::decodeName(QByteArray(buffer, static_cast<qsizetype>(size)));
    return true;
}

// A symbolic link at one of War3's names: this account's or root's is
// War3's file, to a regular file or to nothing (a disk that is away).
War3Seen SeeLink(War3Seen seen, const std::string& disk, const struct stat& info) {
    seen.stamp = War3Look::StampOf(info);
    if (!ReadLinkText(disk, seen.link)) return Other(seen, platform::SystemWords(errno));
    const platform::userdata::LinkEnd end = platform::userdata::FollowOwnLinks(disk);
    if (!end.Followed()) {
        WriteLog(QStringLiteral("War3 folder: \"%1\" is not followed: %2").arg(seen.stored, QString::fromStdString(end.refused)));
        return Other(seen, end.refused == kOtherAccountsLinkRefused ? kOtherAccountsLink : platform::SystemWords(ELOOP));
    }
    struct stat target {};
    if (lstat(end.path.c_str(), &target) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return Other(seen, platform::SystemWords(errno));
        seen.kind = War3Seen::Kind::OwnLink;
        return seen;
    }
    if (!S_ISREG(target.st_mode)) return Other(seen, TypeWords(target.st_mode));
    seen.kind = War3Seen::Kind::OwnLink;
    seen.end = QFile::decodeName(QByteArray::fromStdString(end.path));
    return seen;
}

}  // namespace

War3FileAt War3FileAt::Of(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino), static_cast<int64_t>(info.st_size)};
}

const War3Seen& War3Look::At(const QString& path) const {
    const auto found = seen_.constFind(path);
    return found == seen_.cend() ? kNothing : *found;
}

SwapJournal::Stamp War3Look::StampOf(const struct stat& info) {
    return {QStringLiteral("%1:%2:%3.%4:%5.%6")
                .arg(info.st_dev)
                .arg(info.st_ino)
                .arg(info.st_mtim.tv_sec)
                .arg(info.st_mtim.tv_nsec)
                .arg(info.st_ctim.tv_sec)
                .arg(info.st_ctim.tv_nsec)
                .toLatin1()};
}

QByteArray War3Look::DigestOf(const QString& path, const War3FileAt& at, bool* moved) {
    if (moved) *moved = false;
    const int fd = open(QFile::encodeName(platform::DiskPath(path)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (moved) *moved = errno == ENOENT;
        return {};
    }
    struct stat info {};
    QCryptographicHash hash(kWar3Digest);
    bool read = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (read && at.Known() && !(War3FileAt::Of(info) == at)) {
        read = false;
        if (moved) *moved = true;
    }
    const std::unique_ptr<char[]> buffer(read ? new char[kReadChunk] : nullptr);
    while (read) {
        const ssize_t got = ::read(fd, buffer.get(), kReadChunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            read = got == 0;
            break;
        }
        hash.addData(QByteArrayView(buffer.get(), got));
    }
    close(fd);
    return read ? hash.result().toHex() : QByteArray();
}

namespace {

// What is at `path` now, in the spelling its folder stores.
War3Seen SeeName(const QString& path, bool digest, const QList<int64_t>& sizes, const QList<SwapJournal::Stamp>& stamps) {
    War3Seen seen;
    if (!war3names::Present(path)) return seen;
    seen.stored = war3names::Clean(war3names::StoredPathOf(path));
    const std::string disk = QFile::encodeName(platform::DiskPath(seen.stored)).toStdString();
    struct stat info {};
    if (lstat(disk.c_str(), &info) != 0) {
        // Gone since the listing: nothing; a disk that fails: something is there.
        if (errno == ENOENT) return {};
        return Other(seen, platform::SystemWords(errno));
    }
    seen.at = War3FileAt::Of(info);
    if (S_ISLNK(info.st_mode)) {
        seen = SeeLink(seen, disk, info);
        // A copy of the client's behind its own link is known by the bytes it ends at.
        struct stat end {};
        if (digest && !seen.end.isEmpty() && lstat(QFile::encodeName(seen.end).constData(), &end) == 0) {
            seen.size = end.st_size;
            seen.digest = War3Look::DigestOf(seen.end);
        }
        return seen;
    }
    if (!S_ISREG(info.st_mode)) return Other(seen, TypeWords(info.st_mode));
    seen.kind = War3Seen::Kind::File;
    seen.size = info.st_size;
    seen.stamp = War3Look::StampOf(info);
    if (digest || (sizes.contains(seen.size) && !stamps.contains(seen.stamp))) {
        // The bytes of the very file the name led to: one that took the
        // name meanwhile (another client through another view) is looked at
        // again.
        seen.digest = War3Look::DigestOf(seen.stored, seen.at, &seen.changing);
    }
    return seen;
}

// The folder is there, and this account may read it.
bool Listable(const QString& folder) {
    const QString disk = platform::DiskPath(folder);
    DIR* listing = opendir(QFile::encodeName(disk).constData());
    if (!listing) return false;
    closedir(listing);
    return platform::ThisAccount().MayRead(disk);
}

}  // namespace

War3Look War3Look::Take(const QList<Wanted>& wanted) {
    // A name asked about twice is looked at once, for all that is asked.
    QList<Wanted> names;
    QHash<QString, qsizetype> at;
    for (const Wanted& name : wanted) {
        const auto found = at.constFind(name.path);
        if (found == at.cend()) {
            at.insert(name.path, names.size());
            names.append(name);
            continue;
        }
        Wanted& merged = names[*found];
        merged.sizes += name.sizes;
        merged.stamps += name.stamps;
        merged.digest = merged.digest || name.digest;
    }
    War3Look look;
    QHash<QString, bool> listable;
    for (const Wanted& name : names) {
        const QString folder = war3names::FolderOf(name.path);
        auto found = listable.constFind(folder);
        if (found == listable.cend()) found = listable.insert(folder, Listable(folder));
        if (!*found) {
            look.away_.insert(folder);
            continue;
        }
        War3Seen seen = SeeName(name.path, name.digest, name.sizes, name.stamps);
        for (int again = 0; again < kLooksAgain && seen.changing; ++again) seen = SeeName(name.path, name.digest, name.sizes, name.stamps);
        look.seen_.insert(name.path, seen);
    }
    return look;
}

}  // namespace korvath
