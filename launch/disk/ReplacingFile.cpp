#include "launch/disk/ReplacingFile.h"

#include "launch/disk/DiskCalls.h"
#include "launch/disk/TemporaryJournal.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/GroupAccess.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace launcher {
namespace {

// Whoever may read a program may run it.
mode_t Executable(mode_t mode) {
    if (mode & S_IRUSR) mode |= S_IXUSR;
    if (mode & S_IRGRP) mode |= S_IXGRP;
    if (mode & S_IROTH) mode |= S_IXOTH;
    return mode;
}

}  // namespace

const QString ReplacingFile::kSuffix = QStringLiteral(".launch-tmp");

QString ReplacingFile::MarkedSuffix() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix = QStringLiteral(".korvath-save-");
    for (int i = 0; i < 6; ++i) suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int{sizeof kLetters - 1})]);
    return suffix;
}

ReplacingFile::ReplacingFile(QString target, Options options) : target_(std::move(target)), options_(std::move(options)) {}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) Discard();
}

bool ReplacingFile::Open() {
    fd_ = MakeExclusiveFile(target_ + options_.suffix, options_.journal, &temp_, &error_, &words_, options_.access);
    if (fd_ < 0) return false;
    struct stat made {};
    if (::fstat(fd_, &made) != 0) {
        Failed();
        Discard();
        return false;
    }
    // The mode of the file replaced (a link is not looked through), or the
    // one the new file was made with.
    struct stat old {};
    const QString modeOf = options_.modeOf.isEmpty() ? target_ : options_.modeOf;
    const bool replaces = Disk().lstat(QFile::encodeName(modeOf).constData(), &old) == 0 && S_ISREG(old.st_mode);
    // The file keeps its group too, where the system lets this account give it.
    if (replaces && old.st_gid != made.st_gid &&
        Disk().fchown(fd_, static_cast<uid_t>(-1), old.st_gid) == 0) {
        made.st_gid = old.st_gid;
    }
    made_ = made.st_mode & 07777;
    mode_ = (replaces ? old.st_mode : made.st_mode) & 0777;
    if (!replaces && !options_.executable) return true;  // made with the access its folder gives
    if (options_.executable) mode_ = Executable(mode_);
    // A folder that cannot be looked at gives nothing; others' write goes all the same.
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(), &folder) != 0) {
        folder = {};
        folder.st_mode = S_IFDIR;
        folder.st_gid = static_cast<gid_t>(-1);
    }
    made.st_mode = S_IFREG | mode_;
    mode_ = options_.access == Access::OwnerWrites ? platform::WithFolderReadAccess(folder, made)
                                                   : platform::WithFolderGroupAccess(folder, made);
    return true;
}

bool ReplacingFile::Write(const char* data, qint64 size) {
    if (fd_ < 0) return NotOpen();
    return WriteAll(fd_, data, size, error_, &words_);
}

bool ReplacingFile::Commit() {
    if (fd_ < 0) return NotOpen();
    // The file takes its name with its mode: a program never stands there
    // unable to run.
    if ((made_ != mode_ && Disk().fchmod(fd_, mode_) != 0) || Disk().fsync(fd_) != 0) {
        Failed();
        Discard();
        return false;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    const QByteArray from = QFile::encodeName(temp_);
    if (closed != 0 || Disk().rename(from.constData(), QFile::encodeName(target_).constData()) != 0) {
        Failed();
        RemoveFile(temp_);
        return false;
    }
    const QFileInfo target(target_);
    platform::FolderListings::Added(target.absolutePath(), target.fileName());
    return true;
}

bool ReplacingFile::Failed() {
    error_ = words_ = SystemReason(errno);
    return false;
}

bool ReplacingFile::NotOpen() {
    if (error_.isEmpty()) {
        error_ = QStringLiteral("the file is not open");
        words_ = QStringLiteral("文件未能打开");
    }
    return false;
}

void ReplacingFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    RemoveFile(temp_);
}

}  // namespace launcher
