#include "fuzz/common/FuzzSupport.h"

#include "client/support/ErrorLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVATH_HEAP_COUNTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KORVATH_HEAP_COUNTED 1
#endif
#ifdef KORVATH_HEAP_COUNTED
// The sanitizer's runtime answers it (its header does not come with every
// compiler).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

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

size_t HeapBytes() {
#ifdef KORVATH_HEAP_COUNTED
    return __sanitizer_get_current_allocated_bytes();
#else
    return 0;
#endif
}

}  // namespace fuzz
