#include "launch/core/StaleTemporaries.h"

#include "launch/core/PackageRelease.h"
#include "launch/core/UpdateFiles.h"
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

bool PlainFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// Plain files of `dir` (no links) that are `file` itself when `itself`, or a
// save temporary of it.
QStringList Matching(const QDir& dir, const QString& file, bool itself) {
    QStringList found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const bool match = (itself && name == file) || platform::WholeFile::IsTemporaryOf(name, file);
        if (match && PlainFile(dir.filePath(name))) found << dir.filePath(name);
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
    for (const QString& path : PackageRelease::Temporaries(folder, block)) {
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
    for (const QString& file : {kTempIni, QStringLiteral("ver.ini"), QStringLiteral("gamelist.xml")}) {
        for (const QString& path : Matching(top, file, false)) Remove(path, removed);
    }

    static const QRegularExpression gameFolder(QStringLiteral("^g([0-9]+)$"));
    for (const QString& name : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch game = gameFolder.match(name);
        if (!game.hasMatch()) continue;
        const QString part = game.captured(1) + QStringLiteral(".xml.part");
        for (const QString& path : Matching(QDir(top.filePath(name)), part, true)) Remove(path, removed);
    }
    return removed;
}

}  // namespace launcher
