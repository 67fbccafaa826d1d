#include "client/game/start/PatchArchive.h"

#include "client/game/start/War3Folder.h"
#include "client/support/ErrorLog.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/mpq/MpqStatedBytes.h"
#include "platform/mpq/PlacedFile.h"
#include "platform/paths/ProgramPaths.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <new>
#include <optional>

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

// The files to copy, in the list's order, and what their names (the list's
// among them, which the listing read) state against what they store.
struct Plan {
    explicit Plan(uint64_t archiveBytes) : statement(archiveBytes) {}
    std::vector<const MpqListEntry*> files;
    platform::MpqStatedBytes statement;
    // Named files the update does not look at (after a name too short).
    int notLooked = 0;
};

Plan PlanOf(const platform::MpqFileList& list) {
    Plan plan(list.archiveBytes);
    for (size_t at = 0; at < list.files.size(); ++at) {
        const MpqListEntry& entry = list.files[at];
        if (entry.name.size() < 3) {
            WriteLog(QStringLiteral("War3VerChange: the name \"%1\" is too short; the update ends there").arg(Named(entry.name)));
            plan.notLooked = static_cast<int>(list.files.size() - at);
            break;
        }
        plan.statement.Add(entry.block, entry.fullSize, entry.at, entry.storedSize);
        if (entry.name != "(listfile)") plan.files.push_back(&entry);
    }
    // War3 finds a file by its name only: one without a name is of no use to it.
    if (list.unnamed > 0) {
        WriteLog(QStringLiteral("War3VerChange: files the client's archive does not name are passed over: %1")
                     .arg(list.unnamed));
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
bool AddFile(MpqUpdateCalls& mpq, MpqUpdateCalls::File file, MpqUpdateCalls::Archive archive, const MpqListEntry& entry,
             const QByteArray& whole, const std::function<void()>& letEventsRun) {
    const QByteArray& name = entry.name;
    const uint32_t size = entry.fullSize;
    const uint32_t flags = mpq.SFileFileFlags(file);
    const Compression compression = CompressionOf(name);
    MpqUpdateCalls::File added = mpq.MpqCreateFile(archive, name, size, flags | MpqUpdateCalls::kReplaceExisting,
                                                   compression.type, compression.level);
    if (!added) {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" is not added: %2").arg(Named(name), mpq.LastError()));
        return false;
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
    if (mpq.MpqFinishFile(added) && copied) return true;
    WriteLog(QStringLiteral("War3VerChange: \"%1\" was not added whole: %2").arg(Named(name), mpq.LastError()));
    return false;
}

// Copies one file of the client's archive into War3's, once it reads whole;
// true when it was added.
bool CopyFile(MpqUpdateCalls& mpq, MpqUpdateCalls::Archive source, MpqUpdateCalls::Archive archive,
              const MpqListEntry& entry, const std::function<void()>& letEventsRun) {
    const QByteArray& name = entry.name;
    MpqUpdateCalls::File file = mpq.SFileOpenFileEx(source, name);
    if (!file) {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" is passed over: %2").arg(Named(name), mpq.LastError()));
        return false;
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
    const bool added = reads && AddFile(mpq, file, archive, entry, whole, letEventsRun);
    if (!reads) WriteLog(QStringLiteral("War3VerChange: \"%1\" cannot be read whole; it is passed over").arg(Named(name)));
    if (file) mpq.SFileCloseFile(file);
    return added;
}

// What the user hears where War3's start waits on the update: that War3's
// archive stays as it was, or the files of the client's archive War3 goes
// without, and why.
QString Notice(const QString& what) {
    return QStringLiteral("%1，游戏可能无法正常运行。").arg(what);
}

QString Unchanged(const QString& why) {
    return Notice(QStringLiteral("补丁文件124e.mpq%1，War3Patch.mpq未作改动").arg(why));
}

QString FilesLeftOut(int count) {
    return Notice(QStringLiteral("补丁文件124e.mpq中有%1个文件未能加入War3Patch.mpq").arg(count));
}

QString Megabytes(uint64_t bytes) { return QString::number(static_cast<double>(bytes) / (1 << 20), 'f', 1); }

// Adds the plan's files to War3's archive; returns how many were added.
int CopyPlan(MpqUpdateCalls& mpq, MpqUpdateCalls::Archive source, MpqUpdateCalls::Archive archive, const Plan& plan,
             const std::function<void()>& letEventsRun) {
    if (!mpq.MpqMakeRoom(archive, static_cast<uint32_t>(plan.files.size()))) {
        WriteLog(QStringLiteral("War3VerChange: %1; the files beyond War3's room are not added").arg(mpq.LastError()));
    }
    int added = 0;
    for (const MpqListEntry* entry : plan.files) {
        if (letEventsRun) letEventsRun();
        if (!mpq.IsOpen(archive) || !mpq.IsOpen(source)) {
            WriteLog(QStringLiteral("War3VerChange: the archives were closed meanwhile; the update ends there"));
            break;
        }
        if (CopyFile(mpq, source, archive, *entry, letEventsRun)) ++added;
    }
    return added;
}

// Why the client's archive is not listed, as the user hears it.
QString NotListed(platform::MpqListRefusal refusal) {
    switch (refusal) {
    case platform::MpqListRefusal::kLookUps:
        return QStringLiteral("的文件表中查找文件名的代价超过上限");
    case platform::MpqListRefusal::kListStatesBeyond:
        return QStringLiteral("的文件列表声明的大小远超其存储的数据");
    case platform::MpqListRefusal::kNone:
        break;
    }
    return QStringLiteral("无法读取");
}

// Lists the client's archive, checks what it states and adds its files to
// War3's archive `target`; returns what the user hears.
QString Patch(MpqUpdateCalls& mpq, MpqUpdateCalls::Archive source, MpqUpdateCalls::Archive archive, const QString& target,
              const std::function<void()>& letEventsRun) {
    const QString unchanged = QStringLiteral("; \"%1\" stays as it was").arg(target);
    platform::MpqFileList list;
    if (mpq.SFileHashTableSize(source) == 0) {
        WriteLog(QStringLiteral("War3VerChange: the client's archive holds no hash table") + unchanged);
        return Unchanged(QStringLiteral("中没有可加入的文件"));
    }
    if (!mpq.SFileListFiles(source, list)) {
        WriteLog(QStringLiteral("War3VerChange: the client's archive is not listed: %1").arg(mpq.LastError()) + unchanged);
        return Unchanged(NotListed(list.refusal));
    }
    const bool holdsFiles =
        list.unnamed > 0 || std::any_of(list.files.begin(), list.files.end(), [](const MpqListEntry& entry) {
            return entry.name != "(listfile)";
        });
    if (!holdsFiles) {
        WriteLog(QStringLiteral("War3VerChange: the client's archive holds no file to add") + unchanged);
        return Unchanged(QStringLiteral("中没有可加入的文件"));
    }
    if (!list.listUnread.isEmpty()) {
        WriteLog(QStringLiteral("War3VerChange: the client's archive names none of its %1 files: %2")
                     .arg(list.unnamed)
                     .arg(list.listUnread) +
                 unchanged);
        return Unchanged(QStringLiteral("的文件列表无法读取"));
    }
    const Plan plan = PlanOf(list);
    const platform::MpqStatedBytes& statement = plan.statement;
    if (statement.Beyond()) {
        WriteLog(QStringLiteral("War3VerChange: the client's archive names %1 files stating %2 bytes, %3 beyond what their "
                                "%4 stored bytes hold (at most %5)")
                     .arg(plan.files.size())
                     .arg(statement.Stated())
                     .arg(statement.StatedBeyond())
                     .arg(statement.Stored())
                     .arg(platform::MpqStatedBytes::kMostBeyond) +
                 unchanged);
        return Unchanged(QStringLiteral("中的%1个文件共声明%2MB，远超其存储的%3MB数据所能容纳的")
                             .arg(plan.files.size())
                             .arg(Megabytes(statement.Stated()))
                             .arg(Megabytes(statement.Stored())));
    }
    if (plan.files.empty()) {
        WriteLog(QStringLiteral("War3VerChange: the client's archive names no file to add") + unchanged);
        return plan.notLooked > 0 ? FilesLeftOut(plan.notLooked) : Unchanged(QStringLiteral("中没有可加入的文件"));
    }
    QElapsedTimer clock;
    clock.start();
    const int added = CopyPlan(mpq, source, archive, plan, letEventsRun);
    WriteLog(QStringLiteral("War3VerChange: %1 of %2 files stating %3 bytes (%4 stored) added to \"%5\" in %6 ms")
                 .arg(added)
                 .arg(plan.files.size())
                 .arg(statement.Stated())
                 .arg(statement.Stored())
                 .arg(target)
                 .arg(clock.elapsed()));
    const int leftOut = plan.notLooked + static_cast<int>(plan.files.size()) - added;
    return leftOut > 0 ? FilesLeftOut(leftOut) : QString();
}

}  // namespace

QString War3VerChange(const QString& programPath, const QString& sourcePath, MpqUpdateCalls& mpq, const QString& journal,
                      const std::function<void()>& letEventsRun, QString* refused) {
    if (programPath.isEmpty()) return {};
    const QString folder = platform::ResolvePath(War3Folder::GameFolder(programPath));
    const QString target = platform::ResolvePath(folder + QStringLiteral("/War3Patch.mpq"));
    if (!QFileInfo(target).isFile()) return {};
    std::optional<platform::FileIdentity> placed;
    if (!War3Folder(programPath, QString(), journal).KeepArchive(&placed, refused)) {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" has no backup of the client's, so it stays unpatched").arg(target));
        // Where War3 must not start at all, `refused` says why instead.
        if (refused && !refused->isEmpty()) return {};
        return Notice(QStringLiteral("War3Patch.mpq无法备份，补丁未能更新"));
    }
    // The library writes into the copy the client placed, through its
    // descriptor: never into what a link put at the name meanwhile.
    const platform::PlacedFile copy(target, placed);
    if (!copy.Refusal().isEmpty()) {
        WriteLog(QStringLiteral("War3VerChange: %1; it stays unpatched").arg(copy.Refusal()));
        return Notice(QStringLiteral("War3Patch.mpq已被替换，补丁未能更新"));
    }
    MpqUpdateCalls::Archive archive = mpq.MpqOpenArchiveForUpdate(copy.Path(), kOpenFlags, kMaxFiles);
    if (!archive) {
        WriteLog(QStringLiteral("War3VerChange: %1; \"%2\" stays unpatched").arg(mpq.LastError(), target));
        return {};
    }
    MpqUpdateCalls::Archive source = mpq.SFileOpenArchive(platform::ResolvePath(sourcePath));
    if (!source) {
        WriteLog(QStringLiteral("War3VerChange: %1; \"%2\" stays unpatched").arg(mpq.LastError(), target));
        mpq.MpqCloseUpdatedArchive(archive);
        // Without the client's archive there is nothing to add.
        if (!QFileInfo::exists(platform::ResolvePath(sourcePath))) return {};
        return Notice(QStringLiteral("补丁文件124e.mpq无法读取，War3Patch.mpq未作改动"));
    }
    const QString notice = Patch(mpq, source, archive, target, letEventsRun);
    mpq.MpqCloseUpdatedArchive(archive);
    mpq.SFileCloseArchive(source);
    return notice;
}

}  // namespace korvath
