#include "launch/core/ReplacingFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace launcher {

const QString ReplacingFile::kSuffix = QStringLiteral(".launch-tmp");

ReplacingFile::ReplacingFile(QString target) : target_(std::move(target)), temp_(target_ + kSuffix) {}

ReplacingFile::~ReplacingFile() {
    if (temp_.isOpen()) Discard();
}

bool ReplacingFile::Open() {
    if (temp_.open(QIODevice::WriteOnly | QIODevice::Truncate)) return true;
    error_ = temp_.errorString();
    return false;
}

bool ReplacingFile::Write(const char* data, qint64 size) {
    if (temp_.write(data, size) == size) return true;
    error_ = temp_.errorString();
    return false;
}

bool ReplacingFile::Commit() {
    if (!temp_.flush() || ::fsync(temp_.handle()) != 0) {
        error_ = temp_.errorString();
        Discard();
        return false;
    }
    temp_.close();
    if (std::rename(QFile::encodeName(temp_.fileName()).constData(), QFile::encodeName(target_).constData()) != 0) {
        error_ = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temp_.fileName());
        return false;
    }
    return true;
}

void ReplacingFile::Discard() {
    temp_.close();
    QFile::remove(temp_.fileName());
}

}  // namespace launcher
