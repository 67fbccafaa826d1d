#include "client/game/start/PatchArchive.h"

#include "client/game/start/War3Folder.h"
#include "client/support/ErrorLog.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <new>

namespace korvath {
namespace {

using platform::MpqUpdateCalls;

constexpr uint32_t kOpenFlags = 6;
constexpr uint32_t kMaxFiles = 1024;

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

}  // namespace

void War3VerChange(const QString& programPath, const QString& sourcePath, MpqUpdateCalls& mpq, const QString& journal) {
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
    std::vector<platform::MpqListEntry> list(mpq.SFileHashTableSize(source));
    if (list.empty() || !mpq.SFileListFiles(source, list)) {
        mpq.MpqCloseUpdatedArchive(archive);
        mpq.SFileCloseArchive(source);
        return;
    }
    for (const platform::MpqListEntry& entry : list) {
        if (entry.exists == 0) continue;
        QByteArray name = entry.name;
        name.replace('\0', QByteArray());
        if (name.size() < 3) {
            WriteLog(QStringLiteral("War3VerChange: the name \"%1\" is too short; the update ends there")
                         .arg(QString::fromLocal8Bit(name)));
            break;
        }
        if (name == "(listfile)") continue;
        // A size the archive cannot hold is a false one: the read would cost
        // what it states, not what the archive holds.
        const uint64_t most = mpq.MostFileBytes(source, entry.flags);
        if (entry.fullSize > most) {
            WriteLog(QStringLiteral("War3VerChange: \"%1\" states %2 bytes, more than its archive can hold (%3); "
                                    "it is passed over")
                         .arg(QString::fromLocal8Bit(name))
                         .arg(entry.fullSize)
                         .arg(most));
            continue;
        }
        MpqUpdateCalls::File file = mpq.SFileOpenFileEx(source, name);
        if (!file) continue;
        QByteArray data;
        bool read = false;
        try {
            read = mpq.SFileReadFile(file, entry.fullSize, data);
        } catch (const std::bad_alloc&) {
            WriteLog(QStringLiteral("War3VerChange: \"%1\" (%2 bytes) does not fit in memory; it is passed over")
                         .arg(QString::fromLocal8Bit(name))
                         .arg(entry.fullSize));
        }
        const uint32_t flags = mpq.SFileFileFlags(file);
        if (read) {
            const Compression compression = CompressionOf(name);
            mpq.MpqAddFileFromBufferEx(archive, data, name, flags | MpqUpdateCalls::kReplaceExisting, compression.type,
                                       compression.level);
        }
        mpq.SFileCloseFile(file);
    }
    mpq.MpqCloseUpdatedArchive(archive);
    mpq.SFileCloseArchive(source);
}

}  // namespace korvath
