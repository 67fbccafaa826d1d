#include "platform/mpq/MpqLibrary.h"

#include "platform/mpq/MpqCrypt.h"
#include "platform/mpq/MpqStatedBytes.h"

#include <QSet>
#include <StormLib.h>
#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The client's archive is read as War3 reads it, as format 0 whatever its
// header states, and the library reads none of its files (neither the list
// of names nor the attributes) before it is asked to.
constexpr DWORD kReadingFlags = STREAM_FLAG_READ_ONLY | MPQ_OPEN_NO_LISTFILE | MPQ_OPEN_NO_ATTRIBUTES | MPQ_OPEN_FORCE_MPQ_V1;
constexpr char kListFile[] = "(listfile)";
static_assert(kMostReadHashEntries == HASH_TABLE_SIZE_MAX);

uint64_t NameKey(uint32_t nameA, uint32_t nameB) { return uint64_t{nameA} << 32 | nameB; }

// The block the library opens under `name`, without reading the file.
std::optional<uint32_t> LibraryBlock(HANDLE archive, const QByteArray& name) {
    HANDLE file = nullptr;
    if (!::SFileOpenFileEx(archive, name.constData(), SFILE_OPEN_FROM_MPQ, &file)) return std::nullopt;
    DWORD block = 0;
    const bool known = SFileGetFileInfo(file, SFileInfoFileIndex, &block, sizeof(block), nullptr);
    ::SFileCloseFile(file);
    if (!known) return std::nullopt;
    return block;
}

}  // namespace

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
    while (!open_.empty()) {
        if (!CloseArchive(open_.back().handle)) allClosed = false;
    }
    initialized_ = false;
    return allClosed;
}

MpqLibrary::Archive MpqLibrary::OpenArchive(const QString& path, bool forUpdate) {
    if (!initialized_) {
        lastError_ = QStringLiteral("\"%1\": the MPQ library is not initialised").arg(path);
        return nullptr;
    }
    QString refusal;
    std::optional<MpqTables> tables;
    const bool known = forUpdate ? MpqHeader::Checked(path, refusal).has_value()
                                 : (tables = MpqTables::Read(path, refusal)).has_value();
    if (!known) {
        lastError_ = QStringLiteral("\"%1\" is not opened as an MPQ archive: %2").arg(path, refusal);
        return nullptr;
    }
    HANDLE handle = nullptr;
    const QByteArray name = path.toLocal8Bit();
    if (!::SFileOpenArchive(name.constData(), 0, forUpdate ? 0 : kReadingFlags, &handle)) {
        lastError_ = QStringLiteral("\"%1\" cannot be opened as an MPQ archive: error %2").arg(path).arg(GetLastError());
        return nullptr;
    }
    ULONGLONG header = 0;
    if (tables && (!SFileGetFileInfo(handle, SFileMpqHeaderOffset, &header, sizeof(header), nullptr) ||
                   header != tables->Header().offset)) {
        ::SFileCloseArchive(handle);
        lastError_ = QStringLiteral("\"%1\": the library reads its header elsewhere than at byte %2")
                         .arg(path)
                         .arg(tables->Header().offset);
        return nullptr;
    }
    open_.push_back({handle, std::move(tables), 0});
    return handle;
}

const MpqLibrary::Opened* MpqLibrary::Find(Archive archive) const {
    const auto it = std::find_if(open_.begin(), open_.end(), [&](const Opened& o) { return o.handle == archive; });
    return it == open_.end() ? nullptr : &*it;
}

MpqLibrary::Opened* MpqLibrary::Find(Archive archive) {
    return const_cast<Opened*>(std::as_const(*this).Find(archive));
}

bool MpqLibrary::Holds(File file, bool adding) const {
    return file && std::any_of(files_.begin(), files_.end(),
                               [&](const OpenFile& f) { return f.handle == file && f.adding == adding; });
}

void MpqLibrary::Forget(File file) {
    files_.erase(std::remove_if(files_.begin(), files_.end(), [&](const OpenFile& f) { return f.handle == file; }),
                 files_.end());
}

bool MpqLibrary::CloseArchive(Archive archive) {
    const Opened* opened = Find(archive);
    if (!opened) {
        lastError_ = QStringLiteral("CloseArchive: not an open archive");
        return false;
    }
    // The library's file handles point into their archive: none outlives it.
    // A file still being added is ended, and dropped by the library.
    for (const OpenFile& file : files_) {
        if (file.archive != archive) continue;
        if (file.adding) SFileFinishFile(file.handle);
        else ::SFileCloseFile(file.handle);
    }
    files_.erase(std::remove_if(files_.begin(), files_.end(), [&](const OpenFile& f) { return f.archive == archive; }),
                 files_.end());
    open_.erase(open_.begin() + (opened - open_.data()));
    if (::SFileCloseArchive(archive)) return true;
    lastError_ = QStringLiteral("SFileCloseArchive failed: error %1").arg(GetLastError());
    return false;
}

MpqLibrary::Archive MpqLibrary::MpqOpenArchiveForUpdate(const QString& path, uint32_t flags, uint32_t maxFiles) {
    // Only opening an existing archive is asked for: no archive is ever made here.
    if (!(flags & kOpenExisting)) {
        lastError_ = QStringLiteral("\"%1\": only existing archives are opened for update").arg(path);
        return nullptr;
    }
    Archive archive = OpenArchive(path, true);
    if (!archive) return nullptr;
    // The room is made at the first add: an archive nothing is added to is
    // closed as it was.
    open_.back().room = maxFiles;
    return archive;
}

bool MpqLibrary::MakeRoom(Opened& opened, uint32_t adds) {
    const uint32_t asked = std::exchange(opened.room, 0);
    DWORD current = 0;
    DWORD held = 0;
    if (!SFileGetFileInfo(opened.handle, SFileMpqMaxFileCount, &current, sizeof(current), nullptr) ||
        !SFileGetFileInfo(opened.handle, SFileMpqNumberOfFiles, &held, sizeof(held), nullptr)) {
        lastError_ = QStringLiteral("the archive's room cannot be read: error %1").arg(GetLastError());
        return false;
    }
    const uint64_t wanted = std::max<uint64_t>(asked, adds == 0 ? 0 : uint64_t{held} + adds);
    if (wanted <= current) return true;
    const QString why = wanted > HASH_TABLE_SIZE_MAX ? QStringLiteral("an archive holds at most %1").arg(HASH_TABLE_SIZE_MAX)
                        : SFileSetMaxFileCount(opened.handle, static_cast<DWORD>(wanted))
                            ? QString()
                            : QStringLiteral("error %1").arg(GetLastError());
    if (why.isEmpty()) return true;
    lastError_ = QStringLiteral("room for %1 files (%2 held, %3 to add) cannot be made, only for %4: %5")
                     .arg(wanted)
                     .arg(held)
                     .arg(adds)
                     .arg(current)
                     .arg(why);
    return false;
}

bool MpqLibrary::MpqMakeRoom(Archive archive, uint32_t adds) {
    Opened* opened = Find(archive);
    if (!opened || opened->tables) {
        lastError_ = QStringLiteral("MpqMakeRoom: not an archive open for update");
        return false;
    }
    return MakeRoom(*opened, adds);
}

uint32_t MpqLibrary::SFileHashTableSize(Archive archive) {
    const Opened* opened = Find(archive);
    if (!opened) return 0;
    if (opened->tables) return static_cast<uint32_t>(opened->tables->Hashes().size());
    DWORD size = 0;
    if (!SFileGetFileInfo(archive, SFileMpqHashTableSize, &size, sizeof(size), nullptr)) return 0;
    return size;
}

std::optional<QHash<quint64, QByteArray>> MpqLibrary::ListedNames(Archive archive, const MpqTables& tables,
                                                                  MpqFileList& list) {
    // The names the hash table holds, by their checks, sorted to be looked up.
    std::vector<quint64> held;
    held.reserve(tables.Hashes().size());
    for (const MpqHashEntry& hash : tables.Hashes()) {
        if (hash.block < tables.Blocks().size()) held.push_back(NameKey(hash.nameA, hash.nameB));
    }
    std::sort(held.begin(), held.end());
    const quint64 listKey = NameKey(MpqHash(kListFile, MpqHashKind::kNameA), MpqHash(kListFile, MpqHashKind::kNameB));
    QHash<quint64, QByteArray> names;
    names.insert(listKey, kListFile);
    // What the list states is weighed before the library reads any of it.
    const std::optional<uint32_t> block = LibraryBlock(archive, kListFile);
    if (!block || *block >= tables.Blocks().size()) {
        list.listUnread = QStringLiteral("\"%1\" cannot be opened: error %2").arg(QLatin1String(kListFile)).arg(GetLastError());
        return names;
    }
    const MpqBlock& stored = tables.Blocks()[*block];
    MpqStatedBytes statement(tables.Header().fileBytes);
    statement.Add(*block, stored.fullSize, tables.Header().offset + stored.position, stored.storedSize);
    if (statement.Beyond()) {
        lastError_ = QStringLiteral("\"%1\" states %2 bytes, %3 beyond what its %4 stored bytes hold (at most %5)")
                         .arg(QLatin1String(kListFile))
                         .arg(statement.Stated())
                         .arg(statement.StatedBeyond())
                         .arg(stored.storedSize)
                         .arg(MpqStatedBytes::kMostBeyond);
        return std::nullopt;
    }
    File file = SFileOpenFileEx(archive, kListFile);
    if (!file) {
        list.listUnread = lastError_;
        return names;
    }
    // Read a piece at a time: a name ends at a line end or a ';', as the
    // library reads a list; one that reaches past a piece goes on in the next.
    QByteArray piece;
    QByteArray name;
    bool tooLong = false;
    const auto take = [&] {
        if (!name.isEmpty() && !tooLong) {
            const quint64 key = NameKey(MpqHash(name, MpqHashKind::kNameA), MpqHash(name, MpqHashKind::kNameB));
            // Of two names with the same checks, the first stands.
            if (!names.contains(key) && std::binary_search(held.begin(), held.end(), key)) names.insert(key, name);
        }
        name.clear();
        tooLong = false;
    };
    bool whole = true;
    for (uint32_t done = 0; whole && done < stored.fullSize; done += static_cast<uint32_t>(piece.size())) {
        whole = SFileReadFile(file, std::min(kReadPiece, stored.fullSize - done), piece) && !piece.isEmpty();
        for (const char byte : piece) {
            if (byte == '\r' || byte == '\n' || byte == ';') {
                take();
            } else if (name.size() + 1 < MAX_PATH) {
                name.append(byte);
            } else {
                // The library takes no name of MAX_PATH bytes or more.
                tooLong = true;
            }
        }
    }
    take();
    SFileCloseFile(file);
    if (!whole) {
        list.listUnread = QStringLiteral("\"%1\" cannot be read whole").arg(QLatin1String(kListFile));
        names.clear();
        names.insert(listKey, kListFile);
    }
    return names;
}

bool MpqLibrary::SFileListFiles(Archive archive, MpqFileList& list) {
    list = MpqFileList{};
    const Opened* opened = Find(archive);
    if (!opened || !opened->tables) {
        lastError_ = QStringLiteral("SFileListFiles: not an archive open for reading");
        return false;
    }
    const MpqTables& tables = *opened->tables;
    lastError_.clear();
    list.archiveBytes = tables.Header().fileBytes;
    const std::optional<QHash<quint64, QByteArray>> names = ListedNames(archive, tables, list);
    if (!names) {
        list.listUnread.clear();
        list.refusal = MpqListRefusal::kListStatesBeyond;
        return false;
    }
    const std::vector<MpqBlock>& blocks = tables.Blocks();
    // Each name once, at its first entry of the table; what its look-ups
    // cost is counted before the library makes any.
    std::vector<const QByteArray*> found;
    QSet<quint64> seen;
    uint64_t steps = 0;
    for (const MpqHashEntry& hash : tables.Hashes()) {
        if (hash.block >= blocks.size() || (blocks[hash.block].flags & MPQ_FILE_EXISTS) == 0) continue;
        const quint64 key = NameKey(hash.nameA, hash.nameB);
        const auto named = names->constFind(key);
        if (named == names->cend()) {
            ++list.unnamed;
            continue;
        }
        if (seen.contains(key)) continue;
        seen.insert(key);
        found.push_back(&*named);
        steps += kLookUpsPerName * tables.LookUpSteps(MpqHash(*named, MpqHashKind::kTablePlace));
    }
    if (steps > kMostLookUpSteps) {
        list.unnamed = 0;
        list.listUnread.clear();
        list.refusal = MpqListRefusal::kLookUps;
        lastError_ = QStringLiteral("looking its %1 names up would pass %2 entries of its hash table of %3, more than "
                                    "a listing passes (%4)")
                         .arg(found.size())
                         .arg(steps)
                         .arg(tables.Hashes().size())
                         .arg(kMostLookUpSteps);
        return false;
    }
    list.files.reserve(found.size());
    for (const QByteArray* name : found) {
        // A name the library opens elsewhere is listed with that file; one
        // it does not open at all is a file no name reaches.
        const std::optional<uint32_t> block = LibraryBlock(archive, *name);
        if (!block || *block >= blocks.size()) {
            ++list.unnamed;
            continue;
        }
        const MpqBlock& held = blocks[*block];
        list.files.push_back(
            MpqListEntry{held.fullSize, *name, held.flags, held.storedSize, *block, tables.Header().offset + held.position});
    }
    return true;
}

QString MpqLibrary::ReadRefusal(File file, const MpqTables& tables) {
    DWORD block = 0;
    ULONGLONG position = 0;
    MpqBlock read;
    DWORD key = 0;
    if (!SFileGetFileInfo(file, SFileInfoFileIndex, &block, sizeof(block), nullptr) ||
        !SFileGetFileInfo(file, SFileInfoByteOffset, &position, sizeof(position), nullptr) ||
        !SFileGetFileInfo(file, SFileInfoCompressedSize, &read.storedSize, sizeof(read.storedSize), nullptr) ||
        !SFileGetFileInfo(file, SFileInfoFileSize, &read.fullSize, sizeof(read.fullSize), nullptr) ||
        !SFileGetFileInfo(file, SFileInfoFlags, &read.flags, sizeof(read.flags), nullptr) ||
        !SFileGetFileInfo(file, SFileInfoEncryptionKey, &key, sizeof(key), nullptr)) {
        return QStringLiteral("the library tells not where it reads it from: error %1").arg(GetLastError());
    }
    read.position = static_cast<uint32_t>(position);
    if (block >= tables.Blocks().size() || position != read.position || !(tables.Blocks()[block] == read)) {
        return QStringLiteral("the library would read it otherwise than block %1 of the archive's table states").arg(block);
    }
    return tables.SectorRefusal(read, key);
}

MpqLibrary::File MpqLibrary::SFileOpenFileEx(Archive archive, const QByteArray& name) {
    const Opened* opened = Find(archive);
    if (!opened || !opened->tables) {
        lastError_ = QStringLiteral("\"%1\": not an archive open for reading").arg(QString::fromLocal8Bit(name));
        return nullptr;
    }
    HANDLE file = nullptr;
    if (!::SFileOpenFileEx(archive, name.constData(), SFILE_OPEN_FROM_MPQ, &file)) {
        lastError_ = QStringLiteral("\"%1\" cannot be opened: error %2").arg(QString::fromLocal8Bit(name)).arg(GetLastError());
        return nullptr;
    }
    if (const QString refusal = ReadRefusal(file, *opened->tables); !refusal.isEmpty()) {
        ::SFileCloseFile(file);
        lastError_ = QStringLiteral("\"%1\" is not read: %2").arg(QString::fromLocal8Bit(name), refusal);
        return nullptr;
    }
    files_.push_back({file, archive, false});
    return file;
}

bool MpqLibrary::SFileReadFile(File file, uint32_t size, QByteArray& buffer) {
    buffer.clear();
    if (!Holds(file, false)) return false;
    while (static_cast<uint64_t>(buffer.size()) < size) {
        const qsizetype at = buffer.size();
        const auto piece = static_cast<DWORD>(std::min<uint64_t>(kReadPiece, size - static_cast<uint64_t>(at)));
        buffer.resize(at + piece);
        DWORD read = 0;
        const bool whole = ::SFileReadFile(file, buffer.data() + at, piece, &read, nullptr) && read == piece;
        buffer.resize(at + static_cast<qsizetype>(std::min(read, piece)));
        if (!whole) return false;
    }
    return true;
}

uint32_t MpqLibrary::SFileFileFlags(File file) {
    DWORD flags = 0;
    if (!Holds(file, false) || !SFileGetFileInfo(file, SFileInfoFlags, &flags, sizeof(flags), nullptr)) return 0;
    return flags;
}

MpqLibrary::File MpqLibrary::MpqCreateFile(Archive archive, const QByteArray& name, uint32_t size, uint32_t flags,
                                            uint32_t compression, int32_t) {
    Opened* opened = Find(archive);
    if (!opened || opened->tables) {
        lastError_ = QStringLiteral("\"%1\": not an archive open for update").arg(QString::fromLocal8Bit(name));
        return nullptr;
    }
    if (opened->room != 0) MakeRoom(*opened, 0);
    DWORD storm = flags & (MPQ_FILE_ENCRYPTED | MPQ_FILE_FIX_KEY);
    if (flags & kReplaceExisting) storm |= MPQ_FILE_REPLACEEXISTING;
    if (compression != 0) storm |= MPQ_FILE_COMPRESS;
    HANDLE file = nullptr;
    if (!SFileCreateFile(archive, name.constData(), 0, size, 0, storm, &file)) {
        lastError_ = QStringLiteral("\"%1\" cannot be added: error %2").arg(QString::fromLocal8Bit(name)).arg(GetLastError());
        return nullptr;
    }
    files_.push_back({file, archive, true});
    return file;
}

bool MpqLibrary::MpqWriteFile(File file, const QByteArray& piece, uint32_t compression) {
    if (!Holds(file, true)) return false;
    return piece.isEmpty() || SFileWriteFile(file, piece.constData(), static_cast<DWORD>(piece.size()), compression);
}

bool MpqLibrary::MpqFinishFile(File file) {
    if (!Holds(file, true)) return false;
    // The library lets go of the handle either way.
    Forget(file);
    if (SFileFinishFile(file)) return true;
    lastError_ = QStringLiteral("a file cannot be finished: error %1").arg(GetLastError());
    return false;
}

bool MpqLibrary::SFileCloseFile(File file) {
    if (!Holds(file, false)) return false;
    Forget(file);
    return ::SFileCloseFile(file);
}

MpqLibrary& Mpq() {
    static MpqLibrary library;
    return library;
}

}  // namespace platform
