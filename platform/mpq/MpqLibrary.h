#pragma once

#include "platform/mpq/MpqHeader.h"
#include "platform/mpq/MpqTables.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// One file of an archive's file list: its full (uncompressed) size, its name
// as the archive's list names it (ANSI bytes), its flags in the archive, the
// bytes it takes there (from byte `at` of the archive file) and its place in
// the archive's block table.
struct MpqListEntry {
    uint32_t fullSize = 0;
    QByteArray name;
    uint32_t flags = 0;
    uint32_t storedSize = 0;
    uint32_t block = 0;
    uint64_t at = 0;
};

// Why SFileListFiles listed nothing.
enum class MpqListRefusal {
    kNone,
    // The list of names states more than its stored bytes hold (MpqStatedBytes).
    kListStatesBeyond,
    // Looking the names up would pass more than kMostLookUpSteps entries.
    kLookUps,
};

// The files of an archive, as SFileListFiles finds them.
struct MpqFileList {
    // Each name of the archive's "(listfile)" that its hash table reaches,
    // once, at its first entry there, in the table's order.
    std::vector<MpqListEntry> files;
    // Entries of the hash table that reach a file but no name of the list.
    uint32_t unnamed = 0;
    // Why the list of names was not read (none there, its file refused, or
    // its bytes cut short), so that every file is unnamed; empty when read.
    QString listUnread;
    MpqListRefusal refusal = MpqListRefusal::kNone;
    // The archive file's length.
    uint64_t archiveBytes = 0;
};

// The calls that update one archive from another. Every call fails cleanly
// (null, 0 or false) on a null handle, and on one whose archive was closed
// meanwhile.
class MpqUpdateCalls {
public:
    using Archive = void*;
    using File = void*;
    // Flag bit of MpqOpenArchiveForUpdate: only an existing archive is opened.
    static constexpr uint32_t kOpenExisting = 0x04;
    // Flag bit of MpqCreateFile: an existing file of that name is replaced.
    static constexpr uint32_t kReplaceExisting = 0x01;

    virtual ~MpqUpdateCalls() = default;
    // Opens an archive to add files to, with room for at least `maxFiles`
    // once a file is added. Every open reads the archive's header first and
    // refuses one whose tables or sectors its file cannot hold
    // (MpqHeader::Checked).
    virtual Archive MpqOpenArchiveForUpdate(const QString& path, uint32_t flags, uint32_t maxFiles) = 0;
    // Opens an archive to read files from, as War3 reads it (MpqTables): the
    // library itself reads no file of it before it is asked to.
    virtual Archive SFileOpenArchive(const QString& path) = 0;
    // True while `archive` is open.
    virtual bool IsOpen(Archive archive) const = 0;
    // The number of entries of the archive's file list (its hash table size).
    virtual uint32_t SFileHashTableSize(Archive archive) = 0;
    // Fills `list` with the archive's named files. A name is one of the
    // archive's own "(listfile)", read as any file is (SFileOpenFileEx), a
    // piece at a time, and listed with the block the library opens under
    // it; a file that no name of the list reaches is only counted (the
    // library is never asked to guess a name), and `list.listUnread` says
    // why the list could not be read, if it could not. Before the library
    // looks a name up, the cost of every look-up is counted from the
    // archive's own tables (MpqTables::LookUpSteps), each name taken
    // kLookUpsPerName times. False, with nothing listed and the reason in
    // LastError and `list.refusal`, where the list states more than its
    // stored bytes hold (MpqStatedBytes) or where the look-ups would pass
    // more than kMostLookUpSteps entries of the hash table.
    virtual bool SFileListFiles(Archive archive, MpqFileList& list) = 0;
    // Opens a file of an archive SFileOpenArchive opened, by its name, for
    // reading: null, with the reason in LastError, where the library would
    // read it from other bytes than the archive's block table states, or
    // where its stored bytes or its sector table do not fit its block
    // (MpqTables::SectorRefusal).
    virtual File SFileOpenFileEx(Archive archive, const QByteArray& name) = 0;
    // Reads the file's next `size` bytes into `buffer` (emptied first), piece
    // by piece: the buffer grows with what the file gives, at most one piece
    // beyond it, never to a size the archive merely states. False when
    // fewer bytes arrive.
    virtual bool SFileReadFile(File file, uint32_t size, QByteArray& buffer) = 0;
    // The file's flags in the archive (compressed, encrypted ...).
    virtual uint32_t SFileFileFlags(File file) = 0;
    // Makes room in an archive opened for update for `adds` files beyond
    // those it holds (and at least the room its opening asked for); false,
    // with the reason in LastError, where the library cannot.
    virtual bool MpqMakeRoom(Archive archive, uint32_t adds) = 0;
    // Starts a file of `size` bytes under `name`, whose bytes then come
    // piece by piece (MpqWriteFile) until MpqFinishFile: compression 0 stores
    // them as they are, 2 deflates them, 0x81 is the lossy wave compression;
    // level -1 the library's default. Null when the file cannot be made.
    virtual File MpqCreateFile(Archive archive, const QByteArray& name, uint32_t size, uint32_t flags,
                               uint32_t compression, int32_t level) = 0;
    // The next piece of a file MpqCreateFile started, with its compression.
    virtual bool MpqWriteFile(File file, const QByteArray& piece, uint32_t compression) = 0;
    // Ends a file MpqCreateFile started: true when it received every byte it
    // stated and stands in the archive. One that did not is dropped, and so
    // is the file it was to replace.
    virtual bool MpqFinishFile(File file) = 0;
    virtual bool SFileCloseFile(File file) = 0;
    virtual bool MpqCloseUpdatedArchive(Archive archive) = 0;
    virtual bool SFileCloseArchive(Archive archive) = 0;
    // What the last failing call said.
    virtual QString LastError() const = 0;
};

// The client's MPQ archive library. MpqInitialize prepares it (neutral file
// locale, no archive open); archives are opened and closed through it, and
// SFMpqDestroy closes whatever the program left open, with the files opened
// in them. The War3 start builds its archive work on these.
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
    // The most a read takes from the library at once.
    static constexpr uint32_t kReadPiece = uint32_t{1} << 20;
    // The look-ups of a listed name: one to list it, one to read it, and one
    // more to read it again for a copy a piece at a time.
    static constexpr uint64_t kLookUpsPerName = 3;
    // The entries all look-ups of one listing pass together. The library
    // passes an entry in 0.3 to 0.7 ns here (a table without a free entry,
    // one core), 1 to 2 ns on slower machines: 2^29 entries are about a
    // second at the slowest. It stops only a table whose names each pass
    // many thousands of entries (one without a free entry): an honest
    // table's look-ups pass a few entries each, and a few hundred where it
    // is 97.7 % full (4,000 names in 4,096 entries, as archive tools make
    // it), some 7 million in all.
    static constexpr uint64_t kMostLookUpSteps = uint64_t{1} << 29;
    int OpenCount() const { return static_cast<int>(open_.size()); }

    Archive MpqOpenArchiveForUpdate(const QString& path, uint32_t flags, uint32_t maxFiles) override;
    Archive SFileOpenArchive(const QString& path) override { return OpenArchive(path, false); }
    bool IsOpen(Archive archive) const override { return Find(archive) != nullptr; }
    uint32_t SFileHashTableSize(Archive archive) override;
    bool SFileListFiles(Archive archive, MpqFileList& list) override;
    File SFileOpenFileEx(Archive archive, const QByteArray& name) override;
    bool SFileReadFile(File file, uint32_t size, QByteArray& buffer) override;
    uint32_t SFileFileFlags(File file) override;
    bool MpqMakeRoom(Archive archive, uint32_t adds) override;
    File MpqCreateFile(Archive archive, const QByteArray& name, uint32_t size, uint32_t flags, uint32_t compression,
                       int32_t level) override;
    bool MpqWriteFile(File file, const QByteArray& piece, uint32_t compression) override;
    bool MpqFinishFile(File file) override;
    bool SFileCloseFile(File file) override;
    bool MpqCloseUpdatedArchive(Archive archive) override { return CloseArchive(archive); }
    bool SFileCloseArchive(Archive archive) override { return CloseArchive(archive); }
    QString LastError() const override { return lastError_; }

private:
    struct Opened {
        Archive handle;
        std::optional<MpqTables> tables;  // of an archive opened for reading
        uint32_t room = 0;                // the files to make room for before the first add
    };
    struct OpenFile {
        File handle;
        Archive archive;
        bool adding;  // made by MpqCreateFile
    };

    const Opened* Find(Archive archive) const;
    Opened* Find(Archive archive);
    bool Holds(File file, bool adding) const;
    void Forget(File file);
    bool MakeRoom(Opened& opened, uint32_t adds);
    // Why the library must not read `file` of the archive `tables` describe;
    // empty when it may.
    static QString ReadRefusal(File file, const MpqTables& tables);
    // The names of the archive's "(listfile)" that its hash table holds, by
    // their two hash checks, and "(listfile)"; only that where the list
    // cannot be read (why in `list.listUnread`). None, with the reason in
    // LastError, where the list states more than its stored bytes hold.
    std::optional<QHash<quint64, QByteArray>> ListedNames(Archive archive, const MpqTables& tables, MpqFileList& list);

    bool initialized_ = false;
    std::vector<Opened> open_;
    std::vector<OpenFile> files_;
    QString lastError_;
};

// The process's one library.
MpqLibrary& Mpq();

}  // namespace platform
