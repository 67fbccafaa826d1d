#include "platform/mpq/MpqLibrary.h"

#include <StormLib.h>
#include <algorithm>

namespace platform {

MpqLibrary::~MpqLibrary() { SFMpqDestroy(); }

bool MpqLibrary::MpqInitialize() {
    // File names inside the archives are looked up without a language.
    SFileSetLocale(0);
    initialized_ = true;
    lastError_.clear();
    return true;
}

bool MpqLibrary::SFMpqDestroy() {
    bool allClosed = true;
    for (Archive archive : open_) {
        if (!SFileCloseArchive(archive)) {
            allClosed = false;
            lastError_ = QStringLiteral("SFileCloseArchive failed: error %1").arg(GetLastError());
        }
    }
    open_.clear();
    initialized_ = false;
    return allClosed;
}

MpqLibrary::Archive MpqLibrary::OpenArchive(const QString& path, bool forUpdate) {
    if (!initialized_) {
        lastError_ = QStringLiteral("\"%1\": the MPQ library is not initialised").arg(path);
        return nullptr;
    }
    HANDLE handle = nullptr;
    const QByteArray name = path.toLocal8Bit();
    const DWORD flags = forUpdate ? 0 : STREAM_FLAG_READ_ONLY;
    if (!SFileOpenArchive(name.constData(), 0, flags, &handle)) {
        lastError_ = QStringLiteral("\"%1\" cannot be opened as an MPQ archive: error %2").arg(path).arg(GetLastError());
        return nullptr;
    }
    open_.push_back(handle);
    return handle;
}

bool MpqLibrary::CloseArchive(Archive archive) {
    const auto it = std::find(open_.begin(), open_.end(), archive);
    if (it == open_.end()) {
        lastError_ = QStringLiteral("CloseArchive: not an open archive");
        return false;
    }
    open_.erase(it);
    return SFileCloseArchive(archive);
}

MpqLibrary& Mpq() {
    static MpqLibrary library;
    return library;
}

}  // namespace platform
