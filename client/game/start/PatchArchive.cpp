#include "client/game/start/PatchArchive.h"

#include "client/game/start/War3Folder.h"
#include "client/support/ErrorLog.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>
#include <algorithm>
#include <new>
#include <unordered_set>

namespace korvath {
namespace {

using platform::MpqListEntry;
using platform::MpqUpdateCalls;

constexpr uint32_t kOpenFlags = 6;
constexpr uint32_t kMaxFiles = 1024;
// A file of at most this many bytes is read once, whole.
constexpr uint32_t kWhole = platform::MpqLibrary::kReadPiece;
// A larger one goes across a piece at a time.
constexpr uint32_t kPiece = 256 * 1024;

struct Compression {
    uint32_t type;
    int32_t level;
};

// By the name's last three characters, letter case counting.
Compression CompressionOf(const QByteArray& name) {
    const QByteArray end = name.right(3);
    if (end == "wav") return {0x81, -1};
    if (end == "bik" || end == "smk" || end == "w3m" || end == "w3x" || end == "w3n") return {0, 0};
    return {2, -1};
}

QString Named(const QByteArray& name) { return QString::fromLocal8Bit(name); }

// Why a file of the client's archive is passed over before it is read, or
// nothing when it may be.
QString RefusalOf(const MpqListEntry& entry) {
    const uint64_t honest = platform::MostHonestBytes(entry.flags, entry.storedSize);
    if (entry.fullSize <= honest) return {};
    if (honest == entry.storedSize) {
        return QStringLiteral("it states %1 bytes, more than its %2 stored bytes").arg(entry.fullSize).arg(entry.storedSize);
    }
    return QStringLiteral("it states %1 bytes, more than its %2 compressed bytes honestly expand to (%3)")
        .arg(entry.fullSize)
        .arg(entry.storedSize)
        .arg(honest);
}

// The files to copy, in the list's order, and what they state together.
struct Plan {
    std::vector<const MpqListEntry*> files;
    uint64_t bytes = 0;
};

Plan PlanOf(const std::vector<MpqListEntry>& list, const QString& listError) {
    Plan plan;
    std::unordered_set<uint32_t> blocks;
    int unnamed = 0;
    int repeated = 0;
    for (const MpqListEntry& entry : list) {
        if (entry.exists == 0) continue;
        if (entry.name.isEmpty()) {
            ++unnamed;
            continue;
        }
        if (entry.name.size() < 3) {
            WriteLog(QStringLiteral("War3VerChange: the name \"%1\" is too short; the update ends there").arg(Named(entry.name)));
            break;
        }
        if (entry.name == "(listfile)") continue;
        if (!blocks.insert(entry.block).second) {
            ++repeated;
            continue;
        }
        if (const QString refusal = RefusalOf(entry); !refusal.isEmpty()) {
            WriteLog(QStringLiteral("War3VerChange: \"%1\" is passed over: %2").arg(Named(entry.name), refusal));
            continue;
        }
        plan.files.push_back(&entry);
        plan.bytes += std::max<uint64_t>(entry.fullSize, kLeastPatchFileBytes);
    }
    // War3 finds a file by its name only: one without a name is of no use to it.
    if (unnamed > 0) {
        WriteLog(QStringLiteral("War3VerChange: files the client's archive does not name are passed over: %1%2")
                     .arg(unnamed)
                     .arg(listError.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(listError)));
    }
    if (repeated > 0) {
        WriteLog(QStringLiteral("War3VerChange: %1 more entries of the client's archive name files listed before; "
                                "each file is copied once")
                     .arg(repeated));
    }
    return plan;
}

// The file's next `size` bytes; false when they cannot be read, also for
// want of memory.
bool ReadPiece(MpqUpdateCalls& mpq, MpqUpdateCalls::File file, const QByteArray& name, uint32_t size, QByteArray& piece) {
    try {
        return mpq.SFileReadFile(file, size, piece);
    } catch (const std::bad_alloc&) {
        WriteLog(QStringLiteral("War3VerChange: a piece of \"%1\" (%2 bytes) does not fit in memory").arg(Named(name)).arg(size));
        return false;
    }
}

// Reads the file through without keeping it: true when it gives every byte
// it states.
bool ReadsWhole(MpqUpdateCalls& mpq, MpqUpdateCalls::File file, const QByteArray& name, uint32_t size,
                const std::function<void()>& letEventsRun) {
    QByteArray piece;
    for (uint32_t done = 0; done < size; done += kPiece) {
        if (done > 0 && letEventsRun) letEventsRun();
        if (!ReadPiece(mpq, file, name, std::min(kPiece, size - done), piece)) return false;
    }
    return true;
}

// Adds the file to War3's archive, replacing one of its name: from `whole`
// when it holds the file, otherwise a piece read and a piece written at a
// time.
void AddFile(MpqUpdateCalls& mpq, MpqUpdateCalls::File file, MpqUpdateCalls::Archive archive, const MpqListEntry& entry,
             const QByteArray& whole, const std::function<void()>& letEventsRun) {
    const QByteArray& name = entry.name;
    const uint32_t size = entry.fullSize;
    const uint32_t flags = mpq.SFileFileFlags(file);
    const Compression compression = CompressionOf(name);
    MpqUpdateCalls::File added = mpq.MpqCreateFile(archive, name, size, flags | MpqUpdateCalls::kReplaceExisting,
                                                   compression.type, compression.level);
    if (!added) {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" is not added: %2").arg(Named(name), mpq.LastError()));
        return;
    }
    bool copied = true;
    if (whole.size() == qsizetype{size}) {
        copied = mpq.MpqWriteFile(added, whole, compression.type);
    } else {
        QByteArray piece;
        for (uint32_t done = 0; copied && done < size; done += kPiece) {
            if (done > 0 && letEventsRun) letEventsRun();
            copied = ReadPiece(mpq, file, name, std::min(kPiece, size - done), piece) &&
                     mpq.MpqWriteFile(added, piece, compression.type);
        }
    }
    if (!mpq.MpqFinishFile(added) || !copied) {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" was not added whole: %2").arg(Named(name), mpq.LastError()));
    }
}

// Copies one file of the client's archive into War3's, once it reads whole.
void CopyFile(MpqUpdateCalls& mpq, MpqUpdateCalls::Archive source, MpqUpdateCalls::Archive archive,
              const MpqListEntry& entry, const std::function<void()>& letEventsRun) {
    const QByteArray& name = entry.name;
    MpqUpdateCalls::File file = mpq.SFileOpenFileEx(source, name);
    if (!file) {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" is passed over: %2").arg(Named(name), mpq.LastError()));
        return;
    }
    QByteArray whole;
    bool reads = false;
    if (entry.fullSize <= kWhole) {
        reads = ReadPiece(mpq, file, name, entry.fullSize, whole);
    } else {
        // The read through leaves the library's place at the file's end:
        // the copy reads it again from a fresh opening.
        reads = ReadsWhole(mpq, file, name, entry.fullSize, letEventsRun);
        mpq.SFileCloseFile(file);
        file = reads ? mpq.SFileOpenFileEx(source, name) : nullptr;
        reads = file != nullptr;
    }
    if (reads) {
        AddFile(mpq, file, archive, entry, whole, letEventsRun);
    } else {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" cannot be read whole; it is passed over").arg(Named(name)));
    }
    if (file) mpq.SFileCloseFile(file);
}

}  // namespace

void War3VerChange(const QString& programPath, const QString& sourcePath, MpqUpdateCalls& mpq, const QString& journal,
                   const std::function<void()>& letEventsRun) {
    if (programPath.isEmpty()) return;
    const QString folder = platform::ResolvePath(War3Folder::GameFolder(programPath));
    const QString target = platform::ResolvePath(folder + QStringLiteral("/War3Patch.mpq"));
    if (!QFileInfo(target).isFile()) return;
    if (!War3Folder(programPath, QString(), journal).KeepArchive()) {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" has no backup of the client's, so it stays unpatched").arg(target));
        return;
    }
    MpqUpdateCalls::Archive archive = mpq.MpqOpenArchiveForUpdate(target, kOpenFlags, kMaxFiles);
    if (!archive) {
        WriteLog(QStringLiteral("War3VerChange: %1; it stays unpatched").arg(mpq.LastError()));
        return;
    }
    MpqUpdateCalls::Archive source = mpq.SFileOpenArchive(platform::ResolvePath(sourcePath));
    if (!source) {
        WriteLog(QStringLiteral("War3VerChange: %1; \"%2\" stays unpatched").arg(mpq.LastError(), target));
        mpq.MpqCloseUpdatedArchive(archive);
        return;
    }
    std::vector<MpqListEntry> list(mpq.SFileHashTableSize(source));
    const bool listed = !list.empty() && mpq.SFileListFiles(source, list);
    const Plan plan = listed ? PlanOf(list, mpq.LastError()) : Plan{};
    if (plan.bytes > kMostPatchBytes) {
        WriteLog(QStringLiteral("War3VerChange: the client's archive states %1 bytes in %2 files, more than one start "
                                "copies (%3); \"%4\" stays as it was")
                     .arg(plan.bytes)
                     .arg(plan.files.size())
                     .arg(kMostPatchBytes)
                     .arg(target));
    } else if (!plan.files.empty()) {
        if (!mpq.MpqMakeRoom(archive, static_cast<uint32_t>(plan.files.size()))) {
            WriteLog(QStringLiteral("War3VerChange: %1; the files beyond War3's room are not added").arg(mpq.LastError()));
        }
        for (const MpqListEntry* entry : plan.files) {
            if (letEventsRun) letEventsRun();
            if (!mpq.IsOpen(archive) || !mpq.IsOpen(source)) {
                WriteLog(QStringLiteral("War3VerChange: the archives were closed meanwhile; the update ends there"));
                break;
            }
            CopyFile(mpq, source, archive, *entry, letEventsRun);
        }
    }
    mpq.MpqCloseUpdatedArchive(archive);
    mpq.SFileCloseArchive(source);
}

}  // namespace korvath
