#include "platform/paths/WholeFile.h"

#include "platform/paths/GroupAccess.h"
#include "platform/userdata/LinkRule.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const QString kMark = QStringLiteral(".korvath-save-");
constexpr int kRandomLength = 6;
constexpr char kRandomLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

QString RandomLetters() {
    QString letters;
    for (int i = 0; i < kRandomLength; ++i) {
        letters += QLatin1Char(kRandomLetters[QRandomGenerator::global()->bounded(int{sizeof kRandomLetters - 1})]);
    }
    return letters;
}

bool IsRandomLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9');
}

QString LastErrorWords() { return QString::fromLocal8Bit(std::strerror(errno)); }

std::function<void(const QString&)>& AfterLook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

}  // namespace

WholeFile::WholeFile(QString target) : target_(std::move(target)) {}

WholeFile::~WholeFile() {
    if (temp_.isOpen()) Discard();
}

void WholeFile::SetAfterLook(std::function<void(const QString& file)> hook) { AfterLook() = std::move(hook); }

bool WholeFile::Open() {
    if (!FollowsOwnLinks()) return false;
    const QString file = WrittenFile(target_);
    // A name that exists already belongs to someone else: another one is drawn.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_.setFileName(file + kMark + RandomLetters());
        if (temp_.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (!HoldTemporary()) continue;
            // One look gives both whether the file is there and its mode: a
            // file removed by another process after a look never leaves the
            // new one a mode of nothing. Only a file's mode is taken over (a
            // link put there meanwhile has every bit).
            struct stat replaced {};
            const bool replaces =
                ::lstat(QFile::encodeName(file).constData(), &replaced) == 0 && S_ISREG(replaced.st_mode);
            if (AfterLook()) AfterLook()(file);
            if (replaces) {
                // Others' write is never given, not even where the file had it.
                ::fchmod(temp_.handle(), replaced.st_mode & 0777 & ~S_IWOTH);
            } else {
                // A new file of a folder shared with a group is the group's too.
                GiveFolderGroupAccess(temp_.handle(), QFileInfo(file).absolutePath());
            }
            return true;
        }
        const int error = errno;
        if (!QFileInfo::exists(temp_.fileName())) {
            errno_ = error;
            break;
        }
    }
    error_ = temp_.errorString();
    return false;
}

bool WholeFile::Write(const QByteArray& bytes) {
    if (temp_.write(bytes) == bytes.size()) return true;
    errno_ = errno;
    error_ = temp_.errorString();
    return false;
}

bool WholeFile::SetOwnerOnly() {
    if (temp_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) return true;
    errno_ = errno;
    error_ = temp_.errorString();
    return false;
}

bool WholeFile::SetOwnerWritesOnly() {
    struct stat info {};
    if (::fstat(temp_.handle(), &info) == 0) {
        const mode_t mode = info.st_mode & 07777;
        if ((mode & (S_IWGRP | S_IWOTH)) == 0 || ::fchmod(temp_.handle(), mode & ~(S_IWGRP | S_IWOTH)) == 0) return true;
        // The file was just made by this process: only a disk that gives
        // every file one owner and one mode when it is mounted (FAT, exFAT)
        // refuses its owner a change. There every account may write every
        // file alike, and the file stays as all of them are.
        if (errno == EPERM) return true;
    }
    errno_ = errno;
    error_ = LastErrorWords();
    return false;
}

bool WholeFile::Commit() {
    if (!temp_.isOpen()) {
        if (error_.isEmpty()) error_ = QStringLiteral("the file was not opened");
        return false;
    }
    if (!temp_.flush() || ::fsync(temp_.handle()) != 0) {
        errno_ = errno;
        error_ = temp_.error() != QFileDevice::NoError ? temp_.errorString() : LastErrorWords();
        Discard();
        return false;
    }
    // Renamed while still held, so that no sweep takes it for a killed save.
    if (!FollowsOwnLinks()) {
        Discard();
        return false;
    }
    const QString file = WrittenFile(target_);
    if (std::rename(QFile::encodeName(temp_.fileName()).constData(), QFile::encodeName(file).constData()) != 0) {
        errno_ = errno;
        error_ = LastErrorWords();
        Discard();
        return false;
    }
    temp_.close();
    return true;
}

bool WholeFile::IsTemporaryOf(const QString& name, const QString& fileName) {
    if (name.size() != fileName.size() + kMark.size() + kRandomLength) return false;
    if (!name.startsWith(fileName) || QStringView(name).sliced(fileName.size(), kMark.size()) != kMark) return false;
    const QStringView letters = QStringView(name).last(kRandomLength);
    return std::all_of(letters.begin(), letters.end(), IsRandomLetter);
}

QString WholeFile::WrittenFile(const QString& target) {
    return QFile::decodeName(QByteArray::fromStdString(userdata::FollowOwnLinks(QFile::encodeName(target).toStdString()).path));
}

// A link of another account at the name is neither followed nor replaced,
// and a link to what is not there (a disk that is away) gets no file. A name
// not made yet in a folder that is there is made, through own links too; no
// name is made in the mount point of a disk that is not mounted.
bool WholeFile::FollowsOwnLinks() {
    const std::string name = QFile::encodeName(target_).toStdString();
    const userdata::LinkEnd end = userdata::FollowOwnLinks(name);
    if (!end.Followed()) {
        errno_ = ELOOP;
        error_ = QString::fromLocal8Bit(end.refused.c_str());
        return false;
    }
    struct stat info {};
    if (lstat(end.path.c_str(), &info) == 0) return true;
    const int missing = errno == ENOENT ? userdata::FolderOfMissingError(end.path) : errno;
    if (missing == 0) return true;
    if (end.path != name) {
        errno_ = missing;
        error_ = QStringLiteral("it is a symbolic link to what is not there");
        return false;
    }
    if (missing == ENOMEDIUM) {
        errno_ = missing;
        error_ = QStringLiteral("its folder is the mount point of a disk that is not mounted");
        return false;
    }
    // Whatever else keeps the name from being made, the save says it.
    return true;
}

// The lock tells a sweep in any process that a save is writing this copy;
// the system lets it go when the save ends, however it ends. A sweep that
// locked the new copy first may have removed it: then another name is drawn.
bool WholeFile::HoldTemporary() {
    int locked = 0;
    do {
        locked = flock(temp_.handle(), LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // Where the file system keeps no such locks the save goes on unheld.
    struct stat held {};
    if (locked != 0 || fstat(temp_.handle(), &held) != 0 || held.st_nlink > 0) return true;
    temp_.close();
    return false;
}

bool WholeFile::RemoveUnheld(const QString& path, Whose whose) {
    const QByteArray name = QFile::encodeName(path);
    const int fd = open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    // Removed while locked: a save that opened the copy a moment ago waits for
    // the lock and then finds its copy gone.
    struct stat opened {};
    struct stat named {};
    const bool removed = flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
                         (whose == Whose::Any || userdata::IsThisAccount(opened.st_uid)) &&
                         lstat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev &&
                         named.st_ino == opened.st_ino && unlink(name.constData()) == 0;
    close(fd);
    return removed;
}

void WholeFile::Discard() {
    temp_.close();
    QFile::remove(temp_.fileName());
}

}  // namespace platform
