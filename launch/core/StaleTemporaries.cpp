#include "launch/core/StaleTemporaries.h"

#include "launch/core/ReplacingFile.h"
#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace launcher {
namespace {

const QString kFmzSuffix = QStringLiteral(".xxx");
const QString kExpandSuffix = QStringLiteral(".tmp");

bool Remove(const QString& path, QStringList& removed) {
    if (!QFile::remove(path)) return false;
    removed << path;
    return true;
}

// Plain files of `dir` (no links) that are `file` itself when `itself`, or a
// save temporary of it.
QStringList Matching(const QDir& dir, const QString& file, bool itself) {
    QStringList found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const bool match = (itself && name == file) || platform::WholeFile::IsTemporaryOf(name, file);
        if (match && !QFileInfo(dir.filePath(name)).isSymLink()) found << dir.filePath(name);
    }
    return found;
}

// Whether `name`, one of the plain files `names` of a folder, is a temporary
// of the release.
bool ReleaseTemporary(const QString& name, const QStringList& names) {
    for (const QString& suffix : {ReplacingFile::kSuffix, kFmzSuffix}) {
        if (name.endsWith(suffix) && name.size() > suffix.size()) return true;
    }
    if (!name.endsWith(kExpandSuffix) || name.size() == kExpandSuffix.size()) return false;
    const QString expanded = name.chopped(kExpandSuffix.size());
    return names.contains(expanded == QLatin1String("launch.new") ? QStringLiteral("launch.xxx") : expanded + kFmzSuffix);
}

void CleanFolder(const QDir& dir, QStringList& removed) {
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!QFileInfo(dir.filePath(name)).isSymLink()) names << name;
    }
    for (const QString& name : names) {
        if (ReleaseTemporary(name, names)) Remove(dir.filePath(name), removed);
    }
}

}  // namespace

QStringList RemoveStaleTemporaries(const QString& folder) {
    QStringList removed;
    const QDir top(folder);
    if (!top.exists()) return removed;

    CleanFolder(top, removed);
    QDirIterator folders(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) CleanFolder(QDir(folders.next()), removed);

    for (const QString& path : Matching(top, QStringLiteral("tmpb.ini"), true)) Remove(path, removed);
    for (const QString& file : {QStringLiteral("ver.ini"), QStringLiteral("gamelist.xml")}) {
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
