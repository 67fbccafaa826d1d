#include "launch/core/StaleTemporaries.h"

#include "launch/core/PackagePaths.h"
#include "launch/core/PackageRelease.h"
#include "launch/core/UpdateLog.h"
#include "launch/core/UpdaterSwap.h"
#include "launch/disk/DiskCalls.h"
#include "launch/disk/ReplacingFile.h"
#include "launch/disk/OwnRecord.h"
#include "launch/disk/TemporaryJournal.h"
#include "launch/fmz/ZrZip.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace launcher {
namespace {

const QString kTempIni = QStringLiteral("tmpb.ini");

// A plain file (no link) that the folder stores under exactly this name: on a
// disk that ignores letter case, "VER.INI.LAUNCH-TMP" is not
// "ver.ini.launch-tmp", and it is the user's.
bool StoredAsPlainFile(const QString& path) {
    const QFileInfo info(path);
    if (platform::FolderListings::Stored(info.absolutePath(), info.fileName()) != info.fileName()) return false;
    struct stat found {};
    return Disk().lstat(QFile::encodeName(path).constData(), &found) == 0 && S_ISREG(found.st_mode);
}

bool Remove(const QString& path, QStringList& removed) {
    if (!RemoveFile(path)) return false;
    removed << path;
    return true;
}

// A save temporary goes only when no save, in this process or another, is
// still writing it.
void RemoveSaveCopy(const QString& path, QStringList& removed) {
    if (platform::WholeFile::RemoveUnheld(path)) removed << path;
}

// Plain files of `dir` (no links) of this account's that are save
// temporaries of `file`: another account's are its own to remove.
QStringList SaveCopies(const QDir& dir, const QString& file) {
    QStringList found;
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (platform::WholeFile::IsTemporaryOf(name, file) && IsOwnRegularFile(dir.filePath(name))) found << dir.filePath(name);
    }
    return found;
}

// A name a journal records is removed only where it stays inside the
// folder, also through linked folders.
bool Inside(const QString& folder, const QString& path) {
    const QString relative = QDir(folder).relativeFilePath(path);
    return !relative.startsWith(QLatin1String("../")) && PackageEntryPath(folder, relative).has_value();
}

// The forms of the names a release makes for a while: a file's temporary
// ("<name>.launch-tmp"), an expansion's ("<name>.tmp"), and in the folder
// itself the INI block ("tmpb.ini") and the new updater ("launch.new") in
// whatever letter case the folder already spells them, each or the next free
// name of its series ("-2", …).
bool IsReleaseTemporary(const QString& folder, const QString& path) {
    static const QRegularExpression anywhere(QStringLiteral("^.+(%1|%2)(-[0-9]+)?$")
                                                 .arg(QRegularExpression::escape(ReplacingFile::kSuffix),
                                                      QRegularExpression::escape(cls_ZrZip::kTemporarySuffix)));
    static const QRegularExpression top(QStringLiteral("^(%1|%2)(-[0-9]+)?$")
                                            .arg(QRegularExpression::escape(kTempIni),
                                                 QRegularExpression::escape(QFileInfo(StagedUpdaterPath({})).fileName())),
                                            QRegularExpression::CaseInsensitiveOption);
    const QFileInfo info(path);
    if (anywhere.match(info.fileName()).hasMatch()) return true;
    return QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QDir(folder).absolutePath()) &&
           top.match(info.fileName()).hasMatch();
}

// Something has the name (a link included).
bool Present(const QString& path) {
    struct stat found {};
    return Disk().lstat(QFile::encodeName(path).constData(), &found) == 0;
}

void Kept(const QString& path, const QString& why) {
    UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("kept %1, which a journal names: %2").arg(path, why));
}

// The temporaries the journals of releases cut short record, then the
// journals, unless one of those could not be removed: the journals stay to
// name it to a later start. Only this account's (or root's) journals count,
// and of what they name only what has the form of a temporary a release
// makes and is this account's goes; the rest is said in the log and kept.
// A new updater its record vouches for stays to take its name. True when
// there was a journal.
bool CleanJournaledReleases(const QString& folder, QStringList& removed) {
    const TemporaryJournal::Left left = TemporaryJournal::Find(folder);
    for (const QString& passed : left.passed) {
        UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("passed over %1; kept it").arg(passed));
    }
    if (left.journals.isEmpty()) return false;
    const QString staged = IsRecordedStagedUpdater(folder) ? RecordedStagedPath(folder) : QString();
    const platform::FolderListings listings;
    QSet<QString> done;
    bool kept = false;
    for (const QString& path : left.recorded) {
        if (path == staged || done.contains(path)) continue;
        done.insert(path);
        if (!Present(path)) continue;
        if (!Inside(folder, path) || !StoredAsPlainFile(path)) {
            Kept(path, QStringLiteral("it is no plain file of the program folder"));
        } else if (!IsReleaseTemporary(folder, path)) {
            Kept(path, QStringLiteral("it is no temporary the updater makes"));
        } else if (!platform::ThisAccount().Owns(path)) {
            Kept(path, QStringLiteral("it belongs to another account"));
        } else if (!Remove(path, removed)) {
            kept = true;
        }
    }
    if (kept) return true;
    for (const QString& journal : left.journals) {
        if (platform::ThisAccount().Owns(journal)) {
            Remove(journal, removed);
        } else {
            UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("kept %1: it is root's journal").arg(journal));
        }
    }
    return true;
}

// What a release of an earlier version, which kept no journal, left: the
// temporaries of the files its "tmpb.ini" lists. It wrote the package's whole
// INI block there before any file and deleted it when done; a "tmpb.ini" of
// any other size is not one it wrote.
void CleanEarlierRelease(const QString& folder, QStringList& removed) {
    const QString tempIni = folder + QLatin1Char('/') + kTempIni;
    const platform::FolderListings listings;
    if (!StoredAsPlainFile(tempIni)) return;
    // Only this account's (or root's) counts, and of what it lists only this
    // account's files go.
    constexpr qint64 kBlockSize = PackageRelease::kIniBlocks * PackageRelease::kPackageBlock;
    QString why;
    const std::optional<QByteArray> block = ReadOwnRecord(tempIni, kBlockSize, &why);
    if (!block && !why.isEmpty()) {
        UpdateLog(QStringLiteral("Form_Load"), QStringLiteral("passed over %1: %2; it names nothing to remove").arg(tempIni, why));
    }
    if (!block || block->size() != kBlockSize) return;
    const QString staged = IsRecordedStagedUpdater(folder) ? RecordedStagedPath(folder) : QString();
    for (const QString& path : PackageRelease::EarlierTemporaries(folder, *block)) {
        if (path != staged && StoredAsPlainFile(path) && IsOwnRegularFile(path)) Remove(path, removed);
    }
    if (IsOwnRegularFile(tempIni)) Remove(tempIni, removed);
}

}  // namespace

QStringList RemoveStaleTemporaries(const QString& folder) {
    QStringList removed;
    const QDir top(folder);
    if (!top.exists()) return removed;

    if (!CleanJournaledReleases(folder, removed)) {
        CleanEarlierRelease(folder, removed);
        // A release of an earlier version killed while it wrote its INI block.
        const QString tempIniCopy = folder + QLatin1Char('/') + kTempIni + ReplacingFile::kSuffix;
        const platform::FolderListings listings;
        if (StoredAsPlainFile(tempIniCopy) && IsOwnRegularFile(tempIniCopy)) Remove(tempIniCopy, removed);
    }
    const QString record = QFileInfo(StagedRecordPath(folder)).fileName();
    for (const QString& file : {kTempIni, QStringLiteral("ver.ini"), QStringLiteral("gamelist.xml"), record,
                                TemporaryJournal::kName, QStringLiteral("launch.failed")}) {
        for (const QString& path : SaveCopies(top, file)) RemoveSaveCopy(path, removed);
    }

    static const QRegularExpression gameFolder(QStringLiteral("^g([0-9]+)$"));
    for (const QString& name : top.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        const QRegularExpressionMatch game = gameFolder.match(name);
        if (!game.hasMatch()) continue;
        const QDir games(top.filePath(name));
        const QString part = game.captured(1) + QStringLiteral(".xml.part");
        if (IsOwnRegularFile(games.filePath(part))) Remove(games.filePath(part), removed);
        for (const QString& path : SaveCopies(games, part)) RemoveSaveCopy(path, removed);
    }
    return removed;
}

}  // namespace launcher
