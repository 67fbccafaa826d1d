#include "launch/core/PackageFolder.h"

#include "platform/paths/ProgramPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <sys/stat.h>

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

PackageFolder::PackageFolder(QString folder) : folder_(std::move(folder)) {}

std::optional<QString> PackageFolder::EntryPath(const QString& entry) {
    if (HasWildcard(entry)) return std::nullopt;
    return Inside(platform::ConfinedPathIn(folder_, entry, true));
}

std::optional<QString> PackageFolder::PatternPath(const QString& pattern) {
    if (HasWildcard(FolderPart(pattern))) return std::nullopt;
    return Inside(platform::ConfinedPathIn(folder_, pattern, true));
}

QString PackageFolder::ResolvedFolderOf(const QString& path) {
    const QString start = QFileInfo(path).absolutePath();
    QString real;
    for (QString folder = start;;) {
        const auto found = resolved_.constFind(folder);
        if (found != resolved_.cend()) {
            real = *found;
            break;
        }
        // Something there, a link that may lead nowhere included.
        struct stat info {};
        if (::lstat(QFile::encodeName(folder).constData(), &info) == 0) {
            real = QFileInfo(folder).canonicalFilePath();
            resolved_.insert(folder, real);
            break;
        }
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder) break;
        folder = parent;
    }
    resolved_.insert(start, real);
    return real;
}

// A name that stays inside the folder by its components may still pass
// through a linked folder that leads out of it.
std::optional<QString> PackageFolder::Inside(const std::optional<QString>& path) {
    if (!path) return std::nullopt;
    if (!root_) root_ = QFileInfo(folder_).canonicalFilePath();
    const QString& root = *root_;
    const QString resolved = ResolvedFolderOf(*path);
    if (root.isEmpty() || resolved.isEmpty()) return std::nullopt;
    if (resolved == root || root == QLatin1String("/") || resolved.startsWith(root + QLatin1Char('/'))) return path;
    return std::nullopt;
}

}  // namespace launcher
