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
        if (!::SFileCloseArchive(archive)) {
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
    if (!::SFileOpenArchive(name.constData(), 0, flags, &handle)) {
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
    return ::SFileCloseArchive(archive);
}

MpqLibrary::Archive MpqLibrary::MpqOpenArchiveForUpdate(const QString& path, uint32_t flags, uint32_t maxFiles) {
    // Only opening an existing archive is asked for: no archive is ever made here.
    if (!(flags & kOpenExisting)) {
        lastError_ = QStringLiteral("\"%1\": only existing archives are opened for update").arg(path);
        return nullptr;
    }
    Archive archive = OpenArchive(path, true);
    if (!archive) return nullptr;
    DWORD current = 0;
    if (SFileGetFileInfo(archive, SFileMpqMaxFileCount, &current, sizeof(current), nullptr) && current < maxFiles &&
        !SFileSetMaxFileCount(archive, maxFiles)) {
        lastError_ = QStringLiteral("\"%1\": room for %2 files cannot be made: error %3").arg(path).arg(maxFiles).arg(GetLastError());
    }
    return archive;
}

uint32_t MpqLibrary::SFileHashTableSize(Archive archive) {
    DWORD size = 0;
    if (!archive || !SFileGetFileInfo(archive, SFileMpqHashTableSize, &size, sizeof(size), nullptr)) return 0;
    return size;
}

bool MpqLibrary::SFileListFiles(Archive archive, std::vector<MpqListEntry>& list) {
    if (!archive) return false;
    for (MpqListEntry& entry : list) entry = MpqListEntry{};
    SFILE_FIND_DATA found{};
    HANDLE search = SFileFindFirstFile(archive, "*", &found, nullptr);
    if (!search) return GetLastError() == ERROR_NO_MORE_FILES;
    size_t index = 0;
    do {
        if (index >= list.size()) break;
        list[index++] = MpqListEntry{1, found.dwFileSize, QByteArray(found.cFileName)};
    } while (SFileFindNextFile(search, &found));
    SFileFindClose(search);
    return true;
}

MpqLibrary::File MpqLibrary::SFileOpenFileEx(Archive archive, const QByteArray& name) {
    HANDLE file = nullptr;
    if (!archive || !::SFileOpenFileEx(archive, name.constData(), SFILE_OPEN_FROM_MPQ, &file)) return nullptr;
    return file;
}

bool MpqLibrary::SFileReadFile(File file, QByteArray& buffer) {
    DWORD read = 0;
    if (!file || !::SFileReadFile(file, buffer.data(), static_cast<DWORD>(buffer.size()), &read, nullptr)) {
        return buffer.isEmpty() && file;
    }
    return read == static_cast<DWORD>(buffer.size());
}

uint32_t MpqLibrary::SFileFileFlags(File file) {
    DWORD flags = 0;
    if (!file || !SFileGetFileInfo(file, SFileInfoFlags, &flags, sizeof(flags), nullptr)) return 0;
    return flags;
}

bool MpqLibrary::MpqAddFileFromBufferEx(Archive archive, const QByteArray& data, const QByteArray& name, uint32_t flags,
                                        uint32_t compression, int32_t) {
    if (!archive) return false;
    DWORD storm = flags & (MPQ_FILE_ENCRYPTED | MPQ_FILE_FIX_KEY);
    if (flags & kReplaceExisting) storm |= MPQ_FILE_REPLACEEXISTING;
    if (compression != 0) storm |= MPQ_FILE_COMPRESS;
    HANDLE file = nullptr;
    if (!SFileCreateFile(archive, name.constData(), 0, static_cast<DWORD>(data.size()), 0, storm, &file)) {
        lastError_ = QStringLiteral("\"%1\" cannot be added: error %2").arg(QString::fromLocal8Bit(name)).arg(GetLastError());
        return false;
    }
    const bool written = data.isEmpty() || SFileWriteFile(file, data.constData(), static_cast<DWORD>(data.size()), compression);
    return SFileFinishFile(file) && written;
}

bool MpqLibrary::SFileCloseFile(File file) { return file && ::SFileCloseFile(file); }

MpqLibrary& Mpq() {
    static MpqLibrary library;
    return library;
}

}  // namespace platform
