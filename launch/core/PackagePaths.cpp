#include "launch/core/PackagePaths.h"

#include "platform/paths/ProgramPaths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace launcher {
namespace {

bool HasWildcard(const QString& text) {
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

// The part of `name` before its last separator ("" when it has none).
QString FolderPart(const QString& name) {
    static const QRegularExpression separator(QStringLiteral("[\\\\/]"));
    const qsizetype last = name.lastIndexOf(separator);
    return last < 0 ? QString() : name.left(last);
}

// Where the folder that holds `path` really is, every symbolic link followed:
// the nearest folder on its way that exists (those below it do not yet, and
// would be made inside it). Empty when that is a link that leads nowhere.
QString ResolvedFolderOf(const QString& path) {
    QString folder = QFileInfo(path).absolutePath();
    for (;;) {
        const QFileInfo info(folder);
        if (info.exists() || info.isSymLink()) return info.canonicalFilePath();
        const QString parent = info.absolutePath();
        if (parent == folder) return {};
        folder = parent;
    }
}

// A name that stays inside `folder` by its components may still pass through
// a linked folder that leads out of it.
std::optional<QString> InsideResolved(const QString& folder, const std::optional<QString>& path) {
    if (!path) return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString resolved = ResolvedFolderOf(*path);
    if (root.isEmpty() || resolved.isEmpty()) return std::nullopt;
    if (resolved == root || root == QLatin1String("/") || resolved.startsWith(root + QLatin1Char('/'))) return path;
    return std::nullopt;
}

}  // namespace

std::optional<QString> PackageEntryPath(const QString& folder, const QString& entry) {
    if (HasWildcard(entry)) return std::nullopt;
    return InsideResolved(folder, platform::ConfinedPath(folder, entry, true));
}

std::optional<QString> PackagePatternPath(const QString& folder, const QString& pattern) {
    if (HasWildcard(FolderPart(pattern))) return std::nullopt;
    return InsideResolved(folder, platform::ConfinedPath(folder, pattern, true));
}

std::optional<QString> PackageFilePath(const QString& folder, const QString& name) {
    if (HasWildcard(name)) return std::nullopt;
    return platform::ConfinedPath(folder, name, false);
}

}  // namespace launcher
