#include "fuzz/common/FuzzSupport.h"

#include "client/support/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

namespace fuzz {

std::pair<QByteArray, std::optional<QByteArray>> SplitAtNul(const uint8_t* data, size_t size) {
    const auto* bytes = reinterpret_cast<const char*>(data);
    const void* nul = size == 0 ? nullptr : std::memchr(bytes, 0, size);
    if (!nul) return {QByteArray(bytes, static_cast<qsizetype>(size)), std::nullopt};
    const auto head = static_cast<qsizetype>(static_cast<const char*>(nul) - bytes);
    return {QByteArray(bytes, head), QByteArray(bytes + head + 1, static_cast<qsizetype>(size) - head - 1)};
}

QString FreshScratchFolder() {
    static QTemporaryDir root(QDir::tempPath() + QStringLiteral("/korvath-fuzz-XXXXXX"));
    const QString folder = root.filePath(QStringLiteral("scratch"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void DropLogLines() {
    korvath::SetLogSink([](const QString&) {});
}

}  // namespace fuzz
