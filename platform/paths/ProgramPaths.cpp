#include "platform/paths/ProgramPaths.h"

#include "platform/paths/DiskPath.h"
#include "platform/paths/FolderListings.h"
#include "platform/userdata/AwayMountPoint.h"
#include "platform/userdata/UserDataPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {
namespace {

QString gProgramFolder;
QString gUserDataFolder;

QString ExecutableFolder() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).absolutePath();
}

QStringList Components(const QString& path) {
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return unified.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

bool HasDrive(const QString& name) { return name.size() >= 2 && name.at(1) == QLatin1Char(':'); }

bool Found(const QString& path) {
    const QFileInfo info(DiskPath(path));
    return info.exists() || info.isSymLink();
}

// `name` in the other letter case: upper, or lower for a name in upper case
// already; the name itself when it has no letters that have a case.
QString OtherCase(const QString& name) {
    const QString upper = name.toUpper();
    return upper != name ? upper : name.toLower();
}

// The entry of `dir` named `name` in any letter case, as the disk stores it;
// none when there is none.
std::optional<QString> MatchEntry(const QString& dir, const QString& name) {
    if (name == QLatin1String(".") || name == QLatin1String("..")) return name;
    const QString folder = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    if (Found(folder + name)) {
        // A disk that tells letter case apart found the name as asked. One
        // that ignores it (exFAT, FAT) finds every spelling, so only the
        // folder's listing says which one it stores.
        const QString other = OtherCase(name);
        if (other == name || !Found(folder + other)) return name;
        const QString stored = FolderListings::Stored(dir, name);
        return stored.isEmpty() ? name : stored;
    }
    const QString entry = FolderListings::Match(dir, name);
    if (entry.isEmpty()) return std::nullopt;
    return entry;
}

}  // namespace

QString ProgramFolder() { return gProgramFolder.isEmpty() ? ExecutableFolder() : gProgramFolder; }

void SetProgramFolder(const QString& folder) { gProgramFolder = folder; }

namespace {

QString UserDataPath() {
    if (!gUserDataFolder.isEmpty()) return gUserDataFolder;
    return QFile::decodeName(QByteArray::fromStdString(userdata::UserDataPath()));
}

}  // namespace

QString UserDataFolder() {
    const QString folder = UserDataPath();
    userdata::MakeFolders(QFile::encodeName(folder).toStdString());
    return folder;
}

QString UserDataAway() {
    return QFile::decodeName(QByteArray::fromStdString(userdata::AwayMountPoint(QFile::encodeName(UserDataPath()).toStdString())));
}

void SetUserDataFolder(const QString& folder) { gUserDataFolder = folder; }

namespace {

// `parts` matched one by one below `current` (empty for the root).
QString Matched(QString current, const QStringList& parts) {
    // Below a part that does not exist nothing can, so nothing more is listed.
    bool exists = true;
    for (const QString& part : parts) {
        const std::optional<QString> entry =
            exists ? MatchEntry(current.isEmpty() ? QStringLiteral("/") : current, part) : std::nullopt;
        exists = entry.has_value();
        current += QLatin1Char('/') + entry.value_or(part);
    }
    return current;
}

// The components of `name`, a name from outside: relative, each a plain
// name, and one only unless sub-folders are allowed.
std::optional<QStringList> ConfinedParts(const QString& name, bool allowSubfolders) {
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || HasDrive(name)) {
        return std::nullopt;
    }
    const QStringList parts = Components(name);
    if (parts.isEmpty() || (!allowSubfolders && parts.size() != 1)) return std::nullopt;
    for (const QString& part : parts) {
        if (!IsPlainName(part)) return std::nullopt;
    }
    return parts;
}

}  // namespace

QString ResolvePath(const QString& path) {
    QString unified = path;
    unified.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool absolute = unified.startsWith(QLatin1Char('/'));
    QString base = absolute ? QString() : ProgramFolder();
    // The program folder itself is taken as it is; only the path below it is matched.
    QString current = Matched(absolute ? QString() : QDir::cleanPath(base), Components(unified));
    if (current.isEmpty()) current = absolute ? QStringLiteral("/") : base;
    return current;
}

bool IsPlainName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return false;
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return false;
    return !HasDrive(name);
}

std::optional<QString> ConfinedPath(const QString& folder, const QString& name, bool allowSubfolders) {
    const std::optional<QStringList> parts = ConfinedParts(name, allowSubfolders);
    if (!parts) return std::nullopt;
    QString unifiedFolder = folder;
    unifiedFolder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return ResolvePath(unifiedFolder + QLatin1Char('/') + parts->join(QLatin1Char('/')));
}

std::optional<QString> ConfinedPathIn(const QString& folder, const QString& name, bool allowSubfolders) {
    const std::optional<QStringList> parts = ConfinedParts(name, allowSubfolders);
    if (!parts) return std::nullopt;
    const QString base = QDir::cleanPath(folder);
    return Matched(base == QLatin1String("/") ? QString() : base, *parts);
}

}  // namespace platform
