#include "launch/core/StaleTemporaries.h"

#include "launch/core/ReplacingFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace launcher {
namespace {

const QString kFmzSuffix = QStringLiteral(".xxx");
const QString kExpandSuffix = QStringLiteral(".tmp");

// The six random letters a save temporary adds to its file's name.
const QString kSaveMark = QStringLiteral("\\.[A-Za-z0-9]{6}");

bool Remove(const QString& path, QStringList& removed) {
    if (!QFile::remove(path)) return false;
    removed << path;
    return true;
}

// Plain files of `dir` (no links) whose names match `pattern` in full.
QStringList Matching(const QDir& dir, const QRegularExpression& pattern) {
    QStringList found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (pattern.match(name).hasMatch() && !QFileInfo(dir.filePath(name)).isSymLink()) found << dir.filePath(name);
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

    const QRegularExpression topLevel(QStringLiteral("^(tmpb\\.ini|(ver\\.ini|gamelist\\.xml)%1)$").arg(kSaveMark));
    for (const QString& path : Matching(top, topLevel)) Remove(path, removed);

    static const QRegularExpression gameFolder(QStringLiteral("^g([0-9]+)$"));
    for (const QString& name : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch game = gameFolder.match(name);
        if (!game.hasMatch()) continue;
        const QRegularExpression part(
            QStringLiteral("^%1\\.xml\\.part(%2)?$").arg(QRegularExpression::escape(game.captured(1)), kSaveMark));
        for (const QString& path : Matching(QDir(top.filePath(name)), part)) Remove(path, removed);
    }
    return removed;
}

}  // namespace launcher
