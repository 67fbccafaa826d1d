#include "client/game/start/PatchArchive.h"

#include "client/game/start/War3Folder.h"
#include "client/support/ErrorLog.h"
#include "platform/mpq/MpqLibrary.h"
#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <cstdio>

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

// War3's archive as its backup, copied under a temporary name first; true
// when the backup exists afterwards.
bool MakeBackup(const QString& target, const QString& backup) {
    if (QFileInfo(backup).isFile()) return true;
    const QString temporary = backup + War3Folder::TemporarySuffix();
    QFile::remove(temporary);
    if (!QFile::copy(target, temporary)) return false;
    const QByteArray from = QFile::encodeName(temporary);
    const QByteArray to = QFile::encodeName(backup);
    if (renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0) return true;
    QFile::remove(temporary);
    return false;
}

}  // namespace

void War3VerChange(const QString& programPath, const QString& sourcePath, MpqUpdateCalls& mpq) {
    if (programPath.isEmpty()) return;
    const QString folder = platform::ResolvePath(War3Folder::GameFolder(programPath));
    const QString target = platform::ResolvePath(folder + QStringLiteral("/War3Patch.mpq"));
    const QString backup = platform::ResolvePath(folder + QStringLiteral("/War3Patch.mpq.bak"));
    if (!QFileInfo(target).isFile()) return;
    if (!MakeBackup(target, backup)) {
        WriteLog(QStringLiteral("War3VerChange: \"%1\" has no backup, so it stays unpatched").arg(target));
        return;
    }
    MpqUpdateCalls::Archive archive = mpq.MpqOpenArchiveForUpdate(target, kOpenFlags, kMaxFiles);
    if (!archive) return;
    MpqUpdateCalls::Archive source = mpq.SFileOpenArchive(platform::ResolvePath(sourcePath));
    if (!source) {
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
        MpqUpdateCalls::File file = mpq.SFileOpenFileEx(source, name);
        if (!file) continue;
        QByteArray data(static_cast<qsizetype>(entry.fullSize), '\0');
        const bool read = mpq.SFileReadFile(file, data);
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
