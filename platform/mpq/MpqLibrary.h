#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace platform {

// One entry of an archive's file list: whether it holds a file, the file's
// full (uncompressed) size and its name as the archive stores it (ANSI bytes).
struct MpqListEntry {
    uint32_t exists = 0;
    uint32_t fullSize = 0;
    QByteArray name;
};

// The calls that update one archive from another. Every call fails cleanly
// (null, 0 or false) on a null handle.
class MpqUpdateCalls {
public:
    using Archive = void*;
    using File = void*;
    // Flag bit of MpqOpenArchiveForUpdate: only an existing archive is opened.
    static constexpr uint32_t kOpenExisting = 0x04;
    // Flag bit of MpqAddFileFromBufferEx: an existing file of that name is replaced.
    static constexpr uint32_t kReplaceExisting = 0x01;

    virtual ~MpqUpdateCalls() = default;
    // Opens an archive to add files to, with room for at least `maxFiles`.
    virtual Archive MpqOpenArchiveForUpdate(const QString& path, uint32_t flags, uint32_t maxFiles) = 0;
    virtual Archive SFileOpenArchive(const QString& path) = 0;
    // The number of entries of the archive's file list (its hash table size).
    virtual uint32_t SFileHashTableSize(Archive archive) = 0;
    // Fills `list` (already sized to the hash table): every file of the
    // archive, then empty entries.
    virtual bool SFileListFiles(Archive archive, std::vector<MpqListEntry>& list) = 0;
    virtual File SFileOpenFileEx(Archive archive, const QByteArray& name) = 0;
    // Reads the whole file into `buffer`, which holds its full size.
    virtual bool SFileReadFile(File file, QByteArray& buffer) = 0;
    // The file's flags in the archive (compressed, encrypted ...).
    virtual uint32_t SFileFileFlags(File file) = 0;
    // Adds `data` under `name`: compression 0 stores it as it is, 2 deflates
    // it, 0x81 is the lossy wave compression; level -1 the library's default.
    virtual bool MpqAddFileFromBufferEx(Archive archive, const QByteArray& data, const QByteArray& name, uint32_t flags,
                                        uint32_t compression, int32_t level) = 0;
    virtual bool SFileCloseFile(File file) = 0;
    virtual bool MpqCloseUpdatedArchive(Archive archive) = 0;
    virtual bool SFileCloseArchive(Archive archive) = 0;
};

// The client's MPQ archive library. MpqInitialize prepares it (neutral file
// locale, no archive open); archives are opened and closed through it, and
// SFMpqDestroy closes whatever the program left open. The War3 start builds
// its archive work on these.
class MpqLibrary final : public MpqUpdateCalls {
public:
    MpqLibrary() = default;
    ~MpqLibrary();
    MpqLibrary(const MpqLibrary&) = delete;
    MpqLibrary& operator=(const MpqLibrary&) = delete;

    bool MpqInitialize();
    // Closes every archive still open; true when each closed.
    bool SFMpqDestroy();
    bool IsInitialized() const { return initialized_; }

    // Opens an archive file (read only, or for adding files); null with
    // LastError when it cannot, or before MpqInitialize.
    Archive OpenArchive(const QString& path, bool forUpdate);
    bool CloseArchive(Archive archive);
    int OpenCount() const { return static_cast<int>(open_.size()); }

    Archive MpqOpenArchiveForUpdate(const QString& path, uint32_t flags, uint32_t maxFiles) override;
    Archive SFileOpenArchive(const QString& path) override { return OpenArchive(path, false); }
    uint32_t SFileHashTableSize(Archive archive) override;
    bool SFileListFiles(Archive archive, std::vector<MpqListEntry>& list) override;
    File SFileOpenFileEx(Archive archive, const QByteArray& name) override;
    bool SFileReadFile(File file, QByteArray& buffer) override;
    uint32_t SFileFileFlags(File file) override;
    bool MpqAddFileFromBufferEx(Archive archive, const QByteArray& data, const QByteArray& name, uint32_t flags,
                                uint32_t compression, int32_t level) override;
    bool SFileCloseFile(File file) override;
    bool MpqCloseUpdatedArchive(Archive archive) override { return CloseArchive(archive); }
    bool SFileCloseArchive(Archive archive) override { return CloseArchive(archive); }
    QString LastError() const { return lastError_; }

private:
    bool initialized_ = false;
    std::vector<Archive> open_;
    QString lastError_;
};

// The process's one library.
MpqLibrary& Mpq();

}  // namespace platform
