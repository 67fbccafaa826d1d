#include "launch/disk/OwnRecord.h"

#include "launch/disk/DiskCalls.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/RegularFile.h"

#include <QFile>
#include <cerrno>
#include <unistd.h>

namespace launcher {
namespace {

// What has the name `path` itself; false (with why, when something has it)
// when it is no regular file.
bool LookAtFile(const QString& path, struct stat& info, QString* why) {
    if (Disk().lstat(QFile::encodeName(path).constData(), &info) != 0) {
        if (why) *why = errno == ENOENT ? QString() : SystemReason(errno);
        return false;
    }
    if (S_ISREG(info.st_mode)) return true;
    if (why) *why = QStringLiteral("it is not a regular file");
    return false;
}

}  // namespace

QString OthersMayWrite(const struct stat& info) {
    if (info.st_mode & S_IWOTH) return QStringLiteral("every account may write it");
    if ((info.st_mode & S_IWGRP) && !platform::ThisAccount().HasGroupToItself(info.st_gid)) {
        return QStringLiteral("the accounts of its group %1 may write it").arg(info.st_gid);
    }
    return {};
}

bool IsThisAccountsFile(const QString& path, const struct stat& info) {
    return info.st_uid == ::geteuid() && platform::ThisAccount().Owns(path);
}

QString WhyNotSealed(const QString& path, const struct stat& info, QString* words) {
    if (!IsThisAccountsFile(path, info)) {
        if (words) *words = OtherAccountsFileWords();
        return QStringLiteral("it belongs to another account");
    }
    const QString others = OthersMayWrite(info);
    if (words) *words = others.isEmpty() ? QString() : OthersMayWriteWords();
    return others;
}

QString OtherAccountsFileWords() { return QStringLiteral("另一个帐户的文件"); }

QString OthersMayWriteWords() { return QStringLiteral("其他帐户可以写入的文件"); }

std::optional<QByteArray> ReadOwnRecord(const QString& path, qint64 limit, QString* why) {
    const auto refuse = [why](const QString& reason) -> std::optional<QByteArray> {
        if (why) *why = reason;
        return std::nullopt;
    };
    struct stat info {};
    QString looked;
    if (!LookAtFile(path, info, &looked)) return refuse(looked);
    if (!platform::ThisAccount().OwnsOrRoot(path)) return refuse(QStringLiteral("it belongs to another account"));
    if (const QString others = OthersMayWrite(info); !others.isEmpty()) return refuse(others);
    const platform::OwnFile file = platform::ReadOwnFile(path, limit);
    if (!file.bytes) return refuse(file.error.isEmpty() ? QStringLiteral("it is gone") : file.error);
    // Only the file looked at vouches: another may have taken its name since.
    if (file.device != info.st_dev || file.inode != info.st_ino) return refuse(QStringLiteral("it changed while it was read"));
    return file.bytes;
}

bool IsOwnRegularFile(const QString& path) {
    struct stat info {};
    return LookAtFile(path, info, nullptr) && platform::ThisAccount().Owns(path);
}

bool IsSealedOwnFile(const QString& path, QString* why) {
    struct stat info {};
    if (!LookAtFile(path, info, why)) return false;
    const QString doubt = WhyNotSealed(path, info);
    if (why) *why = doubt;
    return doubt.isEmpty();
}

}  // namespace launcher
