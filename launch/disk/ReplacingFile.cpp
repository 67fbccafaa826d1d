#include "launch/disk/ReplacingFile.h"

#include "launch/disk/DiskCalls.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace launcher {

const QString ReplacingFile::kSuffix = QStringLiteral(".launch-tmp");

ReplacingFile::ReplacingFile(QString target, const QString& suffix)
    : target_(std::move(target)), temp_(target_ + suffix) {}

ReplacingFile::~ReplacingFile() {
    if (fd_ >= 0) Discard();
}

bool ReplacingFile::Open() {
    const QByteArray name = QFile::encodeName(temp_);
    RemoveFile(temp_);
    // A new file: nothing that kept the name (a link, a pipe) is followed
    // or opened.
    fd_ = Disk().open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) return true;
    return Failed();
}

bool ReplacingFile::Write(const char* data, qint64 size) {
    if (fd_ < 0) {
        error_ = QStringLiteral("the file is not open");
        return false;
    }
    return WriteAll(fd_, data, size, error_);
}

bool ReplacingFile::Commit() {
    if (fd_ < 0) {
        if (error_.isEmpty()) error_ = QStringLiteral("the file is not open");
        return false;
    }
    if (Disk().fsync(fd_) != 0) {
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
    return true;
}

bool ReplacingFile::Failed() {
    error_ = SystemReason(errno);
    return false;
}

void ReplacingFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    RemoveFile(temp_);
}

}  // namespace launcher
