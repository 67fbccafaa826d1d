#include "launch/core/StaleTemporaries.h"

#include "launch/core/PackageRelease.h"
#include "launch/core/UpdateFiles.h"
#include "launch/core/UpdaterSwap.h"
#include "launch/disk/ReplacingFile.h"
#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace launcher {
namespace {

const QString kTempIni = QStringLiteral("tmpb.ini");

bool Remove(const QString& path, QStringList& removed) {
    if (!QFile::remove(path)) return false;
    removed << path;
    return true;
}

// A save temporary goes only when no save, in this process or another, is
// still writing it.
void RemoveSaveCopy(const QString& path, QStringList& removed) {
    if (platform::WholeFile::RemoveUnheld(path)) removed << path;
}

bool PlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// Plain files of `dir` (no links) that are save temporaries of `file`.
QStringList SaveCopies(const QDir& dir, const QString& file) {
    QStringList found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (platform::WholeFile::IsTemporaryOf(name, file) && PlainFile(dir.filePath(name))) found << dir.filePath(name);
    }
    return found;
}

// The temporaries of a release cut short, as its "tmpb.ini" lists them. A
// release writes the package's whole INI block there before any file and
// deletes it when done; a "tmpb.ini" of any other size is not one it wrote.
void CleanInterruptedRelease(const QString& folder, QStringList& removed) {
    const QString tempIni = FileIn(folder, kTempIni);
    if (!PlainFile(tempIni)) return;
    QFile file(tempIni);
    if (file.size() != PackageRelease::kIniBlocks * PackageRelease::kPackageBlock || !file.open(QIODevice::ReadOnly)) return;
    const QByteArray block = file.readAll();
    file.close();
    // A new updater its record vouches for waits to take its name.
    const bool staged = IsRecordedStagedUpdater(folder);
    for (const QString& path : PackageRelease::Temporaries(folder, block)) {
        if (staged && path == StagedUpdaterPath(folder)) continue;
        if (PlainFile(path)) Remove(path, removed);
    }
    Remove(tempIni, removed);
}

}  // namespace

QStringList RemoveStaleTemporaries(const QString& folder) {
    QStringList removed;
    const QDir top(folder);
    if (!top.exists()) return removed;

    CleanInterruptedRelease(folder, removed);
    // A release killed while it wrote its INI block, before any file.
    const QString tempIniCopy = FileIn(folder, kTempIni) + ReplacingFile::kSuffix;
    if (PlainFile(tempIniCopy)) Remove(tempIniCopy, removed);
    const QString record = QFileInfo(StagedRecordPath(folder)).fileName();
    for (const QString& file : {kTempIni, QStringLiteral("ver.ini"), QStringLiteral("gamelist.xml"), record}) {
        for (const QString& path : SaveCopies(top, file)) RemoveSaveCopy(path, removed);
    }

    static const QRegularExpression gameFolder(QStringLiteral("^g([0-9]+)$"));
    for (const QString& name : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch game = gameFolder.match(name);
        if (!game.hasMatch()) continue;
        const QDir games(top.filePath(name));
        const QString part = game.captured(1) + QStringLiteral(".xml.part");
        if (PlainFile(games.filePath(part))) Remove(games.filePath(part), removed);
        for (const QString& path : SaveCopies(games, part)) RemoveSaveCopy(path, removed);
    }
    return removed;
}

}  // namespace launcher
