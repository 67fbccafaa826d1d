#include "client/game/start/War3Folder.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/start/War3FolderCopy.h"
#include "client/support/ErrorLog.h"
#include "client/shellmain/UserConfig.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "platform/paths/AccountAccess.h"
#include "platform/paths/DiskPath.h"
#include "platform/paths/FileChanges.h"
#include "platform/paths/FolderListings.h"
#include "platform/paths/NoReplaceRename.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/paths/SystemWords.h"
#include "platform/userdata/LinkRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace korvath {
namespace {

using Entry = SwapJournal::Entry;

const QStringList kRunTimeFiles{QStringLiteral("Microsoft.VC80.CRT.manifest"), QStringLiteral("msvcm80.dll"),
                                QStringLiteral("msvcp80.dll"), QStringLiteral("msvcr80.dll")};
const QString kBak = QStringLiteral(".bak");
const QString kArchive = QStringLiteral("War3Patch.mpq");
// Names tried for a copy's temporary: the suffix alone, then numbered.
constexpr int kTemporaryNames = 16;

// The boxes of a swap that leaves War3's folder as it was, and of a restore
// that waits for War3's folder.
const QString kCannotPrepare = QStringLiteral("无法准备War3文件夹，游戏没有启动：\n“%1”：%2");
const QString kCannotRecord = QStringLiteral("无法记录对War3文件夹的改动，游戏没有启动：\n“%1”：%2");
const QString kFolderAway = QStringLiteral("War3文件夹“%1”现在不可用，客户端替换的文件将在它可用后恢复。");
const QString kOtherAccountsLink = QStringLiteral("这是其他账户建立的符号链接");
const QString kIsFolder = QStringLiteral("这是一个文件夹");
const QString kNotAFile = QStringLiteral("这不是普通文件");
const QString kFolderReadOnly = QStringLiteral("War3文件夹不可写入");
const QString kNoTemporary = QStringLiteral("没有可用的临时文件名");
const QString kNotOurBackup = QStringLiteral("已有不是对战平台留下的同名备份文件");
// How the link rule says that it did not follow another account's link.
const std::string kOtherAccountsLinkRefused = "it is a symbolic link another account made";

QString Unified(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// A path in the one spelling the journal keeps.
QString Clean(const QString& path) { return QDir::cleanPath(path); }

QString FolderOf(const QString& path) { return QFileInfo(path).absolutePath(); }

// The folder of `path` as it is on disk: the key of its listing.
QString ListedFolder(const QString& path) { return platform::ResolvePath(QFileInfo(path).path()); }

// Something answers a look-up of `path`. Asked only where the folder lists a
// name that differs from it only in letter case: a disk that keeps letter
// case finds nothing then, and one that ignores case finds that entry.
bool LookupFinds(const QString& path) {
    struct stat found {};
    return lstat(QFile::encodeName(platform::DiskPath(path)).constData(), &found) == 0;
}

// Every name of War3's folder is looked at in the folder's listing, which
// comes from the disk: a look-up of the path may be answered from what the
// kernel remembers, and on a FUSE disk that ignores letter case "War3.exe"
// still finds War3's own "war3.exe" a moment after the swap renamed it. A
// swap or a restore lists each folder once (platform::FolderListings) and
// tells the listing of each name it makes or takes away.

// True when a new file cannot take the name `path`: its folder lists that
// name, or lists a name that differs from it only in letter case while a
// look-up of `path` finds a file (a disk that ignores case).
bool Present(const QString& path) {
    const QString dir = ListedFolder(path);
    const QString name = QFileInfo(path).fileName();
    const QStringList spellings = platform::FolderListings::Spellings(dir, name);
    if (spellings.contains(name)) return true;
    return !spellings.isEmpty() && LookupFinds(dir + QLatin1Char('/') + name);
}

// The entry that `path` names as the folder stores it: that name where the
// folder lists it so, else the first, in the order of their code units, that
// differs from it only in letter case; empty when there is none.
QString StoredPathOf(const QString& path) {
    const QString dir = ListedFolder(path);
    const QString name = QFileInfo(path).fileName();
    const QStringList spellings = platform::FolderListings::Spellings(dir, name);
    if (spellings.isEmpty()) return QString();
    if (spellings.contains(name)) return dir + QLatin1Char('/') + name;
    return dir + QLatin1Char('/') + *std::min_element(spellings.begin(), spellings.end());
}

// The file `path` names in any letter case, as the folder stores it; `path`
// (its folder as on disk) when there is none.
QString Located(const QString& path) {
    const QString stored = StoredPathOf(path);
    if (!stored.isEmpty()) return stored;
    return ListedFolder(path) + QLatin1Char('/') + QFileInfo(path).fileName();
}

// Something is at `path` under exactly that name. A disk that ignores letter
// case finds "War3.exe.KORVATH-TMP" at "War3.exe.korvath-tmp" as well: that
// file is someone else's.
bool StoredAs(const QString& path) { return Clean(StoredPathOf(path)) == path; }

void Made(const QString& path) { platform::FolderListings::Added(ListedFolder(path), QFileInfo(path).fileName()); }
void Gone(const QString& path) { platform::FolderListings::Removed(ListedFolder(path), QFileInfo(path).fileName()); }

// The folders found away, whose user has heard of it; a folder found again
// leaves it, so that its next absence is said again.
QSet<QString>& ToldAway() {
    static QSet<QString> told;
    return told;
}

// A folder that is not there (a disk that is away, or a link to it that
// leads nowhere) or cannot be listed proves nothing about what it holds.
bool FolderAway(const QString& folder) {
    const QByteArray disk = QFile::encodeName(platform::DiskPath(folder));
    DIR* listing = opendir(disk.constData());
    const bool listed = listing != nullptr && platform::ThisAccount().MayRead(platform::DiskPath(folder));
    if (listing) closedir(listing);
    if (listed) {
        ToldAway().remove(folder);
        return false;
    }
    if (!ToldAway().contains(folder)) {
        ToldAway().insert(folder);
        WriteLog(QStringLiteral("War3 restore: \"%1\" is not there or cannot be listed; its recorded changes wait").arg(folder));
        ShowSystemMessageBox(kFolderAway.arg(folder));
    }
    return true;
}

}  // namespace

War3Folder::War3Folder(QString programPath, QString war3Files, QString journal)
    : programPath_(Unified(std::move(programPath))),
      folder_(Unified(GameFolder(programPath_))),
      war3Files_(Unified(std::move(war3Files))),
      journal_(std::move(journal)) {
    if (!war3Files_.endsWith(QLatin1Char('/'))) war3Files_ += QLatin1Char('/');
}

QString War3Folder::GameFolder(const QString& programPath) {
    const qsizetype cut = std::max(programPath.lastIndexOf(QLatin1Char('/')), programPath.lastIndexOf(QLatin1Char('\\')));
    return cut < 0 ? QString() : programPath.left(cut + 1);
}

QString War3Folder::Existing(const QString& path) {
    if (path.isEmpty()) return QString();
    const QString stored = StoredPathOf(path);
    if (stored.isEmpty()) return QString();
    const QFileInfo info(platform::DiskPath(stored));
    return info.isFile() && !info.isSymLink() ? Clean(stored) : QString();
}

War3Folder::Holder War3Folder::HolderOf(const QString& path) {
    const QString stored = StoredPathOf(path);
    if (stored.isEmpty()) return {};
    Holder holder{Holder::Kind::Refused, Clean(stored), QString(), QString()};
    const std::string disk = QFile::encodeName(platform::DiskPath(holder.path)).toStdString();
    struct stat info {};
    if (lstat(disk.c_str(), &info) != 0) return {};
    if (S_ISREG(info.st_mode)) {
        holder.kind = Holder::Kind::File;
        return holder;
    }
    if (!S_ISLNK(info.st_mode)) {
        holder.words = S_ISDIR(info.st_mode) ? kIsFolder : kNotAFile;
        return holder;
    }
    const platform::userdata::LinkEnd end = platform::userdata::FollowOwnLinks(disk);
    if (!end.Followed()) {
        holder.words = end.refused == kOtherAccountsLinkRefused ? kOtherAccountsLink : platform::SystemWords(ELOOP);
        WriteLog(QStringLiteral("War3 swap: \"%1\" is not followed: %2").arg(holder.path, QString::fromStdString(end.refused)));
        return holder;
    }
    struct stat target {};
    if (lstat(end.path.c_str(), &target) != 0) {
        // A link to what is not there (a disk that is away) moves as it is.
        if (errno != ENOENT && errno != ENOTDIR) {
            holder.words = platform::SystemWords(errno);
            return holder;
        }
        holder.kind = Holder::Kind::OwnLink;
        return holder;
    }
    if (!S_ISREG(target.st_mode)) {
        holder.words = S_ISDIR(target.st_mode) ? kIsFolder : kNotAFile;
        return holder;
    }
    holder.kind = Holder::Kind::OwnLink;
    holder.end = QFile::decodeName(QByteArray::fromStdString(end.path));
    return holder;
}

std::function<void()>& War3Folder::StepHook() {
    static std::function<void()> hook;
    return hook;
}

void War3Folder::Step() {
    if (StepHook()) StepHook()();
}

void War3Folder::SetStepHook(std::function<void()> hook) { StepHook() = std::move(hook); }

bool War3Folder::Remove(const QString& path) {
    Step();
    if (!platform::RemoveFile(platform::DiskPath(path))) return false;
    Gone(path);
    return true;
}

bool War3Folder::Record(const QList<Entry>& entries) const {
    Step();
    return journal_.Record(entries);
}

void War3Folder::Forget(const QList<Entry>& entries) const {
    Step();
    journal_.Forget(entries);
}

int War3Folder::RenameNew(const QString& from, const QString& to) {
    Step();
    const platform::RenameOutcome outcome = platform::NoReplaceRename(from, to);
    if (!outcome.ok()) return outcome.error;
    Gone(from);
    Made(to);
    return 0;
}

QString War3Folder::FreeTemporary(const QString& target, const QString& after) {
    const QString first = target + TemporarySuffix();
    bool passed = after.isEmpty();
    for (int n = 1; n <= kTemporaryNames; ++n) {
        const QString name = n == 1 ? first : first + QLatin1Char('-') + QString::number(n);
        if (passed && !Present(name)) return name;
        passed = passed || name == after;
    }
    WriteLog(QStringLiteral("War3 swap: no free name for a copy beside \"%1\"").arg(target));
    return QString();
}

// The copy is written into the temporary `entry` records, a name nothing had
// when it was chosen, and then takes the name `to`, which it never replaces.
// A temporary that something took meanwhile stays as it is: the record drops
// it before the next free name is recorded and tried.
bool War3Folder::CopyRecorded(const QString& from, Entry& entry, const QString& to, int& error) const {
    error = EEXIST;
    if (Present(to)) return false;
    while (!entry.temporary.isEmpty()) {
        QString reason;
        switch (CopyToTemporary(from, entry.temporary, Step, reason, error)) {
            case CopyOutcome::Written:
                Made(entry.temporary);
                error = RenameNew(entry.temporary, to);
                if (error == 0) return true;
                Remove(entry.temporary);
                return false;
            case CopyOutcome::Failed:
                WriteLog(QStringLiteral("War3 swap: %1").arg(reason));
                return false;
            case CopyOutcome::Taken:
                break;
        }
        WriteLog(QStringLiteral("War3 swap: \"%1\" was taken by something else; another name is tried").arg(entry.temporary));
        Forget({entry});
        entry.temporary = FreeTemporary(to, entry.temporary);
        error = EEXIST;
        if (entry.temporary.isEmpty()) return false;
        error = EIO;
        if (!Record({entry})) return false;
    }
    return false;
}

bool War3Folder::UndoOne(const Entry& entry, const QMultiHash<QString, QString>& backups) {
    if (entry.kind == Entry::Kind::Added) {
        // The copy has exactly the name it was given; under another spelling
        // a disk that ignores letter case finds War3's own file, put back.
        if (!StoredAs(entry.working)) return true;
        // A name that War3's own file left for its backup holds the client's
        // copy only while that backup exists: the copy is made after the
        // move, and the restore moves War3's file back there.
        for (auto backup = backups.constFind(entry.working); backup != backups.cend() && backup.key() == entry.working; ++backup) {
            if (!Present(*backup)) return true;
        }
        if (Remove(entry.working)) return true;
        WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be deleted").arg(entry.working));
        return false;
    }
    // A backup that is not there, in a folder that is, was never made (the
    // run ended before), or is back already.
    if (!Present(entry.backup)) return true;
    // The working name holds the patched archive, or a file that took the
    // place of War3's own while it waited.
    if (Present(entry.working) && !Remove(entry.working)) {
        WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be deleted").arg(entry.working));
        return false;
    }
    if (RenameNew(entry.backup, entry.working) == 0) return true;
    WriteLog(QStringLiteral("War3 restore: \"%1\" cannot be put back").arg(entry.backup));
    return false;
}

bool War3Folder::BackupIsOurs(const QString& backup) const {
    const QString found = Clean(Located(backup));
    if (!Present(found) || journal_.OwnsBackup(found)) return true;
    WriteLog(QStringLiteral("War3 folder: \"%1\" was not made by the client and is left alone").arg(found));
    return false;
}

// Newest first, stopping at the first change that cannot be undone yet;
// the record is rewritten once at the end. Every step can be run again after
// a kill: what is undone already is found so and passed over. The changes in
// a folder that is away are passed over too, and stay recorded.
bool War3Folder::Undo(const SwapJournal& journal, const std::function<bool(const Entry&)>& which) {
    const QList<Entry> entries = journal.Entries();
    if (entries.isEmpty()) return true;
    QMultiHash<QString, QString> backups;
    QSet<QString> copied;
    for (const Entry& entry : entries) {
        if (entry.kind == Entry::Kind::Backup) backups.insert(entry.working, entry.backup);
        else copied.insert(entry.working);
    }
    QHash<QString, bool> away;
    bool waits = false;
    QList<Entry> left = entries;
    for (qsizetype i = entries.size() - 1; i >= 0; --i) {
        const Entry& entry = entries.at(i);
        if (!which(entry)) continue;
        const QString folder = FolderOf(entry.working);
        auto found = away.constFind(folder);
        if (found == away.cend()) found = away.insert(folder, FolderAway(folder));
        if (*found) {
            waits = true;
            continue;
        }
        if (!UndoOne(entry, backups)) break;
        RemoveTemporary(entry, entry.kind == Entry::Kind::Backup && copied.contains(entry.working));
        left.removeAt(i);
    }
    if (left.size() == entries.size()) return !waits;
    Step();
    journal.Keep(left);
    return !waits;
}

// Only the one name a copy of the swap wrote for this change, stored in its
// own letter case: "notes.korvath-tmp" or "War3.exe.KORVATH-TMP" beside it is
// someone else's file. Records of earlier versions name no temporary: theirs
// was the copied name followed by the suffix (the archive's backup was such
// a copy; a backup that War3's own file, or its link, moved to is none).
void War3Folder::RemoveTemporary(const Entry& entry, bool moved) {
    QString temporary = entry.temporary;
    if (temporary.isEmpty() && entry.kind == Entry::Kind::Added) temporary = entry.working + TemporarySuffix();
    if (temporary.isEmpty() && !moved && QFileInfo(entry.backup).fileName() == kArchive + kBak)
        temporary = entry.backup + TemporarySuffix();
    if (!temporary.isEmpty() && StoredAs(temporary)) Remove(temporary);
}

// One change of the swap: War3's own file (or its link) to its backup, when
// it has one, then the client's copy in its place; or for the archive, a
// copy of War3's file as its backup.
struct War3Folder::Change {
    QString source;
    Entry moved;  // working is empty when nothing moves
    Entry added;
};

namespace {

// Where a change's copy goes: its backup name for a copied backup.
const QString& CopyTarget(const Entry& entry) { return entry.kind == Entry::Kind::Backup ? entry.backup : entry.working; }

QString CannotPrepare(const QString& path, const QString& words) { return kCannotPrepare.arg(path, words); }

}  // namespace

// A backup name that holds something already: the client's own backup of a
// swap that waits for its restore needs nothing more; anything else there is
// the user's, and War3 would run with his file beside the client's.
bool War3Folder::PlanCopy(const QString& backup, const QString& copy, const QString& copyName, const Holder& own,
                          const MissingBox& missing, QList<Change>& plan, QString& box) const {
    const QString taken = Clean(Located(backup));
    if (Present(taken)) {
        if (BackupIsOurs(backup)) return true;
        box = CannotPrepare(taken, kNotOurBackup);
        return false;
    }
    const QString source = Existing(copy);
    if (source.isEmpty()) {
        if (missing) missing();
        return false;
    }
    if (own.kind == Holder::Kind::Refused) {
        WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be lent to the client: %2").arg(own.path, own.words));
        box = CannotPrepare(own.path, own.words);
        return false;
    }
    const QString added = Clean(platform::ResolvePath(folder_) + QLatin1Char('/') + copyName);
    const QString temporary = FreeTemporary(added);
    if (temporary.isEmpty()) {
        box = CannotPrepare(added, kNoTemporary);
        return false;
    }
    const QString moved = own.kind == Holder::Kind::Nothing ? QString() : own.path;
    plan.append({source, {Entry::Kind::Backup, moved, Clean(Located(backup)), QString()},
                 {Entry::Kind::Added, added, QString(), temporary}});
    return true;
}

// The archive is patched where it is: War3's own file is copied to the
// backup name first; an own link goes there itself, so that what it ends at
// is never written, and a copy of that file takes its place. A backup name
// that holds what the client did not make leaves no backup to patch after.
bool War3Folder::PlanArchive(QList<Change>& plan, QString& box) const {
    const Holder archive = HolderOf(folder_ + kArchive);
    if (archive.kind == Holder::Kind::Nothing || (archive.kind == Holder::Kind::OwnLink && archive.end.isEmpty())) return true;
    const QString backupName = folder_ + kArchive + kBak;
    const QString backup = Clean(Located(backupName));
    if (Present(backup)) {
        if (BackupIsOurs(backupName)) return true;
        box = CannotPrepare(backup, kNotOurBackup);
        return false;
    }
    if (archive.kind == Holder::Kind::Refused) {
        WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be lent to the client: %2").arg(archive.path, archive.words));
        box = CannotPrepare(archive.path, archive.words);
        return false;
    }
    const bool linked = archive.kind == Holder::Kind::OwnLink;
    const QString temporary = FreeTemporary(linked ? archive.path : backup);
    if (temporary.isEmpty()) {
        box = CannotPrepare(linked ? archive.path : backup, kNoTemporary);
        return false;
    }
    if (linked) {
        plan.append({archive.end, {Entry::Kind::Backup, archive.path, backup, QString()},
                     {Entry::Kind::Added, archive.path, QString(), temporary}});
    } else {
        plan.append({archive.path, {}, {Entry::Kind::Backup, archive.path, backup, temporary}});
    }
    return true;
}

// A failure takes back only what this change did, and drops its records: a
// name that failed may hold something of someone else's.
bool War3Folder::Apply(const Change& change, QString& box) const {
    const bool moves = !change.moved.working.isEmpty();
    if (moves) {
        const int error = RenameNew(change.moved.working, change.moved.backup);
        if (error != 0) {
            WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be moved to its backup").arg(change.moved.working));
            Forget({change.added, change.moved});
            box = CannotPrepare(change.moved.working, platform::SystemWords(error));
            return false;
        }
    }
    Entry added = change.added;
    int error = 0;
    if (CopyRecorded(change.source, added, CopyTarget(added), error)) return true;
    WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be copied to \"%2\"").arg(change.source, CopyTarget(added)));
    box = CannotPrepare(CopyTarget(added), platform::SystemWords(error));
    Forget({added});
    if (!moves) return false;
    if (RenameNew(change.moved.backup, change.moved.working) == 0) {
        Forget({change.moved});
    } else {
        WriteLog(QStringLiteral("War3 swap: the backup of \"%1\" cannot be put back").arg(change.moved.working));
    }
    return false;
}

bool War3Folder::Make(const QList<Change>& plan, QString& box) const {
    QList<Entry> entries;
    for (const Change& change : plan) {
        if (!change.moved.working.isEmpty()) entries.append(change.moved);
        entries.append(change.added);
    }
    // Nothing is changed that the record would not hold.
    if (!Record(entries)) {
        box = kCannotRecord.arg(journal_.Path(), journal_.Unwritable());
        return false;
    }
    for (const Change& change : plan) {
        if (Apply(change, box)) continue;
        // Nothing of this swap stays: what it made before is taken back. A
        // copy that took another temporary is recorded under that one.
        Undo(journal_, [&entries](const Entry& entry) {
            return std::any_of(entries.cbegin(), entries.cend(), [&entry](const Entry& planned) {
                return planned.kind == entry.kind && planned.working == entry.working && planned.backup == entry.backup;
            });
        });
        return false;
    }
    return true;
}

War3Folder::Prepared War3Folder::Swap(const MissingBox& missing) const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return {};
    const platform::FolderListings listings;
    QList<Change> plan;
    QString box;
    for (const QString& name : kRunTimeFiles) {
        const QString source = Existing(war3Files_ + name);
        const QString target = Clean(Located(folder_ + name));
        if (source.isEmpty() || Present(target)) continue;
        const QString temporary = FreeTemporary(target);
        if (temporary.isEmpty()) return {false, CannotPrepare(target, kNoTemporary)};
        plan.append({source, {}, {Entry::Kind::Added, target, QString(), temporary}});
    }
    // War3's program, configured in whatever letter case, waits under its
    // name on disk + ".bak" ("War3.exe.bak" for a "War3.exe" configured as
    // "war3.exe"); the client's copy is always written as "War3.exe".
    const Holder program = HolderOf(programPath_);
    const QString programOnDisk = program.kind == Holder::Kind::Nothing ? programPath_ : program.path;
    bool whole = PlanCopy(programOnDisk + kBak, war3Files_ + QStringLiteral("War3.exe"), QStringLiteral("War3.exe"),
                          program, missing, plan, box);
    for (const QString& name : {QStringLiteral("Storm.dll"), QStringLiteral("Game.dll")}) {
        if (!box.isEmpty()) break;
        const Holder own = HolderOf(folder_ + name);
        const QString copyName = own.kind == Holder::Kind::Nothing ? name : QFileInfo(own.path).fileName();
        whole = PlanCopy(folder_ + name + kBak, war3Files_ + name, copyName, own, missing, plan, box) && whole;
    }
    if (box.isEmpty()) whole = PlanArchive(plan, box) && whole;
    if (!whole) return {false, box};
    if (plan.isEmpty()) return {};
    const QString folder = platform::ResolvePath(folder_);
    if (!platform::ThisAccount().MayWriteIn(platform::DiskPath(folder))) {
        const Change& first = plan.front();
        const QString named = first.moved.working.isEmpty() ? CopyTarget(first.added) : first.moved.working;
        WriteLog(QStringLiteral("War3 swap: \"%1\" may not be written").arg(folder));
        return {false, CannotPrepare(named, kFolderReadOnly)};
    }
    if (!Make(plan, box)) return {false, box};
    return {};
}

bool War3Folder::KeepArchive() const {
    const platform::FolderListings listings;
    const Holder archive = HolderOf(folder_ + kArchive);
    if (archive.kind != Holder::Kind::File && (archive.kind != Holder::Kind::OwnLink || archive.end.isEmpty())) return false;
    const QString backupName = folder_ + kArchive + kBak;
    if (Present(Located(backupName))) return BackupIsOurs(backupName);
    QList<Change> plan;
    QString box;
    if (PlanArchive(plan, box) && !plan.isEmpty() && Make(plan, box)) return true;
    WriteLog(QStringLiteral("War3 swap: \"%1\" cannot be kept as \"%2\"").arg(archive.path, Clean(Located(backupName))));
    return false;
}

bool War3Folder::Restore() const {
    if (programPath_.isEmpty() || folder_.isEmpty()) return true;
    const platform::FolderListings listings;
    const QString folder = Clean(platform::ResolvePath(folder_));
    if (!Undo(journal_, [&](const Entry& entry) { return FolderOf(entry.working) == folder; })) return false;
    // Whatever still waits under a backup name was not made by the client.
    for (const QString& backup : {programPath_ + kBak, folder_ + QStringLiteral("Game.dll.bak"),
                                  folder_ + QStringLiteral("Storm.dll.bak"), folder_ + kArchive + kBak}) {
        BackupIsOurs(backup);
    }
    return true;
}

bool War3Folder::RestoreRecorded(const QString& journal) {
    const platform::FolderListings listings;
    return Undo(SwapJournal(journal), [](const Entry&) { return true; });
}

ConfiguredProgram FindConfiguredProgram(int32_t gameId) {
    const CatalogState& catalog = Catalog();
    const GameInfo* game = catalog.GameList.at(FindGameIdx(gameId));
    if (!game) return {};
    const UserConfigState& config = UserConfig();
    // The records the file holds; a position it left empty would answer an empty path.
    for (const GameCfg& entry : config.GameCfgList) {
        if (entry.exe == game->ex && entry.id == game->id) return {entry.gamepath, entry.args};
    }
    return {};
}

void RestoreGameFiles(int32_t gameId) {
    const GameInfo* game = Catalog().GameList.at(FindGameIdx(gameId));
    if (!game) return;
    const ConfiguredProgram program = FindConfiguredProgram(gameId);
    if (!program.path.isEmpty() && game->ex == QLatin1String("War3.exe")) GetBackWar3File(program.path);
}

void GetBackWar3File(const QString& programPath) {
    if (programPath.isEmpty()) return;
    War3Folder(programPath, QString()).Restore();
}

}  // namespace korvath
