#include "launch/core/PackagePaths.h"

#include "platform/paths/ProgramPaths.h"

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

}  // namespace

std::optional<QString> PackageEntryPath(const QString& folder, const QString& entry) {
    if (HasWildcard(entry)) return std::nullopt;
    return platform::ConfinedPath(folder, entry, true);
}

std::optional<QString> PackagePatternPath(const QString& folder, const QString& pattern) {
    if (HasWildcard(FolderPart(pattern))) return std::nullopt;
    return platform::ConfinedPath(folder, pattern, true);
}

std::optional<QString> PackageFilePath(const QString& folder, const QString& name) {
    if (HasWildcard(name)) return std::nullopt;
    return platform::ConfinedPath(folder, name, false);
}

}  // namespace launcher
