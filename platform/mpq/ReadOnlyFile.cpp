#include "platform/mpq/ReadOnlyFile.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {

ReadOnlyFile::ReadOnlyFile(const QString& path)
    : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    struct stat info {};
    if (fd_ < 0 || ::fstat(fd_, &info) != 0) {
        refusal_ = QStringLiteral("it cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
    } else if (!S_ISREG(info.st_mode)) {
        refusal_ = QStringLiteral("it is not a regular file");
    } else {
        bytes_ = static_cast<uint64_t>(info.st_size);
    }
}

ReadOnlyFile::~ReadOnlyFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadOnlyFile::ReadOnlyFile(ReadOnlyFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), bytes_(other.bytes_), refusal_(std::move(other.refusal_)) {}

ReadOnlyFile& ReadOnlyFile::operator=(ReadOnlyFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        bytes_ = other.bytes_;
        refusal_ = std::move(other.refusal_);
    }
    return *this;
}

bool ReadOnlyFile::ReadAt(uint64_t at, void* bytes, size_t count) const {
    if (!refusal_.isEmpty() || at > bytes_ || count > bytes_ - at) return false;
    auto* into = static_cast<char*>(bytes);
    while (count > 0) {
        const ssize_t read = ::pread(fd_, into, count, static_cast<off_t>(at));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return false;
        into += read;
        at += static_cast<uint64_t>(read);
        count -= static_cast<size_t>(read);
    }
    return true;
}

}  // namespace platform
