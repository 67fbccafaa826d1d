/*
 * Keeps a text note of package files by path, device, inode and size, so that a name in a folder
 * can be checked against the very file noted for it. Nothing is held in memory between calls: each
 * public query reads the note afresh. The two updates read the whole list, change it and hand it
 * to WriteNote, which replaces the note or removes it. Folders pass through NotedFolder both when
 * noting and when asking, so two spellings of one folder meet at the same path.
 */
#include "launch/core/StoredPackages.h"

#include "launch/core/UpdateLog.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/OwnRecord.h"
#include "launch/disk/RegularFile.h"
#include "launch/disk/ReplacingFile.h"
#include "platform/paths/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <optional>
#include <sys/stat.h>

namespace launcher {
namespace {

// A note of an earlier version, which noted paths alone, names no file this
// version may remove: it counts as none.
const QByteArray kStoredMark = "korvath launch packages 2\n";
// A package a line; a note longer than this is not one the updater wrote.
constexpr qint64 kMaxStoredNote = qint64{1} << 20;

struct Noted {
    QString path;
    StoredFile file;
};

// The folder as its paths are noted: where its links lead.
QString NotedFolder(const QString& folder) {
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    // The canonical path is empty when the folder does not exist; the cleaned absolute path stands
    // in for it then.
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

// "<device> <inode> <size> <path>": none for a line of any other form.
std::optional<Noted> ReadLine(const QByteArray& line) {
    const QList<QByteArray> fields = line.split(' ');
    // Only a lower bound: a path with blanks splits into more fields. The empty piece after the
    // note's last newline has one field and ends here.
    if (fields.size() < 4) return std::nullopt;
    bool device = false;
    bool inode = false;
    bool size = false;
    Noted noted;
    noted.file.device = static_cast<dev_t>(fields[0].toULongLong(&device));
    noted.file.inode = static_cast<ino_t>(fields[1].toULongLong(&inode));
    noted.file.size = fields[2].toLongLong(&size);
    // The three numbers and the blank after each. For "66 1234 500 /a b" that is 2 + 4 + 3 + 3 =
    // 12, where the path starts with its blanks intact.
    const qsizetype start = fields[0].size() + fields[1].size() + fields[2].size() + 3;
    noted.path = QFile::decodeName(line.mid(start));
    if (!device || !inode || !size || noted.file.size < 0 || !noted.path.startsWith(QLatin1Char('/'))) return std::nullopt;
    return noted;
}

// Every package the note holds, in order; with why in `why` where
// something has the note's name and does not count.
QList<Noted> NotedPackages(QString* why = nullptr) {
    const std::optional<QByteArray> bytes = ReadOwnRecord(StoredPackagesPath(), kMaxStoredNote, why);
    if (!bytes) return {};
    if (!bytes->startsWith(kStoredMark)) return {};
    QList<Noted> packages;
    for (const QByteArray& line : bytes->mid(kStoredMark.size()).split('\n')) {
        // A line that cannot be read is dropped alone; the others still count. The next WriteNote
        // leaves it out for good.
        if (const std::optional<Noted> noted = ReadLine(line)) packages << *noted;
    }
    return packages;
}

bool WriteNote(const QList<Noted>& packages, QString* error) {
    const QString path = StoredPackagesPath();
    // Checked before either branch, so that something else under the note's name is neither
    // replaced nor removed.
    if (HoldsOtherThanFile(path)) {
        if (error) *error = QStringLiteral("%1 is not a regular file").arg(path);
        return false;
    }
    if (packages.isEmpty()) {
        QString reason;
        // Where no regular file of this account's has the name, there is nothing to remove and the
        // call succeeds.
        if (!IsOwnRegularFile(path) || RemoveFile(path, &reason)) return true;
        if (error) *error = QStringLiteral("cannot delete %1: %2").arg(path, reason);
        return false;
    }
    QByteArray bytes = kStoredMark;
    for (const Noted& noted : packages) {
        // Must match what ReadLine takes apart. The path comes last because it alone may hold
        // blanks.
        bytes += QByteArray::number(quint64{noted.file.device}) + ' ' + QByteArray::number(quint64{noted.file.inode}) + ' ' +
                 QByteArray::number(noted.file.size) + ' ' + QFile::encodeName(noted.path) + '\n';
    }
    ReplacingFile::Options options = ReplacingFile::Options::Marked();
    options.access = Access::OwnerWrites;
    ReplacingFile file(path, options);
    // Commit is reached only when opening and writing both succeeded.
    if (file.Open() && file.Write(bytes.constData(), bytes.size()) && file.Commit()) return true;
    if (error) *error = QStringLiteral("cannot write %1: %2").arg(path, file.ErrorString());
    return false;
}

// The name of `path` when it lies in the folder `prefix` (its noted path
// and a slash) itself.
std::optional<QString> NameIn(const QString& prefix, const QString& path) {
    // With the prefix "/p/patch/", "/p/patch/a.exe" gives "a.exe", while "/p/patch/old/a.exe" and
    // "/p/patch2/a.exe" give none.
    if (!path.startsWith(prefix) || path.mid(prefix.size()).contains(QLatin1Char('/'))) return std::nullopt;
    return path.mid(prefix.size());
}

}  // namespace

QString StoredPackagesPath() { return platform::UserDataFolder() + QStringLiteral("/launch.packages"); }

QStringList StoredPackages(const QString& folder) {
    const QString prefix = NotedFolder(folder) + QLatin1Char('/');
    QString why;
    const QList<Noted> packages = NotedPackages(&why);
    if (!why.isEmpty()) {
        UpdateLog(QStringLiteral("CleanPatchFolder"),
                  QStringLiteral("passed over %1: %2; it names no package to remove").arg(StoredPackagesPath(), why));
    }
    QStringList names;
    for (const Noted& noted : packages) {
        if (const std::optional<QString> name = NameIn(prefix, noted.path)) names << *name;
    }
    return names;
}

bool IsStoredPackage(const QString& folder, const QString& name) {
    const QString path = NotedFolder(folder) + QLatin1Char('/') + name;
    for (const Noted& noted : NotedPackages()) {
        if (noted.path != path) continue;
        struct stat info {};
        // lstat does not follow a link, so a link at the name is no regular file here. A missing
        // file fails the first test.
        return Disk().lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) &&
               info.st_dev == noted.file.device && info.st_ino == noted.file.inode && info.st_size == noted.file.size;
    }
    return false;
}

bool NoteStoredPackage(const QString& folder, const QString& name, const StoredFile& file, QString* error) {
    QList<Noted> packages = NotedPackages();
    const QString path = NotedFolder(folder) + QLatin1Char('/') + name;
    for (Noted& noted : packages) {
        if (noted.path != path) continue;
        // The same file is noted already, so the note is not rewritten.
        if (noted.file.device == file.device && noted.file.inode == file.inode && noted.file.size == file.size) return true;
        // Replaced in its place, which keeps one entry a path; IsStoredPackage judges by the first
        // match alone.
        noted.file = file;
        return WriteNote(packages, error);
    }
    packages << Noted{path, file};
    return WriteNote(packages, error);
}

bool KeepStoredPackages(const QString& folder, const QStringList& names, QString* error) {
    const QString prefix = NotedFolder(folder) + QLatin1Char('/');
    QList<Noted> packages;
    for (const Noted& noted : NotedPackages()) {
        const std::optional<QString> name = NameIn(prefix, noted.path);
        // An entry without a name in this folder belongs elsewhere and stays. Empty `names` drops
        // each entry of this folder.
        if (!name || names.contains(*name)) packages << noted;
    }
    return WriteNote(packages, error);
}

}  // namespace launcher
